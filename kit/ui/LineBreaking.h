#pragma once

// Where a line of text may break, for TextFramesetter: a small part of the standard line-breaking
// rules, enough for Chinese, Japanese and Korean text mixed with Latin text. Spaces hang at the end
// of a line, so a break falls after them; an ideograph, kana, hangul syllable, full-width form or
// emoji may stand at either end of a line; closing punctuation never starts a line and opening
// punctuation never ends one.

namespace kit::ui::linebreak {

// Below this no character breaks like an ideograph, so between two of them only a space breaks.
inline constexpr char32_t FIRST_WIDE = 0x2E80;

inline bool isSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000;
}
inline bool isLineBreak(char32_t c)
{
    return c == '\n';
}
// Whether a line may end after `before` and the next begin with `after` when either is at or
// above FIRST_WIDE and neither is a space or a line break.
bool canBreakBetweenWide(char32_t before, char32_t after);

// Whether a line may end after `before` and the next begin with `after`. Inline: the framesetter
// asks between every two characters, and Latin text takes the first three answers.
inline bool canBreakBetween(char32_t before, char32_t after)
{
    if (isSpace(after) || isLineBreak(after))
        return false;
    if (isSpace(before))
        return true;
    if (before < FIRST_WIDE && after < FIRST_WIDE)
        return false;
    return canBreakBetweenWide(before, after);
}

} // namespace kit::ui::linebreak
