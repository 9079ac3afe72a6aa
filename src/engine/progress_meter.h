#pragma once

// The percentage of one file's work done: units done (bytes × passes) over all units, rounded to
// the nearest whole percent with halves to even, in 128-bit arithmetic so that no file size
// overflows. A percentage is reported only when it grows. When the work moves on in blocks, every
// percentage that a byte-by-byte walk would have reported inside the block is reported in order,
// so an 8-byte file reports 12, 25, 38, 50, 62, 75, 88, 100 whatever the block size.

#include <cstdint>

namespace engine {

class ProgressMeter
{
public:
    explicit ProgressMeter(std::uint64_t totalUnits) : m_total(totalUnits) {}

    // Rounded percentage of done over total, halves to even; 100 for an empty total.
    static std::int32_t roundedPercent(std::uint64_t done, std::uint64_t total);

    // Moves the work on to done units and calls report(percent) for each new percentage.
    template <typename Report> void advanceTo(std::uint64_t done, Report&& report)
    {
        if (m_total == 0)
            return;
        const std::int32_t reached = roundedPercent(done, m_total);
        while (m_last < reached) {
            m_last = roundedPercent(firstUnitReaching(m_last + 1), m_total);
            std::int32_t value = m_last;
            report(value);
        }
    }

    std::int32_t last() const { return m_last; }

private:
    // The least unit count whose rounded percentage is at least percent.
    std::uint64_t firstUnitReaching(std::int32_t percent) const;

    std::uint64_t m_total;
    std::int32_t m_last = 0;
};

} // namespace engine
