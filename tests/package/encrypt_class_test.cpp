/*
 * Checks EncryptClass's Base64 encoding with line breaks, its Base64 decoding and its rotor
 * cipher. The encoder's output is compared with rfcBase64, a separate encoder here, once line
 * breaks are stripped, and each line's length is checked against the length asked for. The cipher
 * tests cover empty text, length kept, no state carried between calls, round trips under random
 * keys and an empty key. Known-answer vectors pin exact outputs of PROBAencodeString and
 * EncodeString, whose output is Base64 text in 68-symbol lines. Seeded generators make every
 * random case repeat from run to run.
 */
#include "package/encrypt_class.h"
#include "package/package_key.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Plain RFC 4648 Base64 without line breaks, written apart from the class to cross-check it.
std::string rfcBase64(const std::string& bytes)
{
    static const char* const alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    // Each byte adds 8 bits to acc and every full 6 bits give one symbol; only the low bits are
    // masked out, so older bits shifted past the top do no harm.
    for (char c : bytes) {
        acc = (acc << 8) | static_cast<unsigned char>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += alphabet[(acc >> bits) & 63U];
        }
    }
    // Leftover bits are shifted up to fill one symbol: "f" gives "Zg" and then "==" pads it to
    // four symbols.
    if (bits > 0) {
        out += alphabet[(acc << (6 - bits)) & 63U];
    }
    while (out.size() % 4 != 0) {
        out += '=';
    }
    return out;
}

std::string withoutLineBreaks(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c != '\r' && c != '\n') {
            out += c;
        }
    }
    return out;
}

std::string fromHex(const std::string& hex)
{
    std::string out;
    // Reads two digits at a time; a lone trailing digit is ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

std::string toHex(const std::string& bytes)
{
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15U];
    }
    return out;
}

std::string randomBytes(std::mt19937& rng, std::size_t length)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        out += static_cast<char>(byte(rng));
    }
    return out;
}

// A text that walks through every byte value, used by the known-answer vectors.
std::string patternText(std::size_t length)
{
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        // As 7 and 256 share no factor, each run of 256 consecutive bytes holds every byte value
        // once.
        out += static_cast<char>((i * 7 + 3) % 256);
    }
    return out;
}

// Names the cases of a parameterised test after their row.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case>& row)
{
    // The test name is the row's name field, so each name must be unique in its table.
    return row.param.name;
}

// ---- Base64 encoding -------------------------------------------------------------------------

struct EncodeCase
{
    const char* name;
    std::string text;
    std::string expected;
};

class EncodeStr64Vectors : public testing::TestWithParam<EncodeCase>
{
};

TEST_P(EncodeStr64Vectors, MatchesStandardBase64)
{
    // A line length of 68 with inputs this short never adds a line break.
    EXPECT_EQ(EncryptClass().EncodeStr64(GetParam().text, 68), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4648, EncodeStr64Vectors,
    testing::Values(EncodeCase{"Empty", "", ""}, EncodeCase{"abc", "abc", "YWJj"},
                    EncodeCase{"OneByteLeft", "f", "Zg=="},
                    EncodeCase{"TwoBytesLeft", "fo", "Zm8="},
                    EncodeCase{"foobar", "foobar", "Zm9vYmFy"},
                    EncodeCase{"foob", "foob", "Zm9vYg=="},
                    EncodeCase{"HighBytes", std::string("\xff\xfe\x80", 3), "//6A"},
                    EncodeCase{"ZeroBytes", std::string(3, '\0'), "AAAA"}),
    caseName<EncodeCase>);

TEST(EncodeStr64, FullLineEndsInLineBreak)
{
    // 51 bytes give exactly 68 symbols, one full line, which is still followed by a line break.
    const std::string text = patternText(51);
    const std::string encoded = EncryptClass().EncodeStr64(text, 68);

    EXPECT_EQ(encoded, rfcBase64(text) + "\r\n");
}

TEST(EncodeStr64, PaddedGroupStartsNewLineAfterFullLine)
{
    // 52 bytes give 68 full symbols, a line break and one padded group of 4, so 74 characters in
    // all.
    const std::string text = patternText(52);
    const std::string encoded = EncryptClass().EncodeStr64(text, 68);
    const std::string plain = rfcBase64(text);

    ASSERT_EQ(encoded.size(), 74U);
    EXPECT_EQ(encoded.substr(0, 70), plain.substr(0, 68) + "\r\n");
    EXPECT_EQ(encoded.substr(70), plain.substr(68));
    EXPECT_EQ(encoded.substr(72), "==");
}

struct LineCase
{
    const char* name;
    std::int16_t lineLength;
    std::size_t symbolsPerLine;
};

class EncodeStr64Lines : public testing::TestWithParam<LineCase>
{
};

// Every full line holds the least multiple of 4 not below the line length (at least 10); the
// last line has no line break and may be shorter.
TEST_P(EncodeStr64Lines, LinesHoldRoundedUpLength)
{
    const LineCase& c = GetParam();
    std::mt19937 rng(1234);
    // The lengths sit around group boundaries and line boundaries, so short, padded, full and
    // multi-line outputs are all met.
    for (std::size_t length : {0U, 1U, 2U, 3U, 8U, 9U, 10U, 26U, 27U, 28U, 100U, 257U}) {
        const std::string text = randomBytes(rng, length);
        const std::string encoded = EncryptClass().EncodeStr64(text, c.lineLength);
        SCOPED_TRACE(length);

        EXPECT_EQ(withoutLineBreaks(encoded), rfcBase64(text));
        std::size_t start = 0;
        for (std::size_t end = encoded.find("\r\n"); end != std::string::npos;
             end = encoded.find("\r\n", start)) {
            // Every line break must close a line of exactly symbolsPerLine symbols.
            EXPECT_EQ(end - start, c.symbolsPerLine);
            start = end + 2;
        }
        // The padded last group may fill the last line but never adds a line break.
        EXPECT_LE(encoded.size() - start, c.symbolsPerLine);
        // A length that is not a multiple of 3 needs padding, so the text ends in '='.
        if (length % 3 != 0) {
            EXPECT_EQ(encoded.back(), '=');
        }
    }
}

// Lengths below 10, negative or zero ones included, give 12 symbols per line, 10 rounded up to a
// multiple of 4; 13 gives 16, while 12, 68 and 76 are kept.
INSTANTIATE_TEST_SUITE_P(LineLengths, EncodeStr64Lines,
                         testing::Values(LineCase{"Negative", -5, 12}, LineCase{"Zero", 0, 12},
                                         LineCase{"FiveCountsAsTen", 5, 12},
                                         LineCase{"Nine", 9, 12}, LineCase{"Ten", 10, 12},
                                         LineCase{"MultipleOfFour", 12, 12},
                                         LineCase{"Thirteen", 13, 16},
                                         LineCase{"EncodeString", 68, 68},
                                         LineCase{"Mime", 76, 76}),
                         caseName<LineCase>);

TEST(EncodeStr64, AgreesWithPlainEncoderOnRandomInput)
{
    std::mt19937 rng(20240517);
    std::uniform_int_distribution<std::size_t> length(0, 600);
    for (int i = 0; i < 300; ++i) {
        const std::string text = randomBytes(rng, length(rng));
        // Three hundred random texts of up to 600 bytes must match the plain encoder once line
        // breaks are stripped.
        ASSERT_EQ(withoutLineBreaks(EncryptClass().EncodeStr64(text, 68)), rfcBase64(text));
    }
}

// ---- Base64 decoding -------------------------------------------------------------------------

struct DecodeCase
{
    const char* name;
    std::string text;
    std::string expected;
};

class DecodeStr64Vectors : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeStr64Vectors, Decodes)
{
    EXPECT_EQ(EncryptClass().DecodeStr64(GetParam().text), GetParam().expected);
}

// Fewer than four symbols give nothing, a leftover of two symbols after full groups is dropped,
// and spaces, tabs, line breaks and characters outside the alphabet are skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeStr64Vectors,
    testing::Values(DecodeCase{"abc", "YWJj", "abc"}, DecodeCase{"TwoPadsGiveOneByte", "YQ==", "a"},
                    DecodeCase{"OnePadGivesTwoBytes", "YWI=", "ab"},
                    DecodeCase{"ShorterThanFourIsEmpty", "YW=", ""}, DecodeCase{"Empty", "", ""},
                    DecodeCase{"SpacesAndTabsSkipped", " Y W\tJ j ", "abc"},
                    DecodeCase{"LeftoverIgnored", "YWJjZA", "abc"},
                    DecodeCase{"NothingValid", "!!!!**", ""},
                    DecodeCase{"HighBytes", "//6A", std::string("\xff\xfe\x80", 3)},
                    DecodeCase{"TwoLines", "Zm9v\r\nYmFy\r\n", "foobar"}),
    caseName<DecodeCase>);

TEST(DecodeStr64, LineBreakAnywhereIsSkipped)
{
    for (std::size_t at = 0; at <= 4; ++at) {
        std::string text = "YWJj";
        text.insert(at, "\r\n");
        // A line break put at each place from before the first symbol to after the last must not
        // change the result.
        EXPECT_EQ(EncryptClass().DecodeStr64(text), "abc") << "line break at " << at;
    }
}

TEST(DecodeStr64, UndoesEncodeStr64ForAllByteValues)
{
    std::mt19937 rng(99);
    for (std::size_t length = 0; length < 200; ++length) {
        const std::string text = randomBytes(rng, length);
        // A line length of 12 puts line breaks into most of these texts, so decoding must read
        // across them.
        ASSERT_EQ(EncryptClass().DecodeStr64(EncryptClass().EncodeStr64(text, 12)), text);
    }
}

// ---- Rotor cipher ----------------------------------------------------------------------------

TEST(RotorCipher, EmptyTextStaysEmpty)
{
    EncryptClass cipher;
    EXPECT_EQ(cipher.PROBAencodeString("", PackageKey), "");
    EXPECT_EQ(cipher.PROBAdecodeString("", PackageKey), "");
    EXPECT_EQ(cipher.EncodeString("", PackageKey), "");
    EXPECT_EQ(cipher.DecodeString("", PackageKey), "");
}

TEST(RotorCipher, KeepsLengthAndStartsFromKeyEachCall)
{
    std::mt19937 rng(5);
    EncryptClass cipher;
    for (std::size_t length : {1U, 2U, 17U, 255U, 1000U}) {
        const std::string text = randomBytes(rng, length);
        const std::string first = cipher.PROBAencodeString(text, "first key");
        // Enciphering with another key between the calls checks that no state is carried from one
        // call to the next.
        cipher.PROBAencodeString(randomBytes(rng, 50), "another key");

        EXPECT_EQ(first.size(), text.size());
        EXPECT_EQ(cipher.PROBAencodeString(text, "first key"), first);
        // A fresh object gives the same output, so each call starts from the key alone.
        EXPECT_EQ(EncryptClass().PROBAencodeString(text, "first key"), first);
    }
}

// Rotors 1 and 17 step after every byte, so a run of one byte value does not encipher to a run.
TEST(RotorCipher, RepeatedByteEnciphersDifferently)
{
    for (const std::string& key :
         {std::string(PackageKey), std::string("k"), std::string(1, '\0')}) {
        const std::string out = EncryptClass().PROBAencodeString(std::string(64, 'A'), key);
        ASSERT_EQ(out.size(), 64U);
        EXPECT_NE(out[0], out[1]);
        // Of 64 equal input bytes, more than 32 different output bytes must appear, for each key
        // tried.
        EXPECT_GT(std::set<char>(out.begin(), out.end()).size(), 32U);
    }
}

TEST(RotorCipher, RoundTripsRandomTextsAndKeys)
{
    std::mt19937 rng(424242);
    std::uniform_int_distribution<std::size_t> textLength(0, 700);
    std::uniform_int_distribution<std::size_t> keyLength(1, 40);
    EncryptClass cipher;
    for (int i = 0; i < 200; ++i) {
        const std::string text = randomBytes(rng, textLength(rng));
        const std::string key = randomBytes(rng, keyLength(rng));

        const std::string enciphered = cipher.PROBAencodeString(text, key);
        // The key is printed as hex, as random keys may hold bytes that do not print.
        ASSERT_EQ(cipher.PROBAdecodeString(enciphered, key), text) << "key " << toHex(key);
        ASSERT_EQ(cipher.DecodeString(cipher.EncodeString(text, key), key), text)
            << "key " << toHex(key);
    }
}

TEST(RotorCipher, WrongKeyDoesNotRecoverText)
{
    const std::string text = patternText(64);
    EncryptClass cipher;
    const std::string enciphered = cipher.EncodeString(text, PackageKey);
    // Deciphering under another key keeps the length but must not give back the text.
    const std::string other = cipher.DecodeString(enciphered, "KQPL47TRWZNM2VY");

    EXPECT_EQ(other.size(), text.size());
    EXPECT_NE(other, text);
}

// An empty key is taken as the single byte 0: no division by zero, still enciphered, reversible.
TEST(RotorCipher, EmptyKeyActsAsZeroByteKey)
{
    const std::string text = patternText(300);
    EncryptClass cipher;
    const std::string enciphered = cipher.PROBAencodeString(text, "");

    // An empty key must give the same output as a key of one zero byte.
    EXPECT_EQ(enciphered, cipher.PROBAencodeString(text, std::string(1, '\0')));
    EXPECT_NE(enciphered, text);
    EXPECT_EQ(cipher.PROBAdecodeString(enciphered, ""), text);
    EXPECT_EQ(cipher.DecodeString(cipher.EncodeString(text, ""), ""), text);
}

// ---- Known answers ---------------------------------------------------------------------------
// Package files on disk can only be read back if the tables and stepping never change. These
// outputs were checked against a separate implementation. Together the vectors change when any
// single rotor-table entry or notch is altered, and the long one runs every extra-step rule.

TEST(KnownAnswer, ShortTextUnderPackageKey)
{
    // A short case checked in both directions, from hex and back.
    EXPECT_EQ(toHex(EncryptClass().PROBAencodeString("Hello", PackageKey)), "287ff372fe");
    EXPECT_EQ(EncryptClass().PROBAdecodeString(fromHex("287ff372fe"), PackageKey), "Hello");
}

TEST(KnownAnswer, PackageDocumentUnderPackageKey)
{
    const std::string document =
        "<BUILD>2024-05-17 10:42:05</BUILD>\r\n<ITEM>0|%DESKTOP%/old reports|*.DOC</ITEM>\r\n";
    const std::string expected =
        "vY51fQRRVuHnuPb+IuHuTwQIAz311OyIrG9wcj3cOeBeVOSNWnEHCd1QOEoLK3dBTc/W\r\n"
        "6048H1vF/jU9k5N4Gkh24i52nK8pILMoL97Suv0=";

    EncryptClass cipher;
    // The whole chain in both directions, enciphering and then Base64 with the line break after 68
    // symbols.
    EXPECT_EQ(cipher.EncodeString(document, PackageKey), expected);
    EXPECT_EQ(cipher.DecodeString(expected, PackageKey), document);
}

struct KnownAnswer
{
    const char* name;
    std::string key;
    std::size_t length;
    const char* lastSixteenHex; // last 16 enciphered bytes of patternText(length)
};

class KnownAnswers : public testing::TestWithParam<KnownAnswer>
{
};

// The rotor state at the end of a long text depends on every step taken before it.
TEST_P(KnownAnswers, TailOfLongText)
{
    const KnownAnswer& v = GetParam();
    const std::string text = patternText(v.length);
    EncryptClass cipher;
    const std::string enciphered = cipher.PROBAencodeString(text, v.key);

    ASSERT_EQ(enciphered.size(), v.length);
    // Only the last 16 bytes are compared, as they depend on every step taken before them.
    EXPECT_EQ(toHex(enciphered.substr(v.length - 16)), v.lastSixteenHex);
    EXPECT_EQ(cipher.PROBAdecodeString(enciphered, v.key), text);
}

// The keys differ in length, repeat a letter, hold high bytes or a zero byte, or have a space; the
// package key runs over the longest text.
INSTANTIATE_TEST_SUITE_P(
    Vectors, KnownAnswers,
    testing::Values(KnownAnswer{"PackageKey", PackageKey, 2048, "7b34e57fc5ef7d958da5bb51d104e0b4"},
                    KnownAnswer{"Orvane", "Orvane", 400, "519241d2b1a269e453a0cd009d103dd0"},
                    KnownAnswer{"OneLetter", "k", 400, "2c998b5a3b8eeb6e5cc9b5ac95dc25cc"},
                    KnownAnswer{"HighBytes", std::string("\xff\x80\x00\x41", 4), 400,
                                "bd2f3daf7fd21f27226daf7f917207f9"},
                    KnownAnswer{"WithSpace", "secret key", 400, "75c95f7f2778499c6e5185f26d10e68e"},
                    KnownAnswer{"FortyBytes", "0123456789abcdefghijklmnopqrstuvwxyzABCD", 400,
                                "0553f5b7a1c7a13bb583152ca06f369f"},
                    KnownAnswer{"Repeated", "zz", 400, "01339ad32a3357c235e2c7d8a438f486"},
                    KnownAnswer{"ZeroByte", std::string(1, '\0'), 400,
                                "7d12c76c83dc43ac39bd6d43e4735cce"}),
    caseName<KnownAnswer>);

} // namespace
