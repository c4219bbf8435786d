/*
 * Cuts C++ source text into a flat list of tokens and answers questions about brackets, separators
 * and includes on that list. The constructor runs the lexer to the end, and later calls read the
 * finished list without changing it, so token indexes stay valid for the object's life. Bracket
 * matching is the base for splitting and searching, which step over nested groups with it. A
 * search that fails reports size() or the end of its range. There is no preprocessing: directives
 * and macros come out as ordinary tokens.
 */
#include "tests/resources/SourceTokens.h"

#include <cctype>

namespace texts {

namespace {

// The cast matters: std::isalnum is undefined for negative values, which a plain char can hold for
// bytes beyond ASCII.
bool isIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Works on a view of the source, which must outlive run(); the tokens own copies of their text.
// run() moves the list out, so a lexer serves once.
class Lexer {
public:
    explicit Lexer(std::string_view source)
        : m_source(source)
    {
    }

    std::vector<Token> run()
    {
        while (m_pos < m_source.size())
            next();
        return std::move(m_tokens);
    }

private:
    // Gives '\0' past the end, so callers can look ahead without checking bounds.
    char at(size_t ahead = 0) const { return m_pos + ahead < m_source.size() ? m_source[m_pos + ahead] : '\0'; }

    void advance(size_t count)
    {
        // The position moves through here alone, which keeps the line count true across comments
        // and literals that span lines. It stops at the end of the source, so a count that is too
        // large does no harm.
        for (size_t i = 0; i < count && m_pos < m_source.size(); ++i, ++m_pos)
            m_line += m_source[m_pos] == '\n' ? 1 : 0;
    }

    void push(Token::Kind kind, std::string text, int line) { m_tokens.push_back({ kind, std::move(text), line }); }

    void next()
    {
        const char c = at();
        if (std::isspace(static_cast<unsigned char>(c)))
            return advance(1);
        if (c == '/' && at(1) == '/')
            return skipUntil("\n");
        if (c == '/' && at(1) == '*')
            return advance(2), skipUntil("*/");
        if (c == '"')
            return quoted('"', Token::Kind::Literal);
        // A character constant is filed as a number, so that it is not mistaken for a text
        // literal.
        if (c == '\'')
            return quoted('\'', Token::Kind::Number);
        // Has to come before the identifier test, which accepts digits as well.
        if (std::isdigit(static_cast<unsigned char>(c))
            || (c == '.' && std::isdigit(static_cast<unsigned char>(at(1)))))
            return number();
        if (isIdentifierChar(c))
            return identifier();
        const std::string_view rest = m_source.substr(m_pos);
        const size_t length = rest.starts_with("::") || rest.starts_with("->") ? 2 : 1;
        push(Token::Kind::Punct, std::string(rest.substr(0, length)), m_line);
        advance(length);
    }

    void skipUntil(std::string_view end)
    {
        const size_t found = m_source.find(end, m_pos);
        advance(found == std::string_view::npos ? m_source.size() - m_pos : found - m_pos + end.size());
    }

    void quoted(char quote, Token::Kind kind)
    {
        const int line = m_line;
        std::string text;
        advance(1);
        // A line end also stops the literal, so an unclosed quote spoils one line and not the rest
        // of the file.
        while (m_pos < m_source.size() && at() != quote && at() != '\n') {
            // Other escapes stay as written: \n remains a backslash and an n.
            if (at() == '\\' && (at(1) == '"' || at(1) == '\\' || at(1) == '\'')) {
                text.push_back(at(1));
                advance(2);
                continue;
            }
            text.push_back(at());
            advance(1);
        }
        advance(1);
        push(kind, std::move(text), line);
    }

    // R"delimiter( ... )delimiter", with any encoding prefix already read.
    void rawLiteral()
    {
        const int line = m_line;
        const size_t open = m_source.find('(', m_pos);
        if (open == std::string_view::npos)
            return advance(m_source.size() - m_pos);
        // For R"x(a)x" the position is at the quote, the delimiter is "x" and the closing text is
        // )x" in full, so a bare )" inside the literal does not end it.
        const std::string close = ")" + std::string(m_source.substr(m_pos + 1, open - m_pos - 1)) + "\"";
        const size_t end = m_source.find(close, open);
        const size_t stop = end == std::string_view::npos ? m_source.size() : end;
        std::string text(m_source.substr(open + 1, stop - open - 1));
        advance(stop + close.size() - m_pos);
        push(Token::Kind::Literal, std::move(text), line);
    }

    void number()
    {
        const size_t start = m_pos;
        // The quote is accepted between digits, so 1'000 is one token.
        while (isIdentifierChar(at()) || at() == '.' || (at() == '\'' && isIdentifierChar(at(1))))
            advance(1);
        push(Token::Kind::Number, std::string(m_source.substr(start, m_pos - start)), m_line);
    }

    void identifier()
    {
        const size_t start = m_pos;
        while (isIdentifierChar(at()))
            advance(1);
        const std::string_view word = m_source.substr(start, m_pos - start);
        if (at() == '"' && (word == "R" || word == "u8R" || word == "LR" || word == "uR" || word == "UR"))
            return rawLiteral();
        if (at() == '"' && (word == "u8" || word == "L" || word == "u" || word == "U"))
            return quoted('"', Token::Kind::Literal);
        push(Token::Kind::Identifier, std::string(word), m_line);
    }

    std::string_view m_source;
    size_t m_pos = 0;
    int m_line = 1;
    std::vector<Token> m_tokens;
};

bool isOpening(const Token& token)
{
    return token.kind == Token::Kind::Punct && (token.text == "(" || token.text == "[" || token.text == "{");
}

bool isClosing(const Token& token)
{
    return token.kind == Token::Kind::Punct && (token.text == ")" || token.text == "]" || token.text == "}");
}

} // namespace

SourceTokens::SourceTokens(std::string_view source)
    : m_tokens(Lexer(source).run())
{
}

bool SourceTokens::is(size_t index, std::string_view text) const
{
    // Literals are excluded, so the text "return" in quotes is not taken for the keyword.
    return index < m_tokens.size() && m_tokens[index].kind != Token::Kind::Literal && m_tokens[index].text == text;
}

bool SourceTokens::isIdentifier(size_t index) const
{
    return index < m_tokens.size() && m_tokens[index].kind == Token::Kind::Identifier;
}

bool SourceTokens::isLiteral(size_t index) const
{
    return index < m_tokens.size() && m_tokens[index].kind == Token::Kind::Literal;
}

size_t SourceTokens::closing(size_t open) const
{
    int depth = 0;
    for (size_t i = open; i < m_tokens.size(); ++i) {
        depth += isOpening(m_tokens[i]) ? 1 : isClosing(m_tokens[i]) ? -1 : 0;
        // The three bracket kinds share one depth. When the token at `open` is no bracket, depth
        // is 0 at once and its own index comes back.
        if (depth == 0)
            return i;
    }
    return m_tokens.size();
}

size_t SourceTokens::opening(size_t close) const
{
    int depth = 0;
    // Counts down with the test before the decrement, so index 0 is still visited with an unsigned
    // type.
    for (size_t i = close + 1; i-- > 0;) {
        depth += isClosing(m_tokens[i]) ? 1 : isOpening(m_tokens[i]) ? -1 : 0;
        if (depth == 0)
            return i;
    }
    return m_tokens.size();
}

std::vector<TokenRange> SourceTokens::split(TokenRange range, std::string_view separator) const
{
    std::vector<TokenRange> parts;
    if (range.empty())
        return parts;
    size_t start = range.begin;
    for (size_t i = range.begin; i < range.end; ++i) {
        if (isOpening(m_tokens[i])) {
            // Jumps to the closing bracket: "a, f(b, c), d" gives three parts, not four.
            i = std::min(closing(i), range.end);
        } else if (is(i, separator)) {
            parts.push_back({ start, i });
            start = i + 1;
        }
    }
    parts.push_back({ start, range.end });
    return parts;
}

size_t SourceTokens::find(TokenRange range, std::string_view text) const
{
    for (size_t i = range.begin; i < range.end; ++i) {
        // Tested before groups are skipped, so an opening bracket can itself be searched for.
        if (is(i, text))
            return i;
        if (isOpening(m_tokens[i]))
            i = std::min(closing(i), range.end);
    }
    return range.end;
}

std::vector<std::string> SourceTokens::includes() const
{
    std::vector<std::string> files;
    for (size_t i = 0; i + 2 < m_tokens.size(); ++i) {
        if (is(i, "#") && is(i + 1, "include") && isLiteral(i + 2))
            files.push_back(m_tokens[i + 2].text);
    }
    return files;
}

} // namespace texts
