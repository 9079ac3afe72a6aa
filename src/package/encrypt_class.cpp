/*
 * Strings are enciphered byte by byte with 32 rotors over nibbles: rotors 1 to 16 carry the high
 * nibble and rotors 17 to 32 the low nibble. setupKey derives each rotor's row and start position
 * from the key. After every byte, stepRotors moves the rotors by two carry chains and by tests on
 * the nibbles just produced. EncodeString wraps the enciphered bytes in Base64 with CRLF line
 * breaks, and DecodeString undoes that first and then deciphers. Rotor positions change with every
 * byte, so a string deciphers only from the same key state and with its bytes in the same order.
 */
#include "package/encrypt_class.h"

#include <cstddef>
#include <numeric>
#include <utility>

namespace {

using Row = std::array<std::size_t, 16>;

// The rotor wirings. Package files written by earlier versions can only be read back with these
// exact values, the notches and the stepping below: none of them may ever change.
constexpr std::array<Row, 16> kRotorRows{{
    {12, 8, 9, 1, 2, 4, 10, 13, 11, 3, 0, 15, 7, 6, 14, 5},
    {4, 0, 10, 11, 3, 14, 9, 8, 13, 1, 2, 7, 5, 6, 12, 15},
    {0, 12, 15, 2, 4, 3, 9, 13, 1, 10, 8, 11, 14, 5, 7, 6},
    {7, 6, 8, 5, 0, 9, 3, 2, 1, 10, 15, 11, 14, 4, 13, 12},
    {11, 13, 4, 3, 9, 10, 5, 1, 8, 12, 6, 14, 7, 15, 2, 0},
    {14, 3, 4, 1, 0, 10, 5, 11, 2, 15, 6, 8, 12, 13, 9, 7},
    {1, 5, 11, 12, 6, 4, 15, 0, 7, 3, 14, 9, 13, 8, 10, 2},
    {5, 3, 11, 13, 2, 1, 12, 10, 0, 4, 7, 6, 14, 8, 15, 9},
    {11, 3, 10, 5, 1, 14, 12, 13, 15, 2, 7, 8, 6, 0, 9, 4},
    {1, 2, 6, 0, 15, 5, 13, 3, 14, 4, 10, 12, 9, 11, 8, 7},
    {12, 11, 13, 3, 2, 14, 9, 4, 1, 10, 8, 7, 0, 6, 5, 15},
    {3, 10, 4, 5, 0, 9, 6, 8, 7, 11, 12, 13, 2, 15, 14, 1},
    {7, 0, 9, 8, 3, 10, 13, 1, 11, 4, 2, 12, 6, 14, 5, 15},
    {5, 11, 4, 3, 2, 0, 12, 1, 15, 14, 6, 10, 9, 13, 7, 8},
    {3, 2, 1, 10, 11, 9, 15, 4, 5, 14, 13, 0, 6, 7, 12, 8},
    {2, 6, 13, 0, 15, 14, 12, 9, 8, 11, 3, 10, 5, 7, 4, 1},
}};

// Notch of each rotor row; index 16 exists but is never read.
// clang-format off
constexpr std::array<std::size_t, 17> kNotches{0, 2, 14, 6, 15, 3, 7, 11, 5, 9, 3, 14, 13, 4, 6, 8, 1};
// clang-format on

constexpr bool isPermutation(const Row& row)
{
    // A value out of range or seen twice means the row is no permutation. The inverse table built
    // in setupKey needs a true permutation, or deciphering would not undo enciphering.
    std::array<bool, 16> seen{};
    for (std::size_t v : row) {
        if (v >= seen.size() || seen[v]) {
            return false;
        }
        seen[v] = true;
    }
    return true;
}

constexpr bool allRowsArePermutations()
{
    for (const Row& row : kRotorRows) {
        if (!isPermutation(row)) {
            return false;
        }
    }
    return true;
}

// A notch is compared with positions 0 to 15, so a larger notch could never match and its chain
// would never carry.
constexpr bool notchesAreNibbles()
{
    for (std::size_t v : kNotches) {
        if (v > 15) {
            return false;
        }
    }
    return true;
}

static_assert(allRowsArePermutations(), "every rotor row must be a permutation of 0..15");
static_assert(notchesAreNibbles(), "a notch is a rotor position 0..15");

// The extra steps taken after the carry chains, in this order. Each tests the rotor outputs of
// the byte just processed (NibbleTrace, indexed 1..32) and steps one rotor when the test holds.
enum class Test
{
    IsZero,   // [first] = 0
    BothZero, // [first] = 0 and [second] = 0
    SumIs8,   // [first] + [second] = 8
    SumIs15,  // [first] + [second] = 15
};

// first and second are NibbleTrace indices, and rotor is the rotor to step. For IsZero, second is
// 0 and is not read.
struct ExtraStep
{
    Test test;
    std::size_t first;
    std::size_t second;
    std::size_t rotor;
};

// Each entry names a different rotor, so this pass steps a rotor at most once. The tests read only
// NibbleTrace, which stepping leaves untouched, so whether one entry fires never depends on an
// earlier one.
constexpr std::array<ExtraStep, 20> kExtraSteps{{
    {Test::IsZero, 1, 0, 26},     // 1
    {Test::IsZero, 1, 0, 23},     // 2
    {Test::IsZero, 17, 0, 14},    // 3
    {Test::IsZero, 17, 0, 8},     // 4
    {Test::IsZero, 3, 0, 21},     // 5
    {Test::IsZero, 18, 0, 6},     // 6
    {Test::BothZero, 4, 2, 28},   // 7
    {Test::BothZero, 12, 7, 15},  // 8
    {Test::BothZero, 24, 20, 7},  // 9
    {Test::BothZero, 6, 5, 31},   // 10
    {Test::BothZero, 20, 18, 17}, // 11
    {Test::SumIs8, 27, 6, 25},    // 12
    {Test::SumIs8, 19, 10, 5},    // 13
    {Test::SumIs8, 21, 8, 30},    // 14
    {Test::SumIs8, 19, 7, 9},     // 15
    {Test::SumIs8, 7, 4, 10},     // 16
    {Test::SumIs15, 19, 2, 32},   // 17
    {Test::SumIs15, 22, 3, 16},   // 18
    {Test::SumIs15, 21, 6, 11},   // 19
    {Test::SumIs15, 19, 7, 19},   // 20
}};

constexpr bool extraStepsInRange()
{
    for (const ExtraStep& s : kExtraSteps) {
        // The second index is checked only for tests that read it, because IsZero entries hold 0
        // there.
        const bool secondUsed = s.test != Test::IsZero;
        if (s.first < 1 || s.first > 32 || s.rotor < 1 || s.rotor > 32 ||
            (secondUsed && (s.second < 1 || s.second > 32))) {
            return false;
        }
    }
    return true;
}

static_assert(extraStepsInRange(), "extra steps name rotors 1..32");

// This is the standard Base64 alphabet: 64 symbols, plus the terminating NUL that makes sizeof 65.
constexpr char kEncodeAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static_assert(sizeof(kEncodeAlphabet) == 65);

// The pad value lies outside 0 to 63, so the decoder can tell "=" apart from data symbols.
constexpr int kPadValue = 64;

// Byte -> symbol value: 0..63 for the alphabet, 64 for "=", -1 for everything else.
constexpr std::array<int, 256> makeDecodeTable()
{
    // Every byte not in the alphabet and not "=" maps to -1, so DecodeStr64 skips line breaks and
    // any other stray characters.
    std::array<int, 256> table{};
    for (int& v : table) {
        v = -1;
    }
    for (std::size_t i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kEncodeAlphabet[i])] = static_cast<int>(i);
    }
    table[static_cast<unsigned char>('=')] = kPadValue;
    return table;
}

constexpr std::array<int, 256> kDecodeTable = makeDecodeTable();

constexpr std::size_t kSymbolsPerGroup = 4;
constexpr std::int16_t kMinLineLength = 10;
constexpr std::int16_t kEncodeStringLineLength = 68;

// The mask keeps six bits; every caller already passes a value from 0 to 63.
char symbol(unsigned value)
{
    return kEncodeAlphabet[value & 63U];
}

// Keeping only the low 8 bits matters in decoding: a pad value in w gives w*4 = 256, which does
// not fit in a byte.
char toChar(unsigned value)
{
    return static_cast<char>(static_cast<unsigned char>(value & 0xFFU));
}

} // namespace

std::string EncryptClass::EncodeStr64(const std::string& Text, std::int16_t LineLength) const
{
    // Line lengths below 10 are raised to 10.
    const int lineLength = LineLength < kMinLineLength ? kMinLineLength : LineLength;
    std::string out;
    // The reserve is only an estimate; the string grows if more is written.
    out.reserve(Text.size() / 3 * 4 + Text.size() / 36 * 2 + 8);

    const std::size_t fullGroups = Text.size() / 3;
    int count = 0;
    for (std::size_t g = 0; g < fullGroups; ++g) {
        const unsigned b0 = static_cast<unsigned char>(Text[3 * g]);
        const unsigned b1 = static_cast<unsigned char>(Text[3 * g + 1]);
        const unsigned b2 = static_cast<unsigned char>(Text[3 * g + 2]);
        // Each group of three bytes becomes four 6-bit symbols. For example, "Man" (77, 97, 110)
        // gives 19, 22, 5 and 46, which is "TWFu".
        out += symbol(b0 / 4);
        out += symbol((b0 % 4) * 16 + b1 / 16);
        out += symbol((b1 % 16) * 4 + b2 / 64);
        out += symbol(b2 % 64);
        count += static_cast<int>(kSymbolsPerGroup);
        // The count moves in steps of 4, so a break comes after the first group that reaches the
        // length. With 68 that is after 17 groups; with the minimum of 10 it is after 3 groups,
        // that is 12 symbols.
        if (count >= lineLength) {
            out += "\r\n";
            count = 0;
        }
    }

    // One leftover byte gives two symbols and "==", two give three symbols and "=". For example,
    // "M" gives 19 and 16, which is "TQ==".
    const std::size_t rest = Text.size() % 3;
    if (rest == 1) {
        const unsigned b = static_cast<unsigned char>(Text[3 * fullGroups]);
        out += symbol(b / 4);
        out += symbol((b % 4) * 16);
        out += "==";
    } else if (rest == 2) {
        const unsigned b1 = static_cast<unsigned char>(Text[3 * fullGroups]);
        const unsigned b2 = static_cast<unsigned char>(Text[3 * fullGroups + 1]);
        out += symbol(b1 / 4);
        out += symbol((b1 % 4) * 16 + b2 / 16);
        out += symbol((b2 % 16) * 4);
        out += '=';
    }
    return out;
}

std::string EncryptClass::DecodeStr64(const std::string& Text) const
{
    std::string out;
    // Input shorter than four characters yields nothing, even before non-alphabet characters are
    // filtered out.
    if (Text.size() < kSymbolsPerGroup) {
        return out;
    }
    out.reserve(Text.size() / 4 * 3);

    std::array<unsigned, kSymbolsPerGroup> group{};
    std::size_t filled = 0;
    for (char c : Text) {
        const int value = kDecodeTable[static_cast<unsigned char>(c)];
        if (value < 0) {
            continue;
        }
        group[filled++] = static_cast<unsigned>(value);
        // A group fills only from valid symbols, so a group may span a line break.
        if (filled < kSymbolsPerGroup) {
            continue;
        }
        filled = 0;

        // This reverses the split. For example, "TQ==" gives w=19, x=16, y=64, z=64; the first
        // byte is 19*4 + 1 = 77 ("M"), and both pads drop a byte, so only that one byte is kept.
        const auto [w, x, y, z] = group;
        const std::array<char, 3> bytes{toChar(w * 4 + x / 16), toChar((x % 16) * 16 + y / 4),
                                        toChar((y % 4) * 64 + z)};
        std::size_t keep = bytes.size();
        if (y == kPadValue) {
            --keep;
        }
        if (z == kPadValue) {
            --keep;
        }
        out.append(bytes.data(), keep);
    }
    // A trailing incomplete group is ignored.
    return out;
}

std::string EncryptClass::PROBAencodeString(const std::string& Text, const std::string& Key)
{
    // The rotors are reset from the key on every call, so the same Text and Key always give the
    // same output, and deciphering starts from the state enciphering started from.
    setupKey(Key);
    std::string out;
    out.reserve(Text.size());
    for (char c : Text) {
        // Each input byte yields exactly one output byte, so the output is as long as the input.
        out += static_cast<char>(encipherByte(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string EncryptClass::PROBAdecodeString(const std::string& Text, const std::string& Key)
{
    setupKey(Key);
    std::string out;
    out.reserve(Text.size());
    for (char c : Text) {
        out += static_cast<char>(decipherByte(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string EncryptClass::EncodeString(const std::string& Text, const std::string& Key)
{
    // The cipher bytes can be any values, so they are wrapped in Base64 with 68-symbol lines to
    // give text.
    return EncodeStr64(PROBAencodeString(Text, Key), kEncodeStringLineLength);
}

std::string EncryptClass::DecodeString(const std::string& Text, const std::string& Key)
{
    // DecodeStr64 skips the CRLF breaks that EncodeString inserted before the bytes are
    // deciphered.
    return PROBAdecodeString(DecodeStr64(Text), Key);
}

// Shuffles 0..255 under the key (note: modulus 255, not 256) and takes the rotor rows from
// S[1..16] and the start positions from S[17..32], low nibble for rotors 1..16 and high nibble
// for rotors 17..32.
//
// The key length is the divisor of the shuffle, so an empty key cannot be used as is. The
// system never passes one; if it happens anyway, the key is taken as the single byte 0. That
// keeps the call safe and still enciphers, and deciphering under an empty key undoes it.
void EncryptClass::setupKey(const std::string& Key)
{
    static const std::string kEmptyKeyStandIn(1, '\0');
    const std::string& key = Key.empty() ? kEmptyKeyStandIn : Key;

    std::array<std::size_t, 256> S{};
    std::iota(S.begin(), S.end(), std::size_t{0});
    std::size_t j = 0;
    for (std::size_t i = 0; i < S.size(); ++i) {
        // The key bytes repeat cyclically: a 3-byte key is read as 0, 1, 2, 0, 1, 2 and so on
        // across the 256 rounds.
        const std::size_t k = static_cast<unsigned char>(key[i % key.size()]);
        j = (S[i] + k + j) % 255;
        std::swap(S[i], S[j]);
    }

    // One shuffled byte gives two rotors their rows. For example, S[1] = 163 makes RotorChoice[1]
    // = 3 and RotorChoice[17] = 10. Both values are always 0 to 15, so they are valid row indexes.
    for (std::size_t i = 1; i <= 16; ++i) {
        RotorChoice[i] = S[i] % 16;
        RotorChoice[i + 16] = S[i] / 16;
    }
    for (std::size_t i = 1; i <= 16; ++i) {
        RotorPosition[i] = S[i + 16] % 16;
        RotorPosition[i + 16] = S[i + 16] / 16;
    }

    RotorTable = kRotorRows;
    NotchTable = kNotches;
    for (std::size_t t = 0; t < kRowCount; ++t) {
        for (std::size_t k = 0; k < kNibbleValues; ++k) {
            // Each row is a permutation, so every slot of the inverse row is written exactly once.
            InverseRotorTable[t][RotorTable[t][k]] = k;
        }
    }
    // This clears the trace that an earlier string left behind.
    NibbleTrace.fill(0);
}

std::size_t EncryptClass::forward(std::size_t r, std::size_t x) const
{
    // The input is shifted by the rotor's position before the row lookup. For example, position 3
    // and input 14 read index 1.
    return RotorTable[RotorChoice[r]][(x + RotorPosition[r]) % 16];
}

std::size_t EncryptClass::backward(std::size_t r, std::size_t y) const
{
    // This undoes forward: the inverse gives the index that was read, and subtracting the position
    // (with 16 added so the unsigned value stays non-negative) gives the input back. Index 1 at
    // position 3 gives 14.
    return (InverseRotorTable[RotorChoice[r]][y] + 16 - RotorPosition[r]) % 16;
}

void EncryptClass::step(std::size_t r)
{
    // Positions wrap from 15 back to 0.
    RotorPosition[r] = (RotorPosition[r] + 1) % 16;
}

unsigned char EncryptClass::encipherByte(unsigned char b)
{
    NibbleTrace[1] = forward(1, b / 16U);
    for (std::size_t k = 2; k <= 16; ++k) {
        NibbleTrace[k] = forward(k, NibbleTrace[k - 1]);
    }
    NibbleTrace[17] = forward(17, b % 16U);
    for (std::size_t k = 18; k <= 32; ++k) {
        NibbleTrace[k] = forward(k, NibbleTrace[k - 1]);
    }
    // The high nibble comes from rotor 16 and the low nibble from rotor 32. The two halves never
    // mix within one byte; they affect each other only through the stepping.
    const auto result = static_cast<unsigned char>(NibbleTrace[16] * 16 + NibbleTrace[32]);
    // Stepping comes after the result, so the next byte meets the new positions.
    stepRotors();
    return result;
}

unsigned char EncryptClass::decipherByte(unsigned char c)
{
    NibbleTrace[16] = c / 16U;
    for (std::size_t k = 16; k >= 2; --k) {
        // Each backward(k, ...) gives the input rotor k received, which is the output of rotor
        // k-1. The trace therefore ends up exactly as enciphering left it.
        NibbleTrace[k - 1] = backward(k, NibbleTrace[k]);
    }
    const std::size_t high = backward(1, NibbleTrace[1]);
    NibbleTrace[32] = c % 16U;
    for (std::size_t k = 32; k >= 18; --k) {
        NibbleTrace[k - 1] = backward(k, NibbleTrace[k]);
    }
    const std::size_t low = backward(17, NibbleTrace[17]);
    // Because the trace matches enciphering, the same rotors step, and the next byte is deciphered
    // under the positions it was enciphered with.
    stepRotors();
    return static_cast<unsigned char>(high * 16 + low);
}

// Runs after every byte, enciphering or deciphering alike: it reads only NibbleTrace, which both
// directions leave identical for the same byte, and the rotor state.
void EncryptClass::stepRotors()
{
    // Two odometer chains: a rotor standing on its notch after stepping carries into the next.
    step(1);
    // This is odometer carrying. For example, with RotorChoice[1] = 1, whose notch is 2, a rotor 1
    // stepping from 1 to 2 steps rotor 2. The chain stops at the first rotor that is not on its
    // notch, and rotor 16 is the last it can reach.
    for (std::size_t r = 1; r <= 15; ++r) {
        if (RotorPosition[r] != NotchTable[RotorChoice[r]]) {
            break;
        }
        step(r + 1);
    }
    step(17);
    // The low-nibble chain is independent of the first and can reach rotor 32 at most.
    for (std::size_t r = 17; r <= 31; ++r) {
        if (RotorPosition[r] != NotchTable[RotorChoice[r]]) {
            break;
        }
        step(r + 1);
    }

    for (const ExtraStep& s : kExtraSteps) {
        const std::size_t a = NibbleTrace[s.first];
        bool fire = false;
        switch (s.test) {
        case Test::IsZero:
            fire = a == 0;
            break;
        case Test::BothZero:
            fire = a == 0 && NibbleTrace[s.second] == 0;
            break;
        case Test::SumIs8:
            fire = a + NibbleTrace[s.second] == 8;
            break;
        case Test::SumIs15:
            fire = a + NibbleTrace[s.second] == 15;
            break;
        }
        if (fire) {
            step(s.rotor);
        }
    }
}
