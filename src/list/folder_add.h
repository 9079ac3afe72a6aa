#pragma once

// Adding a folder to the shredding list: the folder search fills the list while the progress box
// counts what was searched, and the window stays live between the search's events. The main
// window shows what this object tells it through FolderAddView; the rules live here.
//
// One add: busy pointer; progress box shown; the list's redrawing suspended; the search runs on
// a copy of Path without one trailing separator, each file found listed as a file and each
// subfolder as a folder entry (so every subfolder comes after its own files and subfolders);
// then Path itself, unchanged, as the last folder entry; redrawing back on; box closed.
//
// The box's count, one per add: ShowWaitingBox(true) and the start of each phase set it to 0.
// The collecting phase ("Folder searched : ") counts subfolders discovered; the file phase
// ("Files searched : ") counts files and folders together. After every event but the last the
// window's events are processed, so the count is on the screen before the next one, and Stop or
// another command of the window can come through.
//
// An add can start inside another one (a drop or a hand-over handled while a search yields): it
// runs its own search and lists its entries at once; the box and the suspended redrawing belong
// to the outermost add.

#include <cstdint>
#include <string>
#include <vector>

namespace gather {
class FolderRecursion;
}

namespace filelist {

class FileList;

enum class SearchPhase
{
    Folders,
    Files,
};

// "Folder searched : " or "Files searched : ".
const char* SearchPhaseText(SearchPhase phase);

// What a folder add needs of the main window.
class FolderAddView
{
public:
    virtual ~FolderAddView() = default;
    // The busy mouse pointer on or off.
    virtual void setBusy(bool busy) = 0;
    // true: the progress box opens, showing the file phase and 0; false: it closes (also when
    // Stop closed it already).
    virtual void ShowWaitingBox(bool show) = 0;
    // The box's phase text and count; shown before the next event is handled.
    virtual void showSearchProgress(SearchPhase phase, std::int32_t count) = 0;
    // Suspends (true) or resumes (false) the redrawing of the list.
    virtual void suspendListRedraw(bool suspended) = 0;
    // Processes the pending window events.
    virtual void yield() = 0;
    // The status bar and toolbar follow the list.
    virtual void UpdateFileInfo() = 0;
};

class FolderAdd
{
public:
    FolderAdd(FileList& list, FolderAddView& view);
    ~FolderAdd();
    FolderAdd(const FolderAdd&) = delete;
    FolderAdd& operator=(const FolderAdd&) = delete;

    // Adds the files and subfolders the folder search finds under Path, then Path as a folder
    // entry. An empty Path adds nothing.
    void AddFolderToList(const std::string& Path);

    // The Stop of the progress box: every running search ends at its next check. What was found
    // so far stays listed, and the add finishes as after a complete search.
    void StopSearching();

    bool searching() const { return !m_searches.empty(); }
    std::int32_t searchCounter() const { return m_counter; }
    SearchPhase searchPhase() const { return m_phase; }

private:
    class SearchEvents;
    friend class SearchEvents;

    void setProgress(SearchPhase phase, std::int32_t count);
    void countOne();

    FileList& m_list;
    FolderAddView& m_view;
    // The running searches, outermost first.
    std::vector<gather::FolderRecursion*> m_searches;
    std::int32_t m_counter = 0;
    SearchPhase m_phase = SearchPhase::Files;
};

} // namespace filelist
