#pragma once

#include "list/file_list.h"
#include "run/shred_run.h"
#include "settings/shred_settings.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The rows of the main list as plain keys, so a test can see which rows a run removed.
class RowLog final : public filelist::FileListRows
{
public:
    void AddListViewItem(const gather::FileCollection::Entry& Item) override
    {
        keys.push_back(Item->FileName());
    }
    void removeRowByKey(const std::string& Key) override { std::erase(keys, Key); }
    void removeAllRows() override { keys.clear(); }

    std::vector<std::string> keys;
};

// The run window as the run sees it. The confirmation is the one question a person answers; the
// rest records what the window would show. onYield lets a test press buttons between entries.
class ViewLog final : public run::ShredRunView
{
public:
    void setStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void setCurrentMax(std::int32_t max) override { currentMax = max; }
    void setCurrentValue(std::int32_t value) override
    {
        currentValues.push_back(value);
        if (onCurrentValue)
            onCurrentValue(value);
    }
    void setTotalMax(std::int32_t max) override { totalMax = max; }
    void setTotalValue(std::int32_t value) override { totalValue = value; }
    void showState(run::RunState state) override { states.push_back(state); }
    void yield() override
    {
        ++yields;
        if (onYield)
            onYield();
    }
    void showPlan(const std::string& text) override { plan = text; }
    void showPass(std::int32_t pass, std::int32_t count) override
    {
        passes.push_back(std::to_string(pass) + "/" + std::to_string(count));
    }
    void showNotice(const std::string& text) override { notices.push_back(text); }
    bool confirmShredding() override
    {
        ++questions;
        return answerOk;
    }
    void refuseRun(const std::string& reason) override { refusals.push_back(reason); }
    void closeWindow() override { ++closed; }
    void lockList(bool locked) override { locks.push_back(locked); }

    bool answerOk = true;
    int questions = 0;
    int closed = 0;
    int yields = 0;
    std::function<void()> onYield;
    // Called with every value of the current file's bar, from inside the overwrite.
    std::function<void(std::int32_t)> onCurrentValue;
    std::vector<std::string> statusTexts;
    std::vector<std::string> refusals;
    std::string plan;
    std::vector<std::string> passes;
    std::vector<std::string> notices;
    std::vector<std::int32_t> currentValues;
    std::vector<run::RunState> states;
    std::vector<bool> locks;
    std::int32_t currentMax = -1;
    std::int32_t totalMax = -1;
    std::int32_t totalValue = -1;
};
