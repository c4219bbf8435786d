#include "kit/net/SocketReadBuffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using kit::SocketReadBuffer;
using Outcome = kit::SocketReadBuffer::Outcome;

namespace {

struct Read {
    std::optional<std::string> delimiter;
    std::size_t length; // The cap of a delimiter read.
};

// Feeds `bytes` in pieces of `piece` bytes and completes the reads in order as far as it can.
std::vector<std::string> readAll(const std::string& bytes, std::size_t piece, const std::vector<Read>& reads)
{
    SocketReadBuffer buffer;
    std::vector<std::string> done;
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece) {
        buffer.append(std::string_view(bytes).substr(offset, piece));
        std::string data;
        while (done.size() < reads.size()) {
            const Read& head = reads[done.size()];
            auto outcome = head.delimiter ? buffer.takeToDelimiter(*head.delimiter, head.length, data)
                                          : buffer.takeLength(head.length, data);
            if (outcome != Outcome::Done)
                break;
            done.push_back(data);
        }
    }
    return done;
}

} // namespace

// A delimiter search resumes where it stopped, so a delimiter that arrives split, or that begins
// inside an earlier near-match, must be found all the same, whatever the packets' sizes.
TEST(SocketReadBuffer, readsComeOutTheSameHoweverTheBytesAreCut)
{
    const std::string bytes = "HTTP/1.1 101\r\n\r\r\n\r\n" + std::string("\x00\x00\x00\x02{}", 6) + "ab\n\nrest";
    const std::vector<Read> reads = {
        { "\r\n\r\n", 64 },
        { std::nullopt, 4 },
        { std::nullopt, 2 },
        { "\n\n", 4 },
    };
    const std::vector<std::string> expected = { "HTTP/1.1 101\r\n\r\r\n\r\n", std::string("\x00\x00\x00\x02", 4), "{}",
        "ab\n\n" };
    for (std::size_t piece = 1; piece <= bytes.size(); ++piece)
        EXPECT_EQ(readAll(bytes, piece, reads), expected) << "pieces of " << piece;
}

TEST(SocketReadBuffer, aDelimiterMustEndWithinTheCap)
{
    struct Case {
        std::string bytes;
        std::size_t cap;
        Outcome outcome;
    };
    const Case cases[] = {
        { "abc\r\n", 5, Outcome::Done },
        { "abc\r\n", 4, Outcome::TooLong },
        { "abcd", 5, Outcome::NeedMore },
        { "abcde", 5, Outcome::TooLong }, // No delimiter can end within the cap any more.
        { "abcd\r", 5, Outcome::TooLong },
        { "\r\n", 1, Outcome::TooLong },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes + " cap " + std::to_string(c.cap));
        SocketReadBuffer buffer;
        buffer.append(c.bytes);
        std::string data;
        EXPECT_EQ(buffer.takeToDelimiter("\r\n", c.cap, data), c.outcome);
        EXPECT_EQ(buffer.size(), c.outcome == Outcome::Done ? 0u : c.bytes.size()); // Only a done read takes bytes.
    }
}
