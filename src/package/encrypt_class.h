#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Turns text into a printable enciphered form and back: a 32-rotor machine over 4-bit values
// with irregular stepping, keyed by a text, wrapped in Base64 (RFC 4648 alphabet, "=" padding)
// with CR LF line breaks. Texts are bytes; every byte is one character.
//
// Every enciphering or deciphering call starts again from the key, so the object carries no
// state from one call to the next. Its working state is overwritten by each call: do not share
// one object between two calls running at once.
class EncryptClass
{
public:
    // Base64 of Text's bytes. A line holds the least multiple of 4 symbols not below LineLength
    // (values below 10 count as 10) and ends in CR LF; the padded last group follows the full
    // lines without a line break of its own.
    std::string EncodeStr64(const std::string& Text, std::int16_t LineLength) const;

    // The bytes Text encodes. Characters outside the alphabet (CR, LF, spaces, ...) are skipped,
    // a trailing incomplete group is ignored, and a text shorter than 4 characters gives "".
    std::string DecodeStr64(const std::string& Text) const;

    // Text enciphered / deciphered under Key, byte for byte (same length as Text).
    std::string PROBAencodeString(const std::string& Text, const std::string& Key);
    std::string PROBAdecodeString(const std::string& Text, const std::string& Key);

    // EncodeStr64(PROBAencodeString(Text, Key), 68) and its inverse.
    std::string EncodeString(const std::string& Text, const std::string& Key);
    std::string DecodeString(const std::string& Text, const std::string& Key);

private:
    static constexpr std::size_t kRotorCount = 32;
    static constexpr std::size_t kRowCount = 16;
    static constexpr std::size_t kNibbleValues = 16;

    // Rotor arrays are indexed 1 to 32 (index 0 unused), as the rotors are numbered.
    using RotorArray = std::array<std::size_t, kRotorCount + 1>;
    using Row = std::array<std::size_t, kNibbleValues>;

    void setupKey(const std::string& Key);
    std::size_t forward(std::size_t r, std::size_t x) const;
    std::size_t backward(std::size_t r, std::size_t y) const;
    void step(std::size_t r);
    unsigned char encipherByte(unsigned char b);
    unsigned char decipherByte(unsigned char c);
    void stepRotors();

    std::array<Row, kRowCount> RotorTable{};
    std::array<Row, kRowCount> InverseRotorTable{};
    std::array<std::size_t, 17> NotchTable{};
    RotorArray RotorChoice{};
    RotorArray RotorPosition{};
    RotorArray NibbleTrace{};
};
