#pragma once

// The tokens of one C++ source file, enough to follow where a text key comes from: identifiers,
// text literals (comments dropped, escapes of quotes and backslashes undone), numbers and single
// punctuation characters (with "::" and "->" kept whole).

#include <string>
#include <string_view>
#include <vector>

namespace texts {

struct Token {
    enum class Kind { Identifier, Literal, Number, Punct };
    Kind kind;
    std::string text;
    int line;
};

// Half-open token range [begin, end).
struct TokenRange {
    size_t begin = 0;
    size_t end = 0;
    bool empty() const { return begin >= end; }
    size_t size() const { return empty() ? 0 : end - begin; }
};

class SourceTokens {
public:
    explicit SourceTokens(std::string_view source);

    size_t size() const { return m_tokens.size(); }
    const Token& operator[](size_t index) const { return m_tokens[index]; }
    // Whether token `index` exists and is the identifier or punctuation `text`.
    bool is(size_t index, std::string_view text) const;
    bool isIdentifier(size_t index) const;
    bool isLiteral(size_t index) const;

    // The bracket that closes the one opened at `open` ("(", "[" or "{"), or size() when unbalanced.
    size_t closing(size_t open) const;
    // The bracket that opens the one closed at `close`, or size() when unbalanced.
    size_t opening(size_t close) const;
    // `range` cut at each `separator` outside brackets.
    std::vector<TokenRange> split(TokenRange range, std::string_view separator = ",") const;
    // The first `text` in `range` outside brackets, or range.end.
    size_t find(TokenRange range, std::string_view text) const;

    // The files named by `#include "..."`, in order.
    std::vector<std::string> includes() const;

private:
    std::vector<Token> m_tokens;
};

} // namespace texts
