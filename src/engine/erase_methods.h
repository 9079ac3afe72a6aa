#pragma once

// The catalogue of erase methods: the code stored in the settings, the name and description the
// options window shows, and how many passes each writes.

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

enum class EraseMethodCode : std::int32_t
{
    QuickWipe = 0,
    Dod522022M = 1,
    Nato = 2,
    Gutman = 3,
    Custom = 4,
};

struct EraseMethod
{
    std::int32_t code;
    std::string_view name;
    std::string_view description;
    // Fixed number of passes; the custom method takes RANDOMTIMES instead (kVariablePasses).
    std::int32_t passes;
};

inline constexpr std::int32_t kVariablePasses = -1;

inline constexpr std::array<EraseMethod, 5> kEraseMethods{{
    {0, "QuickWipe", "Erase 1 time. Low security", 1},
    {1, "DOD 5220.22-M", "Erase 3 times. Medium security", 3},
    {2, "NATO", "Erase 7 times. High security", 7},
    {3, "Gutman", "Erase 35 times. High security", 35},
    {4, "Custom", "Customize shredding. Variable security", kVariablePasses},
}};

static_assert(kEraseMethods[3].passes == 35, "the Gutman state machine is written for 35 passes");

// True for the five codes that select a method; every other value selects none.
constexpr bool isEraseMethodCode(std::int32_t code)
{
    return code >= 0 && code < static_cast<std::int32_t>(kEraseMethods.size());
}

} // namespace engine
