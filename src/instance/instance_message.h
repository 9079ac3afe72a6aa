#pragma once

// The messages between a later start of the program and the running instance, over a local
// socket. Each connection carries one request and, once the running instance has handled it, one
// reply; the later start waits for that reply, which makes the hand-over synchronous.
//
// A frame is
//     "ORVN"   4 bytes, magic
//     kind     1 byte: 'A' activate, 'T' text, 'R' reply
//     length   4 bytes, big-endian: the payload's size, at most kMaxInstancePayload
//     payload  length bytes:
//              'A'  empty. Bring the running instance's main window to the front.
//              'T'  the class-name length (4 bytes, big-endian), the class name, then the text to
//                   the end of the payload (the later start's command line + " "). The class
//                   name selects the receiving text box the way the hand-over names it
//                   (see handOverClassMatches).
//              'R'  one status byte (Status).
// Texts are bytes as they are (the system's narrow encoding); nothing is terminated or escaped.
// Anything else is malformed: the receiver drops the connection and delivers nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace instance {

struct InstanceMessage
{
    enum class Kind : unsigned char
    {
        Activate = 'A',
        Text = 'T',
        Reply = 'R',
    };
    enum class Status : unsigned char
    {
        Handled = 0,   // done: the window was raised, or the text box took the text
        NoTextBox = 1, // no text box answers to the class name; the text went nowhere
    };

    Kind kind = Kind::Activate;
    std::string className;           // Text only
    std::string text;                // Text only
    Status status = Status::Handled; // Reply only

    bool operator==(const InstanceMessage&) const = default;
};

inline constexpr std::size_t kInstanceHeaderSize = 9;
// Far above any path or command line the program can be given, small enough that a broken or
// hostile peer cannot make the running instance hold much memory.
inline constexpr std::size_t kMaxInstancePayload = std::size_t{1} << 20;

// The frame of message, or nothing when its payload would exceed kMaxInstancePayload.
std::optional<std::string> encodeInstanceMessage(const InstanceMessage& message);

enum class InstanceDecode
{
    Incomplete, // a valid beginning of a frame: wait for more bytes
    Complete,   // message holds the first frame of bytes, frameSize its length
    Malformed,  // bytes cannot begin a valid frame
};

// Decodes the frame at the start of bytes. Malformed is reported as soon as the bytes seen so far
// rule out a valid frame (wrong magic, unknown kind, a length over the limit), so a receiver never
// waits for or keeps a payload it will refuse.
InstanceDecode decodeInstanceMessage(std::string_view bytes, InstanceMessage& message,
                                     std::size_t& frameSize);

// The hand-over's choice of text box: the box's class name begins with "Thunder" and ends with
// className, both compared exactly and case-sensitively. The running instance's box is of the
// class kHandOverBoxClass.
bool handOverClassMatches(std::string_view boxClassName, std::string_view className);

inline constexpr std::string_view kHandOverBoxClass = "ThunderRT6TextBox";

} // namespace instance
