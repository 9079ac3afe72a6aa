#pragma once

// The random pattern values of every erase method. A value is a number n from 0 to 99 whose
// decimal digits are read as hexadecimal digits (57 becomes 0x57), so only the 100 bytes 0x00-0x09,
// 0x10-0x19, ..., 0x90-0x99 occur. The generator is xoshiro256**, seeded once per file from a
// high-resolution clock mixed with the system's entropy: reseeding per value would cost more than
// the disk write it feeds.

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// n (0-99) with its decimal digits read as hexadecimal.
constexpr std::uint8_t hexDecimal(std::uint32_t n)
{
    return static_cast<std::uint8_t>((n / 10) * 16 + n % 10);
}

inline constexpr std::array<std::uint8_t, 100> kHexDecimal = [] {
    std::array<std::uint8_t, 100> table{};
    for (std::uint32_t n = 0; n < 100; ++n)
        table[n] = hexDecimal(n);
    return table;
}();

class PatternRandom
{
public:
    // Seeded from the clock and the system's entropy.
    PatternRandom();
    // Seeded from a fixed value, for reproducible tests and benchmarks.
    explicit PatternRandom(std::uint64_t seed);

    // One uniform number from 0 to bound - 1 (bound at least 1).
    std::uint32_t nextBelow(std::uint32_t bound);
    std::uint32_t nextBelow100() { return nextBelow(100); }
    // One random pattern value.
    std::uint8_t nextValue() { return kHexDecimal[nextBelow100()]; }
    // size random pattern values, each drawn fresh.
    void fill(std::uint8_t* out, std::size_t size);

private:
    std::uint64_t next64();
    void seedFrom(std::uint64_t seed);

    std::array<std::uint64_t, 4> m_state{};
};

static_assert(hexDecimal(7) == 0x07);
static_assert(hexDecimal(57) == 0x57);
static_assert(hexDecimal(99) == 0x99);

} // namespace engine
