#pragma once

// The shred run: the logic of the run window. It walks the main list's own FileCollection, first
// every file entry through the file shredder, then every folder entry, with pause, continue,
// cancel and a closing summary. The window (Frm_Run) shows what this object tells it through
// ShredRunView and forwards its buttons and its frame's close here; every rule of the run lives
// here, none in the window.
//
// States and what the two buttons and the frame do in them (the left button is Cancel, the right
// one Start, Pause, Continue or Close by state):
//
//   state      right button                 left button / frame        shown
//   (unopened) ignored                      frame closes               nothing yet
//   Ready      Start: settings checked,     closes                     Start, Cancel
//              confirmation, then Running
//   Running    Pause: Paused before the     frame: stops after the     Pause
//              next file entry              current entry, closes
//   Paused     Continue: Running again      closes (during the folder  Continue, Cancel
//                                           pass: after its entry)
//   Finished   Close                        frame closes               Close, the summary
//   Declined   -                            -                          the window closed
//
// Besides the state: whether the loop is on the stack (m_loopRunning), whether a close waits for
// the current entry to end (m_closeAfterEntry), whether the run ever started (m_started, the list
// is recounted on close), and whether the window is closed (m_closed: nothing more happens).
// While one file is overwritten the window only paints; a click that still arrives (a timer's)
// is held and acted on at the next yield, between files (m_insideOverwrite, m_held*).

#include "engine/shred_class.h"
#include "settings/shred_settings.h"

#include <chrono>
#include <optional>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace gather {
class FileCollection;
class ValueClass;
} // namespace gather

namespace filelist {
class FileList;
}

namespace run {

enum class RunState : std::int32_t
{
    Ready = 0,
    Running = 1,
    Paused = 2,
    Finished = 3,
    Declined = 99,
};

// What the run needs of its window.
class ShredRunView
{
public:
    virtual ~ShredRunView() = default;
    // The status label; shown and painted at once.
    virtual void setStatusText(const std::string& text) = 0;
    virtual void setCurrentMax(std::int32_t max) = 0;
    // Called from inside the overwrite of one file: paint the bar at once.
    virtual void setCurrentValue(std::int32_t value) = 0;
    virtual void setTotalMax(std::int32_t max) = 0;
    virtual void setTotalValue(std::int32_t value) = 0;
    // The buttons of a state (captions, positions, visibility); Finished also shows the summary.
    virtual void showState(RunState state) = 0;
    // Lets pending window events run (button clicks among them).
    virtual void yield() = 0;
    // What a run would do, shown before Start ("16 files, 328.79 KB, DOD 5220.22-M, 3 passes").
    virtual void showPlan(const std::string& plan) = 0;
    // The confirmation question; true when the user answered OK.
    virtual bool confirmShredding() = 0;
    // The run cannot start: the reason, for the user to read before the window closes.
    virtual void refuseRun(const std::string& reason) = 0;
    // Closes the window; the run does nothing more afterwards.
    virtual void closeWindow() = 0;
    // Where the overwrite of the current file stands ("pass 12 of 35"); 0 passes clears it.
    virtual void showPass(std::int32_t pass, std::int32_t passes)
    {
        static_cast<void>(pass);
        static_cast<void>(passes);
    }
    // The estimate of the time the run still needs ("About 3 minutes left"), or "".
    virtual void showTimeLeft(const std::string& text) { static_cast<void>(text); }
    // What the run does with a click it took ("Pausing after this file…", "Paused"), or "".
    virtual void showNotice(const std::string& text) { static_cast<void>(text); }
    // Suspends (true) or resumes (false) repainting of the main window's list.
    virtual void lockList(bool locked) { static_cast<void>(locked); }
};

// The branch of the file pass for package entries: adds the package's files to the list.
class PackageExpander
{
public:
    virtual ~PackageExpander() = default;
    virtual void expandPackage(const std::string& packagePath, filelist::FileList& list) = 0;
};

// The program's expansion: the package's files join the list as ordinary file entries with their
// rows, counted in its totals; files listed already are left as they are. yield runs between the
// files of a folder task.
class ListPackageExpander final : public PackageExpander
{
public:
    explicit ListPackageExpander(std::function<void()> yield = {}) : m_yield(std::move(yield)) {}
    void expandPackage(const std::string& packagePath, filelist::FileList& list) override;

private:
    std::function<void()> m_yield;
};

// An entry the run could not deal with, and why, in plain words.
struct RunFailure
{
    std::string path;
    std::string reason;
};

// How long a run has been at work, its pauses left out: the speed behind the time-left estimate.
// A run paused for an hour is no slower for it.
class RunningTime
{
public:
    using Clock = std::chrono::steady_clock;

    void start(Clock::time_point now)
    {
        m_start = now;
        m_paused = {};
        m_pausedSince.reset();
    }
    // Pausing twice, or resuming what is not paused, changes nothing.
    void pause(Clock::time_point now)
    {
        if (!m_pausedSince)
            m_pausedSince = now;
    }
    void resume(Clock::time_point now)
    {
        if (m_pausedSince) {
            m_paused += now - *m_pausedSince;
            m_pausedSince.reset();
        }
    }
    Clock::duration elapsed(Clock::time_point now) const
    {
        return (m_pausedSince ? *m_pausedSince : now) - m_start - m_paused;
    }

private:
    Clock::time_point m_start{};
    Clock::duration m_paused{};
    std::optional<Clock::time_point> m_pausedSince;
};

class ShredRun final : public engine::ShredClassEvents
{
public:
    using Clock = std::chrono::steady_clock;

    // settings: the settings of this run, read once when the window opens.
    ShredRun(filelist::FileList& list, ShredRunView& view, ShredSettings settings);

    RunState state() const { return m_state; }
    // The window was closed; the window lets its frame close then.
    bool closed() const { return m_closed; }

    // Set by the main window before the window opens: start as soon as the window is shown.
    bool AutoStart() const { return m_autoStart; }
    void setAutoStart(bool autoStart) { m_autoStart = autoStart; }

    // Start: the settings are checked first (a method that would write nothing refuses the run
    // with its reason), then the confirmation. Only the entries listed at that moment (and the
    // files of their packages) are dealt with; entries that arrive while the run is open wait in
    // the list for the next run.
    //
    // The window opened: initial texts and buttons; starts at once when AutoStart is set.
    void windowOpened();
    // The left button (Cancel, or hidden): closes; nothing more is shredded.
    void Button1Click();
    // The right button: Start, Pause, Continue or Close by state.
    void Button2Click();
    // The window's frame was closed. While the loop runs, the run stops after the current entry
    // and then closes; in every other state this is the left button.
    void closeRequested();

    // The loop: the file pass, then the folder pass, then the summary.
    void RunningShredder();
    // What the run would do with the list as it is now: the number of files (and folders), their
    // size, the method with its passes; a second line when analyze mode is on.
    std::string PlanText() const;
    // Time since Start as hours:minutes:seconds ("00" formats).
    std::string CalculateTime() const;
    static std::string CalculateTime(std::int64_t seconds);
    // TotalBar's maximum: the number of entries minus one.
    void RecalculateMax();
    // After a file or folder entry was dealt with: the entry (and, unless in analyze mode, its
    // row) leaves the list when REMOVEFILES or ERASEFILE is set.
    void ListViewAction(const std::string& Path);
    void RemoveFromList(const std::string& Path);
    // Removes an empty folder; false for anything else (a link among them).
    static bool RemoveFolder(const std::string& Path);

    // Packages expand through ListPackageExpander unless another expander is set.
    void setPackageExpander(PackageExpander* expander) { m_packageExpander = expander; }

    // The summary.
    double shreddedFiles() const { return m_shreddedFiles; }
    double totalSize() const { return m_totalSize; }
    std::int32_t deletedFolders() const { return m_deletedFolders; }
    std::int32_t errors() const { return static_cast<std::int32_t>(m_failures.size()); }
    // Every entry counted in errors(), in the order met.
    const std::vector<RunFailure>& failures() const { return m_failures; }
    // The run changes nothing on the disk.
    bool analyzeMode() const { return m_settings.ANALYZEMODE; }

    // The overwrite engine's events drive the current file's bar.
    void ProgressBarMax(std::int32_t& Max) override;
    void ProgressBarValue(std::int32_t& Value) override;
    void ProgressFinished(std::string& FileName) override;
    void PassStarted(std::int32_t pass, std::int32_t passes) override;

    // "About 40 seconds left", "About 3 minutes left", "About 2 hours 5 minutes left".
    static std::string TimeLeftText(std::int64_t seconds);

private:
    void UpdateScreen();
    // The window's events run here, between files: held clicks are acted on first.
    void yieldToWindow();
    void replayHeldClicks();
    // A click that arrives while a file is overwritten waits for the next yield; true when held.
    bool holdDuringOverwrite(bool& held);
    void start();
    // One pass over the file entries; false when it was left for a pause or a close.
    enum class PassEnd
    {
        Completed,
        Restart,
        Stopped,
    };
    PassEnd filePass();
    bool folderPass();
    void finishClose();
    bool stopRequested() const;
    bool confirmed(const std::shared_ptr<gather::ValueClass>& entry) const;
    void updateEstimate(std::int32_t currentPercent);
    void confirmPackageFiles(const std::string& packagePath);

    filelist::FileList& m_list;
    ShredRunView& m_view;
    const ShredSettings m_settings;
    PackageExpander* m_packageExpander = nullptr;
    RunState m_state = RunState::Ready;
    bool m_autoStart = false;
    bool m_opened = false;
    bool m_insideOverwrite = false;
    bool m_heldClose = false;
    bool m_heldButton2 = false;
    bool m_closeAfterEntry = false;
    bool m_loopRunning = false;
    bool m_started = false;
    // The window was closed: nothing more is started or shredded.
    bool m_closed = false;
    double m_shreddedFiles = 0;
    double m_totalSize = 0;
    std::int32_t m_deletedFolders = 0;
    std::vector<RunFailure> m_failures;
    // The time-left estimate: bytes × passes of the confirmed files, what the files done so far
    // took of it, the current file's share, and when the estimate was shown last.
    double m_workTotal = 0;
    double m_workDone = 0;
    double m_currentWork = 0;
    Clock::time_point m_lastEstimate{};
    Clock::time_point m_startTime{};
    RunningTime m_runningTime;
    // The entries the user confirmed at Start. Held, not only pointed at, so that an entry added
    // later can never take the address of one the run removed.
    std::unordered_set<std::shared_ptr<gather::ValueClass>> m_confirmed;
};

} // namespace run
