/*
 * FolderAdd runs one folder search per AddFolderToList call and sends the search's events through
 * SearchEvents into the file list and the view. m_searches is a stack of the searches running now:
 * a nested add pushes its own search, and StopSearching reaches every one of them. Only the
 * outermost add resets the counter and opens and closes the box and the redraw suspension.
 */
#include "list/folder_add.h"

#include "gather/folder_recursion.h"
#include "platform/file_ops.h"
#include "list/file_list.h"

#include <limits>

namespace filelist {

const char* SearchPhaseText(SearchPhase phase)
{
    // Any phase other than Folders reads as the file phase.
    return phase == SearchPhase::Folders ? "Folder searched : " : "Files searched : ";
}

// The handlers of one search's events: the list for files and folders found, the box's count
// for all but the last, and the window's events after each of those.
class FolderAdd::SearchEvents final : public gather::FolderRecursionEvents
{
public:
    explicit SearchEvents(FolderAdd& add) : m_add(add) {}

    void PathStart() override
    {
        // Each new phase restarts the box's count at 0.
        m_add.setProgress(SearchPhase::Folders, 0);
        m_add.m_view.yield();
    }
    void SearchPath(std::string&) override
    {
        m_add.countOne();
        m_add.m_view.yield();
    }
    void FileStart() override
    {
        m_add.setProgress(SearchPhase::Files, 0);
        m_add.m_view.yield();
    }
    // A file refused as a duplicate or as not regular still counts as searched.
    void FileFoundSized(std::string& FileName, const platform::FileIdentity& Folder,
                        std::int64_t Length) override
    {
        m_add.m_list.AddFoundFile(FileName, Folder, Length);
        m_add.countOne();
        m_add.m_view.yield();
    }
    void PathFoundAt(std::string& Path, const platform::FileIdentity& Folder) override
    {
        m_add.m_list.AddFolderEntry(Path, Folder);
        m_add.countOne();
        m_add.m_view.yield();
    }
    // The last event does not yield, so the status bar is updated without window events running in
    // between.
    void FinishedSearching() override { m_add.m_view.UpdateFileInfo(); }

private:
    FolderAdd& m_add;
};

FolderAdd::FolderAdd(FileList& list, FolderAddView& view) : m_list(list), m_view(view) {}

FolderAdd::~FolderAdd() = default;

void FolderAdd::AddFolderToList(const std::string& Path)
{
    m_view.setBusy(true);
    if (!Path.empty()) {
        // An empty stack means no add is running, so this call owns the box and the redraw state.
        const bool outermost = m_searches.empty();
        if (outermost) {
            m_counter = 0;
            m_phase = SearchPhase::Files;
            m_view.ShowWaitingBox(true);
            m_view.suspendListRedraw(true);
        }

        // The search receives a copy, so that Path is passed unchanged to AddFolderEntry below.
        std::string folder = Path;
        SearchEvents events(*this);
        gather::FolderRecursion search(&events);
        search.setYield([this] { m_view.yield(); });
        // The pointer to the local search is valid only while StartSearch runs; it is popped
        // before the search object ends.
        m_searches.push_back(&search);
        search.StartSearch(folder, true);
        m_searches.pop_back();

        // The root as the search opened it; a root that was never opened stays unknown.
        m_list.AddFolderEntry(Path, search.rootIdentity());
        if (outermost) {
            m_view.suspendListRedraw(false);
            m_view.ShowWaitingBox(false);
        }
    }
    m_view.setBusy(false);
}

void FolderAdd::StopSearching()
{
    for (gather::FolderRecursion* search : m_searches)
        search->StopSearching();
}

void FolderAdd::setProgress(SearchPhase phase, std::int32_t count)
{
    m_phase = phase;
    m_counter = count;
    m_view.showSearchProgress(m_phase, m_counter);
}

void FolderAdd::countOne()
{
    // The count stops at the int32 maximum instead of overflowing.
    if (m_counter < std::numeric_limits<std::int32_t>::max())
        ++m_counter;
    m_view.showSearchProgress(m_phase, m_counter);
}

} // namespace filelist
