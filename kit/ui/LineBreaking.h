#pragma once

// Where a line of text may break, for TextFramesetter: a small part of the standard line-breaking
// rules, enough for Chinese, Japanese and Korean text mixed with Latin text. Spaces hang at the end
// of a line, so a break falls after them; an ideograph, kana, hangul syllable, full-width form or
// emoji may stand at either end of a line; closing punctuation never starts a line and opening
// punctuation never ends one.

namespace kit::ui::linebreak {

bool isSpace(char32_t c);
bool isLineBreak(char32_t c);
// Whether a line may end after `before` and the next begin with `after`.
bool canBreakBetween(char32_t before, char32_t after);

} // namespace kit::ui::linebreak
