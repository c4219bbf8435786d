#pragma once

// Text helpers over UTF-8 std::string, measured the way the platform's strings are: lengths,
// indexes and ranges count UTF-16 code units, so an emoji outside the Basic Multilingual Plane
// counts 2 and a Chinese character counts 1.
//
// Rules for malformed input and ranges (the platform throws on an out-of-range index; these clip):
//  - a byte that does not start a valid UTF-8 sequence counts as one unit (as if it were U+FFFD);
//  - a range is clipped to the text; a location past the end gives the empty text;
//  - a range that cuts a surrogate pair in two leaves that character out entirely, so a result
//    is always valid UTF-8 and never longer than asked;
//  - an empty needle is found nowhere, and an empty separator does not split.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::text {

std::size_t utf16Length(std::string_view text);
// The UTF-16 code unit at `index` (one half of a surrogate pair for characters above U+FFFF).
std::optional<char16_t> utf16UnitAt(std::string_view text, std::size_t index);
// The UTF-16 index at which the character holding byte `byteOffset` starts.
std::size_t utf16IndexOfByteOffset(std::string_view text, std::size_t byteOffset);

std::string substring(std::string_view text, std::size_t location, std::size_t length);
std::string substringFrom(std::string_view text, std::size_t index);
std::string substringTo(std::string_view text, std::size_t index);

bool contains(std::string_view text, std::string_view part);
// UTF-16 index of the first or last occurrence of `part`.
std::optional<std::size_t> firstIndexOf(std::string_view text, std::string_view part);
std::optional<std::size_t> lastIndexOf(std::string_view text, std::string_view part);

// As the platform splits: "" gives [""], "a,,b" by "," gives ["a", "", "b"].
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Strips blanks and new lines at both ends, Unicode spaces included (U+00A0, U+3000, ...).
std::string trim(std::string_view text);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// ASCII letters only; other bytes compare and stay as they are. Negative, zero or positive.
int compareIgnoringCase(std::string_view a, std::string_view b);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, nothing cut short.
bool isValidUtf8(std::string_view text);

// A code point of a UTF-8 text with where it stands. Malformed bytes decode one at a time as
// U+FFFD, so every byte of a text belongs to exactly one code point and offsets stay usable.
struct CodePoint {
    char32_t value = 0;
    std::size_t offset = 0; // Byte offset in the text.
    std::size_t length = 0; // Bytes it takes.
};
std::vector<CodePoint> decodeUtf8(std::string_view text);
// The code point that starts at byte `offset` (below the text's size), read as decodeUtf8 reads it:
// for walking a long text without a list of all its code points.
CodePoint decodeUtf8At(std::string_view text, std::size_t offset);

// HTML to plain text: tags are dropped; named entities (&amp; &lt; &gt; &quot; &apos; &nbsp; and
// other common ones) and numeric ones (&#10; &#x4E2D;) become their characters, so "&#10;" is a
// new line. A decoded "&lt;b&gt;" stays as text. Unknown or malformed entities, and a '<' that
// opens no tag ("a < b") or is never closed, are kept as they are.
std::string htmlToPlainText(std::string_view html);
// Escapes & < > " ' as &amp; &lt; &gt; &quot; &#39;.
std::string escapeHtml(std::string_view text);

// The whole text as one finite decimal number, or nothing: no blanks, no trailing characters, no
// "inf" or "nan". For options and fields that must be exact, unlike the platform's lenient readers.
std::optional<double> finiteNumber(std::string_view text);

} // namespace kit::text
