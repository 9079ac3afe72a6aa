#include "run/shred_run.h"

#include "engine/erase_methods.h"
#include "engine/file_shredder.h"
#include "gather/file_collection.h"
#include "list/file_list.h"
#include "package/package_class.h"
#include "platform/file_ops.h"
#include "settings/shred_settings.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace run {

namespace {

constexpr std::int32_t kPercentMax = 100;
// The first value of the current file's bar, before the engine reports.
constexpr std::int32_t kFileStartValue = 1;
constexpr const char* kReadyText = "Ready to start shredding.";
constexpr const char* kAnalyzingPackageText = "Analyzing package";
constexpr const char* kPausingText = "Pausing after this file\u2026";
constexpr const char* kStoppingText = "Stopping after this file\u2026";
constexpr const char* kPausedText = "Paused";
// The estimate of the time left changes at most this often.
constexpr auto kEstimateInterval = std::chrono::seconds(1);

// "1 file", "2 files".
std::string counted(std::int64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Passes the method writes over each file.
std::int32_t passesOf(const ShredSettings& settings)
{
    if (!engine::isEraseMethodCode(settings.METHOD))
        return 0;
    const engine::EraseMethod& method =
        engine::kEraseMethods[static_cast<std::size_t>(settings.METHOD)];
    return method.passes == engine::kVariablePasses ? settings.RANDOMTIMES : method.passes;
}

} // namespace

ShredRun::ShredRun(filelist::FileList& list, ShredRunView& view, ShredSettings settings)
    : m_list(list), m_view(view), m_settings(std::move(settings))
{
}

void ShredRun::windowOpened()
{
    // A close that came before the window opened has ended everything already.
    if (m_closed)
        return;
    m_opened = true;
    m_state = RunState::Ready;
    m_deletedFolders = 0;
    m_totalSize = 0;
    m_view.setCurrentValue(0);
    m_view.setTotalValue(0);
    m_view.setStatusText(kReadyText);
    m_view.showPlan(PlanText());
    UpdateScreen();
    // Start pressed by hand during the first yield already began the run.
    if (m_autoStart && m_state == RunState::Ready)
        Button2Click();
}

void ShredRun::UpdateScreen()
{
    if (m_state != RunState::Declined) {
        m_view.showState(m_state);
        m_view.showNotice(m_state == RunState::Paused ? kPausedText : "");
        // An estimate holds only while the run goes on.
        if (m_state != RunState::Running)
            m_view.showTimeLeft("");
    }
    yieldToWindow();
}

void ShredRun::yieldToWindow()
{
    replayHeldClicks();
    m_view.yield();
}

void ShredRun::replayHeldClicks()
{
    if (m_heldClose) {
        m_heldClose = false;
        closeRequested();
    }
    if (m_heldButton2) {
        m_heldButton2 = false;
        Button2Click();
    }
}

bool ShredRun::holdDuringOverwrite(bool& held)
{
    if (!m_insideOverwrite)
        return false;
    held = true;
    // Acknowledged at once, acted on between files.
    m_view.showNotice(m_heldClose ? kStoppingText : kPausingText);
    return true;
}

void ShredRun::Button1Click()
{
    if (!m_opened || holdDuringOverwrite(m_heldClose))
        return;
    // Cancel is visible while paused during the folder pass, with the loop still on the stack:
    // it then ends after the current entry.
    if (m_loopRunning) {
        m_closeAfterEntry = true;
        return;
    }
    finishClose();
}

void ShredRun::Button2Click()
{
    if (m_closed || !m_opened || holdDuringOverwrite(m_heldButton2))
        return;
    switch (m_state) {
    case RunState::Ready:
        start();
        break;
    case RunState::Running:
        // The loop sees this before its next file entry.
        m_state = RunState::Paused;
        m_runningTime.pause(Clock::now());
        UpdateScreen();
        break;
    case RunState::Paused:
        m_runningTime.resume(Clock::now());
        if (m_loopRunning) {
            // Pause was pressed during the folder pass, which completes anyway.
            m_state = RunState::Running;
            UpdateScreen();
            break;
        }
        m_state = RunState::Running;
        UpdateScreen();
        RunningShredder();
        break;
    case RunState::Finished:
        Button1Click();
        break;
    case RunState::Declined:
        break;
    }
}

void ShredRun::closeRequested()
{
    if (m_closed || holdDuringOverwrite(m_heldClose))
        return;
    // The frame closes the window whether or not it has opened; the loop stops after its entry.
    if (m_loopRunning) {
        m_closeAfterEntry = true;
        return;
    }
    finishClose();
}

void ShredRun::start()
{
    // Settings that would write nothing would turn every shred into a plain delete.
    const std::string problem = engine::MethodProblem(m_settings);
    if (!problem.empty()) {
        m_state = RunState::Declined;
        m_view.refuseRun(problem);
        m_closed = true;
        m_view.closeWindow();
        return;
    }
    // What the user sees listed now is what the confirmation covers.
    m_confirmed.clear();
    m_workTotal = 0;
    m_workDone = 0;
    const double passes = passesOf(m_settings);
    for (const auto& entry : m_list.Entries()) {
        m_confirmed.insert(entry);
        if (entry->ListType() == gather::ValueClass::kFileEntry)
            m_workTotal += filelist::SafeFileLength(entry->FileName()) * passes;
    }
    m_state = RunState::Running;
    if (m_settings.SHREDCONFIRM && !m_view.confirmShredding())
        m_state = RunState::Declined;
    m_startTime = Clock::now();
    m_runningTime.start(m_startTime);
    UpdateScreen();
    m_shreddedFiles = 0;
    RecalculateMax();
    m_view.setTotalValue(0);
    if (m_state == RunState::Declined) {
        m_closed = true;
        m_view.closeWindow();
        return;
    }
    m_started = true;
    RunningShredder();
}

bool ShredRun::stopRequested() const
{
    return m_closeAfterEntry;
}

bool ShredRun::confirmed(const std::shared_ptr<gather::ValueClass>& entry) const
{
    return m_confirmed.contains(entry);
}

void ListPackageExpander::expandPackage(const std::string& packagePath, filelist::FileList& list)
{
    class ListTarget final : public PackageFileTarget
    {
    public:
        explicit ListTarget(filelist::FileList& files) : m_files(files) {}
        void offerFile(const std::string& FileName, const platform::FileIdentity& Folder,
                       std::int64_t Length) override
        {
            // A file task's file has no folder identity yet: the list takes it then.
            m_files.AddFoundFile(FileName, Folder, Length);
        }

    private:
        filelist::FileList& m_files;
    };
    ListTarget target(list);
    PackageClass package;
    package.setYield(m_yield);
    package.Initialize(packagePath, target);
}

// The files a confirmed package expands into are confirmed with it; entries that arrived from
// elsewhere meanwhile are not.
void ShredRun::confirmPackageFiles(const std::string& packagePath)
{
    const gather::FileCollection& entries = m_list.Entries();
    std::unordered_set<std::shared_ptr<gather::ValueClass>> before(entries.begin(), entries.end());
    // Clicks during the analysis wait for the next file, as during an overwrite.
    m_insideOverwrite = true;
    if (m_packageExpander) {
        m_packageExpander->expandPackage(packagePath, m_list);
    } else {
        ListPackageExpander expander([this] { m_view.yield(); });
        expander.expandPackage(packagePath, m_list);
    }
    m_insideOverwrite = false;
    const double passes = passesOf(m_settings);
    for (const auto& entry : entries) {
        if (!before.contains(entry)) {
            m_confirmed.insert(entry);
            m_workTotal += entry->CountedSize() * passes;
        }
    }
}

// Closing after a run began: the list's totals are recounted first, so that the status bar never
// shows entries that a paused or stopped run already removed.
void ShredRun::finishClose()
{
    if (m_started)
        m_list.RecountFileList();
    m_closed = true;
    m_view.closeWindow();
}

void ShredRun::RunningShredder()
{
    // UpdateScreen yields before the loop is on the stack (at Start and at Continue); a close
    // that came in there has already closed the window.
    if (m_closed)
        return;
    m_loopRunning = true;
    m_view.lockList(true);
    // Rows the run removes go together when the loop leaves, not one by one.
    m_list.holdRowRemovals(true);

    PassEnd end = PassEnd::Restart;
    while (end == PassEnd::Restart)
        end = filePass();
    const bool completed = end == PassEnd::Completed && folderPass();

    m_loopRunning = false;
    m_list.holdRowRemovals(false);
    if (!completed) {
        m_view.lockList(false);
        if (stopRequested())
            finishClose();
        return;
    }
    m_state = RunState::Finished;
    m_view.showTimeLeft("");
    UpdateScreen();
    m_list.RecountFileList();
    m_view.lockList(false);
    if (stopRequested())
        finishClose();
}

ShredRun::PassEnd ShredRun::filePass()
{
    // Entries that failed stay listed and are tried again after a pause: counted anew.
    m_failures.clear();
    const gather::FileCollection& entries = m_list.Entries();
    for (const auto& entry : entries) {
        if (entry->ListType() != gather::ValueClass::kFileEntry || !confirmed(entry))
            continue;
        if (m_state == RunState::Paused || stopRequested())
            return PassEnd::Stopped;

        const std::string fileName = entry->FileName();
        m_view.setStatusText(fileName);
        m_view.setCurrentMax(kPercentMax);
        m_view.setCurrentValue(kFileStartValue);
        const double size = filelist::SafeFileLength(fileName);

        if (entry->IsPackage()) {
            m_view.setStatusText(kAnalyzingPackageText);
            confirmPackageFiles(fileName);
            RemoveFromList(fileName);
            RecalculateMax();
            return PassEnd::Restart;
        }

        // The shredder may rename the file; the entry keeps the path it was listed under.
        std::string path = fileName;
        std::string failure;
        m_currentWork = size * passesOf(m_settings);
        m_insideOverwrite = true;
        const bool shredded =
            engine::ShredListedFile(path, entry->ListedIdentity(), m_settings, this, &failure);
        m_insideOverwrite = false;
        m_workDone += m_currentWork;
        m_currentWork = 0;
        updateEstimate(0);
        if (shredded) {
            m_totalSize += size;
            ListViewAction(fileName);
            m_shreddedFiles += 1;
        } else {
            m_failures.push_back(RunFailure{fileName, failure});
        }
        m_view.setTotalValue(static_cast<std::int32_t>(m_shreddedFiles));
        yieldToWindow();
    }
    return PassEnd::Completed;
}

bool ShredRun::folderPass()
{
    for (const auto& entry : m_list.Entries()) {
        if (entry->ListType() != gather::ValueClass::kFolderEntry || !confirmed(entry))
            continue;
        if (stopRequested())
            return false;
        const std::string fileName = entry->FileName();
        m_view.setStatusText(fileName);
        if (!m_settings.ANALYZEMODE) {
            std::string failure;
            if (engine::RemoveListedFolder(fileName, entry->ListedIdentity(), m_settings,
                                           &failure)) {
                ListViewAction(fileName);
                m_deletedFolders += 1;
            } else {
                m_failures.push_back(RunFailure{fileName, failure});
            }
        }
        m_view.setTotalValue(static_cast<std::int32_t>(m_shreddedFiles));
        yieldToWindow();
    }
    return true;
}

std::string ShredRun::PlanText() const
{
    std::int64_t files = 0;
    std::int64_t folders = 0;
    double bytes = 0;
    for (const auto& entry : m_list.Entries()) {
        if (entry->ListType() == gather::ValueClass::kFolderEntry) {
            ++folders;
        } else {
            ++files;
            bytes += filelist::SafeFileLength(entry->FileName());
        }
    }
    std::string plan = counted(files, "file", "files");
    if (folders > 0)
        plan += ", " + counted(folders, "folder", "folders");
    plan += ", " + filelist::FormatFileSize(bytes);
    if (engine::isEraseMethodCode(m_settings.METHOD)) {
        const engine::EraseMethod& method =
            engine::kEraseMethods[static_cast<std::size_t>(m_settings.METHOD)];
        plan += ", " + std::string(method.name) + ", " +
                counted(passesOf(m_settings), "pass", "passes");
    }
    if (m_settings.ANALYZEMODE)
        plan += "\nAnalyze mode: nothing will be changed";
    return plan;
}

std::string ShredRun::CalculateTime() const
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - m_startTime);
    return CalculateTime(elapsed.count());
}

std::string ShredRun::CalculateTime(std::int64_t seconds)
{
    // Hours are a 16-bit value; past that the time cannot be shown.
    if (seconds < 0 || seconds / 3600 > std::numeric_limits<std::int16_t>::max())
        return "Error";
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

void ShredRun::RecalculateMax()
{
    m_view.setTotalMax(m_list.Entries().Count() - 1);
}

void ShredRun::ListViewAction(const std::string& Path)
{
    const ShredSettings& settings = m_settings;
    const bool leaves = settings.REMOVEFILES || settings.ERASEFILE;
    if (!leaves)
        return;
    // In analyze mode the entry leaves the run but its row stays for the user to see.
    if (settings.ANALYZEMODE)
        m_list.RemoveEntry(Path);
    else
        RemoveFromList(Path);
}

void ShredRun::RemoveFromList(const std::string& Path)
{
    m_list.Remove(Path);
}

bool ShredRun::RemoveFolder(const std::string& Path)
{
    // Only RENAMEFILE matters for a removal; this one keeps the folder's name.
    return engine::RemoveListedFolder(Path, platform::FileIdentity{},
                                      ShredSettings{.RENAMEFILE = false});
}

void ShredRun::ProgressBarMax(std::int32_t& Max)
{
    m_view.setCurrentMax(Max);
}

void ShredRun::ProgressBarValue(std::int32_t& Value)
{
    m_view.setCurrentValue(Value);
    updateEstimate(Value);
}

void ShredRun::PassStarted(std::int32_t pass, std::int32_t passes)
{
    m_view.showPass(pass, passes);
}

// By the work still to do at the speed so far: work is bytes × passes, so that a Gutman file
// weighs 35 times its size.
void ShredRun::updateEstimate(std::int32_t currentPercent)
{
    const Clock::time_point now = Clock::now();
    if (now - m_lastEstimate < kEstimateInterval || now - m_startTime < kEstimateInterval)
        return;
    const double done = m_workDone + m_currentWork * currentPercent / kPercentMax;
    if (done <= 0 || m_workTotal <= done)
        return;
    m_lastEstimate = now;
    const double elapsed = std::chrono::duration<double>(m_runningTime.elapsed(now)).count();
    m_view.showTimeLeft(
        TimeLeftText(static_cast<std::int64_t>((m_workTotal - done) * elapsed / done + 0.5)));
}

std::string ShredRun::TimeLeftText(std::int64_t seconds)
{
    if (seconds < 60)
        return "About " + counted(std::max<std::int64_t>(seconds, 1), "second", "seconds") +
               " left";
    const std::int64_t minutes = (seconds + 59) / 60;
    if (minutes < 60)
        return "About " + counted(minutes, "minute", "minutes") + " left";
    std::string text = "About " + counted(minutes / 60, "hour", "hours");
    if (minutes % 60 > 0)
        text += " " + counted(minutes % 60, "minute", "minutes");
    return text + " left";
}

void ShredRun::ProgressFinished(std::string& FileName)
{
    static_cast<void>(FileName);
}

} // namespace run
