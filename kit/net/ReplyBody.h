#pragma once

// The body of one reply on its way from curl to its client. Each chunk curl reads is appended once,
// into the buffer whose views are lent to the client as the chunks are handed over; a request that
// gathers its body (UrlRequest::gathersReplyBody) keeps it there, room for its announced length
// made at once, and hands it over whole at the end without a copy. A request that does not keeps
// only what it has not handed over yet.
//
// A client may turn the run loop while it holds a view, and more of the reply may arrive meanwhile:
// a buffer that must grow then is kept, unchanged, until the last view of it is given back.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class ReplyBody {
public:
    ReplyBody(bool gathers, std::uint64_t maximumBytes);

    // Makes room for the reply's announced length (-1: none), never past the cap.
    void expect(long long length);
    void append(std::string_view chunk);

    // Calls `use` with the next `bytes` not handed over yet, in the order they arrived; the view is
    // good during the call.
    template<typename Use>
    void lend(std::size_t bytes, Use&& use)
    {
        Lending lending(*this);
        use(lending.next(bytes));
    }

    // The gathered body (empty when the request did not gather it); a second call answers nothing.
    std::string take();

private:
    class Lending {
    public:
        explicit Lending(ReplyBody& body);
        ~Lending();
        Lending(const Lending&) = delete;
        Lending& operator=(const Lending&) = delete;
        std::string_view next(std::size_t bytes);

    private:
        ReplyBody& m_body;
    };

    void growWhileLent(std::size_t more);
    void lendingEnded();

    bool m_gathers;
    std::uint64_t m_maximumBytes;
    // Held by pointer, so that a buffer set aside while lent stays where its views point, short
    // texts (kept inside the string itself) too.
    std::unique_ptr<std::string> m_buffer = std::make_unique<std::string>();
    std::size_t m_handedOver = 0; // Bytes of m_buffer handed over so far.
    int m_lent = 0;               // Views out, nested.
    std::vector<std::unique_ptr<std::string>> m_setAside;
};

} // namespace kit
