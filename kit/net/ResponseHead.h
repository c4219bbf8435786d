#pragma once

// The head of an HTTP reply read line by line, as curl hands the lines over while it reads them: a
// status line, header fields, and the blank line that ends them. An interim reply (1xx) has a head
// of its own, which the next status line replaces; a line that is neither a status line nor a
// field is passed over.

#include "kit/net/HttpHeaders.h"

#include <string_view>

namespace kit {

class ResponseHead {
public:
    // Takes one line, with or without its line end; answers true when it ends a final head (the
    // blank line after a status of 200 or more).
    bool readLine(std::string_view line);

    // 0 before a status line was read.
    int status() const { return m_status; }
    const HttpHeaders& headers() const { return m_headers; }
    HttpHeaders takeHeaders();
    // Forgets the head read so far, for the next hop of a request.
    void reset();

    // "HTTP/1.1 200 OK" -> 200; 0 when the line is no status line (the code is three digits, 100 or more).
    static int statusOfLine(std::string_view line);

private:
    int m_status = 0;
    HttpHeaders m_headers;
};

} // namespace kit
