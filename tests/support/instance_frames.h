#pragma once

// A hand-over frame's header as the tests write it by hand: "ORVN", the kind letter and the
// payload's length as four bytes, most significant first. For frames the encoder would never
// make (wrong kinds, lengths that lie).

#include <cstdint>
#include <string>

namespace testing_support {

inline std::string frameHeader(char kind, std::uint32_t length)
{
    std::string bytes = "ORVN";
    bytes += kind;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((length >> shift) & 0xFFu);
    return bytes;
}

} // namespace testing_support
