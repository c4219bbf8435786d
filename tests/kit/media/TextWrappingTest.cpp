#include "kit/media/TextWrapping.h"

#include "kit/media/FontMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::media::TextLayout;
using kit::media::TextWrapping;
using kit::media::WrapMode;
using kit::ui::Font;

std::string repeated(const std::string& piece, std::size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
        text += piece;
    return text;
}

// The lines one layout of the whole text gives, but for a closing line break's empty line.
std::vector<TextLayout::Line> wholeLines(const std::string& text, const Font& font, double width, WrapMode wrap)
{
    TextLayout layout(text, font, width, wrap);
    auto lines = layout.lines();
    if (lines.size() > 1 && lines.back().begin == layout.text().size())
        lines.pop_back();
    return lines;
}

void expectSameLines(const std::vector<TextLayout::Line>& pieces, const std::vector<TextLayout::Line>& whole,
    const std::string& name)
{
    ASSERT_EQ(pieces.size(), whole.size()) << name;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(pieces[i].begin, whole[i].begin) << name << " line " << i;
        EXPECT_EQ(pieces[i].end, whole[i].end) << name << " line " << i;
        EXPECT_EQ(pieces[i].next, whole[i].next) << name << " line " << i;
        EXPECT_NEAR(pieces[i].width, whole[i].width, 1e-6) << name << " line " << i;
    }
}

} // namespace

// Laid out in pieces, a long text breaks where one layout of the whole breaks it: Latin and Chinese
// mixed, a word longer than a piece, runs of spaces, right-to-left paragraphs, line breaks of both
// kinds, bytes that are not UTF-8, and character wrapping.
TEST(TextWrapping, piecesBreakAsTheWholeText)
{
    struct Case {
        const char* name;
        std::string text;
        double width;
        WrapMode wrap;
    };
    const Case cases[] = {
        { "mixed", repeated("word 字 hiking和photography。", 9000), 300, WrapMode::Word },
        { "one long word", "start " + std::string(7000, 'x') + " end", 250, WrapMode::Word },
        { "spaces", repeated("ab" + std::string(40, ' '), 6000), 120, WrapMode::Word },
        { "right to left", repeated("محمد علي שלום 12 ", 7000), 200, WrapMode::Word },
        { "paragraphs", repeated("line one\nline two is longer than the rest\r\n\n", 5000), 90, WrapMode::Word },
        { "not UTF-8", repeated("bad \xff\xfe bytes\tand tabs ", 5000), 160, WrapMode::Word },
        { "characters", repeated("good book 好书 ", 6000), 140, WrapMode::Character },
        { "closing line break", repeated("a few words ", 3000) + "\n", 100, WrapMode::Word },
    };
    Font font = Font::systemFont(15);
    for (const auto& c : cases) {
        auto held = kit::media::FontMap::shared().lock();
        const auto& wrapped = TextWrapping::shared().of(c.text, font, c.width, c.wrap);
        EXPECT_EQ(wrapped.text, TextLayout::laidOutText(c.text)) << c.name;
        expectSameLines(wrapped.lines, wholeLines(c.text, font, c.width, c.wrap), c.name);
    }
}

// An edit lays out again only the piece it changed: the lines before it are the ones kept.
TEST(TextWrapping, anEditKeepsTheLinesBeforeIt)
{
    Font font = Font::systemFont(15);
    auto text = repeated("word 字 ", 30000);
    auto held = kit::media::FontMap::shared().lock();
    auto before = TextWrapping::shared().of(text, font, 280, WrapMode::Word).lines;
    text += "typed";
    const auto& after = TextWrapping::shared().of(text, font, 280, WrapMode::Word).lines;
    ASSERT_GE(after.size(), before.size());
    for (std::size_t i = 0; i + 1 < before.size(); ++i)
        EXPECT_EQ(after[i].next, before[i].next) << i;
    expectSameLines(after, wholeLines(text, font, 280, WrapMode::Word), "typed");
}
