/*
 * Implements the pattern generator. seedFrom expands one 64-bit seed into four state words, and
 * next64 is the xoshiro256** step. nextBelow and fill scale 32-bit halves of its output into 0 to
 * bound - 1 by multiplying and keeping the top 32 bits.
 */
#include "engine/pattern_random.h"

#include "platform/file_ops.h"

#include <chrono>

namespace engine {

namespace {

std::uint64_t splitMix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k)
{
    // k must lie in 1 to 63, since a shift by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}

} // namespace

PatternRandom::PatternRandom()
{
    std::uint64_t entropy = 0;
    platform::systemRandomBytes(&entropy, sizeof entropy);
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    seedFrom(entropy ^ static_cast<std::uint64_t>(ticks));
}

PatternRandom::PatternRandom(std::uint64_t seed)
{
    seedFrom(seed);
}

void PatternRandom::seedFrom(std::uint64_t seed)
{
    // Successive splitMix64 steps advance the local copy of seed, so each state word gets a
    // different output.
    for (auto& word : m_state)
        word = splitMix64(seed);
}

std::uint64_t PatternRandom::next64()
{
    const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

// A 32-bit draw scaled by multiplication: the bias against uniform is below 2^-25.
std::uint32_t PatternRandom::nextBelow(std::uint32_t bound)
{
    // For example, a top half of 0x80000000 with bound 100 gives 50.
    return static_cast<std::uint32_t>(((next64() >> 32) * bound) >> 32);
}

void PatternRandom::fill(std::uint8_t* out, std::size_t size)
{
    std::size_t i = 0;
    // Each draw yields two values, one from its high and one from its low 32 bits, so an odd size
    // ends with a single nextValue draw.
    for (; i + 2 <= size; i += 2) {
        const std::uint64_t r = next64();
        out[i] = kHexDecimal[((r >> 32) * 100) >> 32];
        out[i + 1] = kHexDecimal[((r & 0xFFFFFFFFu) * 100) >> 32];
    }
    if (i < size)
        out[i] = nextValue();
}

} // namespace engine
