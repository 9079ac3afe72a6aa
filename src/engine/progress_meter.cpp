#include "engine/progress_meter.h"

namespace engine {

namespace {
__extension__ typedef unsigned __int128 Wide;
}

std::int32_t ProgressMeter::roundedPercent(std::uint64_t done, std::uint64_t total)
{
    if (total == 0)
        return 100;
    const Wide scaled = static_cast<Wide>(done) * 100;
    auto quotient = static_cast<std::uint64_t>(scaled / total);
    const Wide twiceRemainder = (scaled % total) * 2;
    if (twiceRemainder > total || (twiceRemainder == total && (quotient & 1) != 0))
        ++quotient;
    return static_cast<std::int32_t>(quotient);
}

std::uint64_t ProgressMeter::firstUnitReaching(std::int32_t percent) const
{
    // round(100 d / T) >= v starts where 200 d >= (2v - 1) T; at an exact half the even
    // neighbour wins, so an odd v is reached one unit later.
    const Wide threshold = static_cast<Wide>(2 * static_cast<std::uint64_t>(percent) - 1) * m_total;
    auto d = static_cast<std::uint64_t>((threshold + 199) / 200);
    if (static_cast<Wide>(d) * 200 == threshold && (percent & 1) != 0)
        ++d;
    return d;
}

} // namespace engine
