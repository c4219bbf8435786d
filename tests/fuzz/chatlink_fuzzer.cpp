// The chat link's bytes as a host sends them: the handshake reply up to its blank line, then frames
// of a 4-byte length and a JSON body, through the socket's read buffer in packets of varying
// sizes. However the bytes are cut, the reads must come out as they do from the whole input at
// once, the handshake reply must stay within its cap, and frame bodies are read as the link reads
// them. Each frame is then read as the hub reads messages and notices: every text kept is the
// start of the one sent, in whole characters, within the cap.
//
// Input: byte 0 picks the handshake cap (0: the link's own), which texts are cut at too, byte 1
// seeds the packet sizes, the rest is what the host sends.

#include "Chat/ChatFrameReader.h"
#include "Chat/IMChatSocket.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/ShownText.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/net/SocketReadBuffer.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>
#include <vector>

namespace {

using Outcome = kit::SocketReadBuffer::Outcome;
constexpr std::string_view kBlankLine = "\r\n\r\n";

void requireCut(const std::string& sent, std::size_t cap)
{
    std::string kept = sent;
    bool cut = zelmora::ShownText::cut(kept, cap);
    fuzz::require(cut == (sent.size() > cap) && kept.size() <= cap, "a text kept is within the cap");
    fuzz::require(sent.starts_with(kept), "a text kept is the start of the one sent");
    fuzz::require(kit::text::isValidUtf8(kept), "a text is cut between characters");
    fuzz::require(!cut || kept.size() + 4 > cap, "a cut keeps every character that fits"); // None is over 4 bytes.
}

// The frame's live message, offline messages and notice as the hub keeps them, and their texts cut
// at `cap` (which the link's cap follows in an input of one's own choosing).
void readAsTheHub(const kit::Value& frame, int cmd, std::size_t cap)
{
    using zelmora::ChatFrameReader;
    auto message = zelmora::ChatMessage::chatMessageWithJsonDictionary(frame);
    for (const std::string* text : { &message->content, &message->msgId, &message->linkURL, &message->attachmentData,
             &message->attachmentData2, &message->friendNickname })
        requireCut(*text, cap);
    ChatFrameReader::cutLongTexts(*message);
    fuzz::require(message->content.size() <= zelmora::ShownText::kMaxBytes, "a message's text is within the cap");
    const kit::Value* data = kit::findValue(frame, "data");
    if (!data)
        return;
    auto notice = ChatFrameReader::noticeOf(cmd, *data);
    fuzz::require(notice->nickName.size() <= zelmora::ShownText::kMaxBytes, "a notice's name is within the cap");
    fuzz::require(notice->avatarURL.size() <= zelmora::ShownText::kMaxBytes, "a notice's picture is within the cap");
    for (const auto& item : zelmora::getArrayValueForKey(*data, "msg", kit::Value::array())) {
        for (const auto& content : zelmora::getArrayValueForKey(item, "con", kit::Value::array())) {
            auto offline = ChatFrameReader::offlineMessage(1, content);
            fuzz::require(offline->content.size() <= zelmora::ShownText::kMaxBytes,
                "an offline text is within the cap");
        }
    }
}

// What the link does with the bytes, as a list of events.
class LinkReader {
public:
    explicit LinkReader(std::size_t handshakeCap)
        : m_handshakeCap(handshakeCap)
    {
    }

    // Takes every read the bytes so far complete; false once the link has ended the connection.
    bool readFrom(kit::SocketReadBuffer& buffer)
    {
        while (!m_ended) {
            std::string data;
            auto outcome = m_handshaken ? buffer.takeLength(m_wanted, data)
                                        : buffer.takeToDelimiter(kBlankLine, m_handshakeCap, data);
            if (outcome == Outcome::TooLong)
                end("handshake reply past its cap");
            if (outcome != Outcome::Done)
                break;
            completed(data);
        }
        return !m_ended;
    }

    std::vector<std::string> events;

private:
    void completed(const std::string& data)
    {
        if (!m_handshaken) {
            fuzz::require(data.size() <= m_handshakeCap && data.ends_with(kBlankLine), "a handshake reply is capped");
            fuzz::require(data.find(kBlankLine) == data.size() - kBlankLine.size(), "the first blank line ends it");
            m_handshaken = true;
            events.push_back("reply " + std::to_string(data.size()));
        } else if (m_readingLength) {
            lengthRead(data);
        } else {
            bodyRead(data);
        }
    }

    void lengthRead(const std::string& bytes)
    {
        std::uint32_t length = 0;
        for (unsigned char byte : bytes)
            length = length << 8 | byte;
        if (length > zelmora::IMChatSocket::kMaxFrameLength)
            return end("frame of " + std::to_string(length));
        if (length > 0) {
            m_readingLength = false;
            m_wanted = length;
        }
    }

    void bodyRead(const std::string& bytes)
    {
        m_readingLength = true;
        m_wanted = 4;
        auto frame = kit::parseJson(bytes);
        if (!frame || !frame->is_object())
            return events.push_back("skipped " + std::to_string(bytes.size()));
        int cmd = zelmora::getIntValueForKey(*frame, "cmd", 0);
        readAsTheHub(*frame, cmd, m_handshakeCap);
        auto host = zelmora::getWholeStringValueForKey(*frame, "data", "");
        events.push_back("frame " + std::to_string(cmd) + " " + std::to_string(host.size()));
    }

    void end(const std::string& why)
    {
        m_ended = true;
        events.push_back("ended: " + why);
    }

    std::size_t m_handshakeCap;
    bool m_handshaken = false;
    bool m_readingLength = true;
    std::size_t m_wanted = 4;
    bool m_ended = false;
};

std::vector<std::string> readInPackets(std::string_view bytes, std::size_t cap, std::uint32_t seed)
{
    kit::SocketReadBuffer buffer;
    LinkReader reader(cap);
    while (!bytes.empty() && reader.readFrom(buffer)) {
        seed = seed * 1103515245u + 12345u;
        auto piece = std::min<std::size_t>(bytes.size(), 1 + (seed >> 16) % 97);
        buffer.append(bytes.substr(0, piece));
        bytes.remove_prefix(piece);
    }
    (void)reader.readFrom(buffer);
    return reader.events;
}

std::vector<std::string> readAtOnce(std::string_view bytes, std::size_t cap)
{
    kit::SocketReadBuffer buffer;
    LinkReader reader(cap);
    buffer.append(bytes);
    (void)reader.readFrom(buffer);
    return reader.events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    kit::log::setLevel(kit::log::Level::Error); // A cut text is logged.
    std::size_t cap = data[0] == 0 ? zelmora::IMChatSocket::kMaxHandshakeReply : std::size_t { data[0] };
    auto bytes = fuzz::bytesOf(data + 2, size - 2);
    fuzz::require(readInPackets(bytes, cap, data[1]) == readAtOnce(bytes, cap), "packets read as the whole input");
    return 0;
}
