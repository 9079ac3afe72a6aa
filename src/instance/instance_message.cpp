/*
 * Builds and parses the frames of the hand-over protocol. encodeInstanceMessage lays out the
 * payload for the message's kind, then prefixes the magic, the kind byte and a four-byte
 * big-endian length. decodeInstanceMessage checks the same fields in that order as bytes arrive,
 * answering Incomplete while the bytes so far are still a valid prefix. It hands the payload to
 * readPayload, which fills a fresh message, so the caller's message and frameSize change only on
 * Complete.
 */
#include "instance/instance_message.h"

#include <algorithm>
#include <array>

namespace instance {

namespace {

constexpr std::string_view kMagic = "ORVN";
constexpr std::size_t kLengthSize = 4;
static_assert(kInstanceHeaderSize == kMagic.size() + 1 + kLengthSize);
static_assert(kMaxInstancePayload <= 0xFFFFFFFFu, "the length field has 32 bits");

// Writes the low 32 bits, most significant byte first: 300 becomes 00 00 01 2C.
void appendLength(std::string& out, std::size_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFFu);
}

// Reads the first four bytes as big-endian; callers make sure four are there.
std::size_t readLength(std::string_view bytes)
{
    std::size_t value = 0;
    for (std::size_t i = 0; i < kLengthSize; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

bool isKnownKind(unsigned char kind)
{
    using Kind = InstanceMessage::Kind;
    // Checking against the listed kinds keeps an unknown byte from being treated as a Kind.
    constexpr std::array kinds{Kind::Activate, Kind::Text, Kind::Reply};
    for (const Kind known : kinds) {
        if (kind == static_cast<unsigned char>(known))
            return true;
    }
    return false;
}

// Fills message from a payload of its kind; false when the payload does not fit the kind.
bool readPayload(std::string_view payload, InstanceMessage& message)
{
    using Kind = InstanceMessage::Kind;
    using Status = InstanceMessage::Status;
    switch (message.kind) {
    case Kind::Activate:
        return payload.empty();
    case Kind::Text: {
        if (payload.size() < kLengthSize)
            return false;
        const std::size_t classLength = readLength(payload);
        // The subtraction cannot wrap because the size is at least four here. A payload of 00 00
        // 00 05 followed by four bytes gives 5 > 4, so false; the text after the class name may be
        // empty.
        if (classLength > payload.size() - kLengthSize)
            return false;
        message.className = std::string(payload.substr(kLengthSize, classLength));
        message.text = std::string(payload.substr(kLengthSize + classLength));
        return true;
    }
    case Kind::Reply: {
        if (payload.size() != 1)
            return false;
        const auto status = static_cast<unsigned char>(payload[0]);
        if (status != static_cast<unsigned char>(Status::Handled) &&
            status != static_cast<unsigned char>(Status::NoTextBox))
            return false;
        message.status = static_cast<Status>(status);
        return true;
    }
    }
    // Reached only for a kind outside the enum, which decodeInstanceMessage filters out before
    // calling.
    return false;
}

} // namespace

std::optional<std::string> encodeInstanceMessage(const InstanceMessage& message)
{
    std::string payload;
    switch (message.kind) {
    case InstanceMessage::Kind::Activate:
        break;
    case InstanceMessage::Kind::Text:
        // Checked before appendLength so the class length fits its field; the whole payload is
        // checked after it is built.
        if (message.className.size() > kMaxInstancePayload)
            return std::nullopt;
        appendLength(payload, message.className.size());
        payload += message.className;
        payload += message.text;
        break;
    case InstanceMessage::Kind::Reply:
        payload += static_cast<char>(message.status);
        break;
    }
    if (payload.size() > kMaxInstancePayload)
        return std::nullopt;

    std::string frame(kMagic);
    frame += static_cast<char>(message.kind);
    appendLength(frame, payload.size());
    frame += payload;
    return frame;
}

InstanceDecode decodeInstanceMessage(std::string_view bytes, InstanceMessage& message,
                                     std::size_t& frameSize)
{
    // Only the magic bytes received so far are compared: "OR" waits for more, "OX" is Malformed at
    // once.
    const std::size_t magicSeen = std::min(bytes.size(), kMagic.size());
    if (bytes.substr(0, magicSeen) != kMagic.substr(0, magicSeen))
        return InstanceDecode::Malformed;
    if (bytes.size() <= kMagic.size())
        return InstanceDecode::Incomplete;

    const auto kind = static_cast<unsigned char>(bytes[kMagic.size()]);
    if (!isKnownKind(kind))
        return InstanceDecode::Malformed;
    if (bytes.size() < kInstanceHeaderSize)
        return InstanceDecode::Incomplete;

    // The length is checked against the limit before any payload is waited for.
    const std::size_t payloadSize = readLength(bytes.substr(kMagic.size() + 1));
    if (payloadSize > kMaxInstancePayload)
        return InstanceDecode::Malformed;
    // Subtracting from bytes.size(), which is at least the header size here, avoids adding to
    // payloadSize.
    if (bytes.size() - kInstanceHeaderSize < payloadSize)
        return InstanceDecode::Incomplete;

    // Decoding into a local leaves message untouched when the payload is Malformed.
    InstanceMessage decoded;
    decoded.kind = static_cast<InstanceMessage::Kind>(kind);
    if (!readPayload(bytes.substr(kInstanceHeaderSize, payloadSize), decoded))
        return InstanceDecode::Malformed;
    message = std::move(decoded);
    // Bytes after this frame are not counted; the caller keeps them for the next decode.
    frameSize = kInstanceHeaderSize + payloadSize;
    return InstanceDecode::Complete;
}

bool handOverClassMatches(std::string_view boxClassName, std::string_view className)
{
    // "ThunderRT6TextBox" matches className "TextBox" as well as "RT6TextBox", and an empty
    // className matches any class that begins with "Thunder".
    return boxClassName.starts_with("Thunder") && boxClassName.ends_with(className);
}

} // namespace instance
