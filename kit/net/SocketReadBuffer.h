#pragma once

// The bytes a socket has received and not yet handed to a read, and when the read at the head of
// the queue is complete. A peer decides how its bytes are cut into packets, so the work must stay
// linear in the bytes received however they are cut: a delimiter search resumes where the last one
// stopped, and bytes handed out are dropped from the front only once they are half the buffer.
// A delimiter read has a cap, so a peer that never sends the delimiter cannot fill memory.

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

class SocketReadBuffer {
public:
    enum class Outcome {
        NeedMore, // Nothing taken; read more bytes and ask again.
        Done,     // The read's bytes were taken.
        TooLong,  // No delimiter within the cap: the peer is not speaking the protocol.
    };

    void append(std::string_view bytes);
    // Up to and including the first `delimiter`, when that is at most `maxLength` bytes in all.
    Outcome takeToDelimiter(std::string_view delimiter, std::size_t maxLength, std::string& out);
    Outcome takeLength(std::size_t length, std::string& out);

    // Bytes received and not yet taken.
    std::size_t size() const { return m_bytes.size() - m_start; }

private:
    void take(std::size_t length, std::string& out);

    std::string m_bytes;
    std::size_t m_start = 0;   // Bytes before it were taken already.
    std::size_t m_scanned = 0; // How far past m_start the head read's delimiter is known to be absent.
};

} // namespace kit
