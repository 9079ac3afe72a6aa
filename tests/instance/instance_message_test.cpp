// The frames between a later start and the running instance: what goes in comes out, a frame is
// recognised byte by byte as it arrives, and anything broken is refused early and whole.

#include "instance/instance_message.h"
#include "support/instance_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using instance::decodeInstanceMessage;
using instance::encodeInstanceMessage;
using instance::InstanceDecode;
using instance::InstanceMessage;

namespace {

// Builds a Text message that carries a class name and a text.
InstanceMessage textMessage(std::string className, std::string text)
{
    InstanceMessage message;
    message.kind = InstanceMessage::Kind::Text;
    message.className = std::move(className);
    message.text = std::move(text);
    return message;
}

// Builds a Reply message that carries only a status.
InstanceMessage replyMessage(InstanceMessage::Status status)
{
    InstanceMessage message;
    message.kind = InstanceMessage::Kind::Reply;
    message.status = status;
    return message;
}

using testing_support::frameHeader;

struct RoundTripCase
{
    const char* name;
    InstanceMessage message;
};

class InstanceMessageRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

} // namespace

// Encoding must succeed. Decoding must report Complete with frameSize equal to the frame's length
// even when bytes of a next frame follow, so a reader can drop exactly frameSize bytes.
TEST_P(InstanceMessageRoundTrip, ComesBackWholeAndOnlyWhenComplete)
{
    const InstanceMessage& sent = GetParam().message;
    const std::string frame = encodeInstanceMessage(sent).value();

    // Followed by bytes of a next frame, which are not part of it.
    InstanceMessage received;
    std::size_t frameSize = 0;
    ASSERT_EQ(decodeInstanceMessage(frame + "ORVN", received, frameSize), InstanceDecode::Complete);
    EXPECT_EQ(received, sent);
    EXPECT_EQ(frameSize, frame.size());

    // cut runs from 0 to one short of the full length, so every proper prefix, the empty one
    // included, must be Incomplete rather than Malformed.
    for (std::size_t cut = 0; cut < frame.size(); ++cut) {
        InstanceMessage partial;
        EXPECT_EQ(decodeInstanceMessage(std::string_view(frame).substr(0, cut), partial, frameSize),
                  InstanceDecode::Incomplete)
            << "after " << cut << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, InstanceMessageRoundTrip,
    ::testing::Values(
        RoundTripCase{"Activate", InstanceMessage{}},
        RoundTripCase{
            "QuotedPathWithSpaces",
            textMessage("ThunderRT6TextBox", "  \"/tmp/dir with space/file name.txt\"   ")},
        RoundTripCase{"EmptyClassAndText", textMessage("", "")},
        RoundTripCase{"EveryByteValue", textMessage(std::string("Box\0\xff", 5),
                                                    [] {
                                                        // The text holds each byte value from 0 to 255 once,
                                                        // and the class name contains a NUL and 0xff, so no
                                                        // byte may end or break a field.
                                                        std::string all;
                                                        for (int b = 0; b < 256; ++b)
                                                            all += static_cast<char>(b);
                                                        return all;
                                                    }())},
        RoundTripCase{"LargestText",
                      textMessage("ThunderRT6TextBox",
                                  std::string(instance::kMaxInstancePayload - 4 - 17, 'x'))},
        RoundTripCase{"ReplyHandled", replyMessage(InstanceMessage::Status::Handled)},
        RoundTripCase{"ReplyNoTextBox", replyMessage(InstanceMessage::Status::NoTextBox)}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(InstanceMessage, TooLongIsNotEncoded)
{
    // kMaxInstancePayload - 4 - 17 is the longest text beside the 17-character class name and the
    // 4 bytes before it; one byte more exceeds the limit, and encoding gives no value.
    EXPECT_FALSE(encodeInstanceMessage(
                     textMessage("ThunderRT6TextBox",
                                 std::string(instance::kMaxInstancePayload - 4 - 17 + 1, 'x')))
                     .has_value());
}

namespace {

struct MalformedCase
{
    const char* name;
    std::string bytes;
};

class InstanceMessageMalformed : public ::testing::TestWithParam<MalformedCase>
{
};

} // namespace

TEST_P(InstanceMessageMalformed, IsRefused)
{
    // The message is filled in and frameSize set to 7 beforehand, so the test can see that a
    // refused frame leaves both outputs untouched.
    InstanceMessage message = textMessage("untouched", "untouched");
    const InstanceMessage before = message;
    std::size_t frameSize = 7;
    EXPECT_EQ(decodeInstanceMessage(GetParam().bytes, message, frameSize),
              InstanceDecode::Malformed);
    EXPECT_EQ(message, before);
    EXPECT_EQ(frameSize, 7u);
}

// Frames begin with the bytes ORVN and a kind letter, and only upper-case A, T and R are taken. A
// reply payload must be one known status byte, so empty, status 2 and two-byte replies are
// refused. A text payload starts with a 4-byte class length. Too few bytes for that length, a
// length past the payload, or 0xffffffff (near wrap-around) are all refused.
INSTANTIATE_TEST_SUITE_P(
    Frames, InstanceMessageMalformed,
    ::testing::Values(
        // Refused from the first wrong byte on, without waiting for the rest.
        MalformedCase{"WrongFirstByte", "X"},
        MalformedCase{"HttpRequest", "GET / HTTP/1.1\r\n\r\n"},
        MalformedCase{"UnknownKind", "ORVNx"}, MalformedCase{"LowerCaseKind", frameHeader('t', 0)},
        // A length over the limit is refused before its payload is waited for.
        MalformedCase{
            "OneByteOverTheLimit",
            frameHeader('T', static_cast<std::uint32_t>(instance::kMaxInstancePayload + 1))},
        MalformedCase{"LargestLength", frameHeader('T', 0xFFFFFFFFu)},
        // Payloads that do not fit their kind.
        MalformedCase{"ActivateWithPayload", frameHeader('A', 1) + "x"},
        MalformedCase{"TextShorterThanItsClassLength", frameHeader('T', 3) + "abc"},
        MalformedCase{"ClassLongerThanPayload",
                      frameHeader('T', 6) + std::string("\0\0\0\x03", 4) + "ab"},
        MalformedCase{"ClassLengthNearWrapAround",
                      frameHeader('T', 6) + std::string("\xff\xff\xff\xff", 4) + "ab"},
        MalformedCase{"EmptyReply", frameHeader('R', 0)},
        MalformedCase{"UnknownReplyStatus", frameHeader('R', 1) + "\x02"},
        MalformedCase{"LongReply", frameHeader('R', 2) + std::string(2, '\0')}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(InstanceMessage, HandOverBoxIsChosenByThunderPrefixAndClassSuffix)
{
    using instance::handOverClassMatches;
    // A candidate matches when it ends the box class name exactly, letter case included; the empty
    // name counts. Extra characters before or after fail, and the last case shows that a pattern
    // lacking the Thunder prefix refuses even its own ending.
    EXPECT_TRUE(handOverClassMatches(instance::kHandOverBoxClass, "ThunderRT6TextBox"));
    EXPECT_TRUE(handOverClassMatches(instance::kHandOverBoxClass, "TextBox"));
    EXPECT_TRUE(handOverClassMatches(instance::kHandOverBoxClass, ""));
    EXPECT_FALSE(handOverClassMatches(instance::kHandOverBoxClass, "textbox"));
    EXPECT_FALSE(handOverClassMatches(instance::kHandOverBoxClass, "ThunderRT6TextBox2"));
    EXPECT_FALSE(handOverClassMatches(instance::kHandOverBoxClass, "XThunderRT6TextBox"));
    EXPECT_FALSE(handOverClassMatches("RT6TextBox", "TextBox"));
}
