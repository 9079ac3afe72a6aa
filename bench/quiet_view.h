#pragma once

// The run window as a benchmark needs it: says yes and shows nothing.

#include "run/shred_run.h"

class QuietView final : public run::ShredRunView
{
public:
    void setStatusText(const std::string&) override {}
    void setCurrentMax(std::int32_t) override {}
    void setCurrentValue(std::int32_t) override {}
    void setTotalMax(std::int32_t) override {}
    void setTotalValue(std::int32_t) override {}
    void showState(run::RunState) override {}
    void yield() override {}
    void showPlan(const std::string&) override {}
    bool confirmShredding() override { return true; }
    void refuseRun(const std::string&) override {}
    void closeWindow() override {}
};
