// Pages a hostile host may serve to make the layout library overflow, or build far more than the
// page's bytes: each is rewritten as a browser reads it, or refused, before the library sees it.

#include "kit/ui/DrawingContext.h"
#include "kit/ui/HtmlPageCheck.h"
#include "kit/ui/PageAttributes.h"
#include "kit/ui/PageDocument.h"
#include "kit/ui/PageStyleRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit::ui;

namespace {

std::string repeated(std::string_view part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// `count` words of six letters, no two alike.
std::string differentWords(int count)
{
    std::string words;
    for (int i = 0; i < count; ++i) {
        for (int letter = 0, rest = i; letter < 6; ++letter, rest /= 26)
            words += static_cast<char>('a' + rest % 26);
        words += ' ';
    }
    return words;
}

// A page as a site styles all of its own: 300 rules, each set of three for its own kind of box, on
// 60 such boxes of 5 elements.
std::string siteWidePage()
{
    std::string page = "<style>";
    for (int i = 0; i < 100; ++i) {
        auto box = ".c" + std::to_string(i);
        page += box + "{margin:0 4px;color:#333;border-bottom:1px solid #ccc}" + box + " a{color:#06c}" + box
            + " li{padding:2px 0}";
    }
    page += "</style>";
    for (int i = 0; i < 60; ++i)
        page += "<div class='c" + std::to_string(i) + " box'><h2>T</h2><p>x <a href=#>y</a><li>z</div>";
    return page;
}

// Every text a page draws, after laying it out at a phone's width.
std::vector<std::string> pageTextsDrawn(PageDocument& page)
{
    auto size = page.layout({ 320, 480 });
    DrawingContext context({ 0, 0, size.width, size.height });
    page.draw(context, { 0, 0, size.width, size.height });
    std::vector<std::string> texts;
    for (const auto& command : context.commands()) {
        if (const auto* text = std::get_if<draw::DrawText>(&command))
            texts.push_back(text->text);
    }
    return texts;
}

} // namespace

TEST(HostilePageTest, spansAndListNumbersReachTheLibraryAsBrowsersReadThem)
{
    struct Case {
        const char* page;
        const char* seen;
    };
    // Cells stand in a row of a table: the parser drops one anywhere else.
    const Case cases[] = {
        { "<table><tr><td colspan=2147483647>", "<table><tr><td colspan=\"1000\">" },
        { "<table><tr><td colspan=\"-2074054200\">", "<table><tr><td colspan=\"1\">" }, // Not a positive number.
        { "<table><tr><th colspan='3x' rowspan=99999999999999999999>",
            "<table><tr><th colspan=\"3\" rowspan=\"65534\">" },
        { "<table><tr><td rowspan=0 colspan=0>", "<table><tr><td rowspan=0 colspan=\"1\">" }, // 0 rows: to the end.
        { "<table><tr><td rowspan=-1 colspan rowspan=9>", "<table><tr><td rowspan=\"1\" colspan=\"1\" rowspan=9>" },
        // The parser keeps the first of a repeated attribute: an ignored value stays ahead of the repeat.
        { "<table><tr><td colspan=0 colspan=2147483647>", "<table><tr><td colspan=\"1\" colspan=2147483647>" },
        { "<table><tr><td rowspan=\"\" colspan=>", "<table><tr><td rowspan=\"1\" colspan=\"1\">" },
        { "<body start=x><body start=2147483647>", "<body start=\"1\"><body start=2147483647>" },
        { "<table><tr><td colspan=&#50;147483647>", "<table><tr><td colspan=\"1000\">" }, // Read after entities.
        { "<table><tr><td ROWSPAN = ' &#x32;147483647' colspan=\"1&quot;\">",
            "<table><tr><td ROWSPAN = \"65534\" colspan=\"1\">" },
        { "<table><tr><td colspan=2 rowspan=3><ol start=-12>", "<table><tr><td colspan=2 rowspan=3><ol start=-12>" },
        { "<div colspan=5 rowspan=5>", "<div colspan=\"1\" rowspan=\"1\">" }, // A span on no cell means nothing.
        { "<ol start=2147483647><li value=-2147483648>", "<ol start=\"9999\"><li value=\"-9999\">" },
        { "<ul start=x>", "<ul start=\"1\">" },
        { "<input value=2147483647><select><option value=99999>",
            "<input value=2147483647><select><option value=99999>" },
    };
    for (const auto& [page, seen] : cases) {
        auto checked = HtmlPageCheck::check(page, PageLimits {});
        ASSERT_TRUE(checked) << page;
        EXPECT_EQ(checked.value(), seen) << page;
    }
}

TEST(HostilePageTest, pagesThatOverflowOrAmplifyAreBoundedOrRefused)
{
    struct Case {
        const char* name;
        std::string page;
        bool refused;
    };
    const Case cases[] = {
        { "rows spanning to the int's end",
            "<table>" + repeated("<tr><td rowspan=2147483647>x</td></tr>", 3) + "</table>", false },
        { "a column span that overflows", "<table><tr><td colspan=\"-2074054200\">x</td></tr></table>", false },
        { "a column span of the int's end", "<table><tr><td colspan=2147483647>x</td><td>y</td></tr></table>", false },
        { "a column span repeated after an ignored one", "<table><tr><td colspan=0 colspan=2147483647>x", false },
        { "columns spanned a thousand at a time", "<table><tr>" + repeated("<td colspan=1000>x", 40) + "</table>",
            true },
        { "a wide row over empty rows", "<table><tr>" + repeated("<td>", 300) + repeated("<tr>", 300) + "</table>",
            true },
        { "half a million blanks", "<p>" + std::string(500'000, ' ') + "</p>", true },
        { "tables inside tables", repeated("<table><tr><td>", 12) + "x", true },
        { "tables a style sheet nests", repeated("<div style='display:table'>", 12) + "x", true },
        { "z-indexes drawn one by one", repeated("<div style='position:relative;z-index:1'>x</div>", 40), true },
        // What costs the library far more than its bytes: each stays within the counts above.
        { "words inside tables four deep", repeated("<table><tr><td>", 4) + repeated("a b ", 1000), true },
        { "thousands of different words", "<p>" + differentWords(2100), true },
        { "rules every element matches", "<style>" + repeated("p{color:red}", 200) + "</style>" + repeated("<p>", 600),
            true },
        { "a site-wide style sheet of 300 rules on 300 elements", siteWidePage(), false },
        { "rules of many properties every element matches",
            "<style>" + repeated("p{border:1px solid red;background:#eee}", 70) + "</style>" + repeated("<p>ab", 40),
            true },
    };
    for (const auto& [name, page, refused] : cases) {
        auto document = PageDocument::create(page, "http://pages.test/", PageLimits {});
        EXPECT_EQ(!document, refused) << name;
        if (!document) {
            EXPECT_EQ(document.error().code, HtmlPageCheck::ERROR_PAGE_TOO_COMPLEX) << name;
            continue;
        }
        for (const auto& text : pageTextsDrawn(*document.value()))
            EXPECT_LE(text.size(), 1u) << name;
    }
}

// The library throws on some style sheets it cannot read: such a page is refused, and a page beside
// it is read as before.
TEST(HostilePageTest, aStyleSheetTheLibraryCannotReadRefusesThePage)
{
    for (const char* sheet : { "@media (,a){p{color:red}}", "@media (,){p{color:red}}" }) {
        auto document =
            PageDocument::create(std::string("<style>") + sheet + "</style><p>x", "http://pages.test/", PageLimits {});
        ASSERT_FALSE(document) << sheet;
        EXPECT_EQ(document.error().code, HtmlPageCheck::ERROR_PAGE_UNREADABLE) << sheet;
    }
    auto readable = PageDocument::create("<style>@media (max-width:600px){p{color:red}}</style><p>x",
        "http://pages.test/", PageLimits {});
    ASSERT_TRUE(readable);
    EXPECT_EQ(pageTextsDrawn(*readable.value()), std::vector<std::string> { "x" });
}

// A list that starts near the int's end numbers its items within the bound, and roman markers stay
// a few characters long.
TEST(HostilePageTest, listMarkersStayShortWhereverTheListStarts)
{
    for (const char* style : { "upper-roman", "decimal", "lower-alpha" }) {
        auto page = PageDocument::create(std::string("<ol start=2147483647 style='list-style-type:") + style + "'>"
                + repeated("<li>x", 50) + "</ol><ol reversed start=-2147483647>" + repeated("<li>y", 5) + "</ol>",
            "http://pages.test/", PageLimits {});
        ASSERT_TRUE(page) << style;
        auto texts = pageTextsDrawn(*page.value());
        ASSERT_FALSE(texts.empty()) << style;
        for (const auto& text : texts)
            EXPECT_LE(text.size(), 24u) << style << ": " << text.substr(0, 40);
    }
}

// The work the library does for a page's size: each different text measured once in each font,
// boxes laid out again for each pass of the tables around them, rules tried on every element.
TEST(HostilePageTest, theLibrarysWorkIsCountedAsItGrows)
{
    PageLimits limits;
    limits.measuredTexts = 8; // The blank is one of them.
    limits.laidOutBoxes = 300;
    limits.styleMatches = 60;
    limits.styleProperties = 30;
    struct Case {
        const char* name;
        std::string within;
        std::string beyond;
    };
    const Case cases[] = {
        { "different texts", "<p>" + repeated("a b c d e ", 20) + "<p>a b c", "<p>a b c d e f g h i" },
        { "texts in another font", "<p>a b c d e", "<p>a b c d e<b>a b c d e</b>" },
        { "boxes in tables", "<table><tr><td>" + repeated("a ", 40),
            repeated("<table><tr><td>", 2) + repeated("a ", 40) },
        { "rules on elements", "<style>p{color:red}b{color:red}</style>" + repeated("<p>", 25),
            "<style>p{color:red}b{color:red}</style>" + repeated("<p>", 30) },
        { "rules walking up from every element", "<style>p *{color:red}</style>" + repeated("<div>", 15) + "<p>",
            "<style>p *{color:red}</style>" + repeated("<div>", 30) + "<p>" },
        // A border is twelve properties to the library.
        { "properties rules set", "<style>p{border:0;color:red}</style><p><p>",
            "<style>p{border:0;color:red}</style><p><p><p>" },
        { "properties of rules that fit", // No <div> holds #b.
            "<style>.a{border:0}body #b{border:0}div #b{border:0}</style><p class='x a'><p id=b>" + repeated("<p>", 6),
            "<style>.a{border:0}body #b{border:0}div #b{border:0}</style><p class='x a'><p id=b>" + repeated("<p>", 6)
                + "<i class=a>" },
    };
    for (const auto& [name, within, beyond] : cases) {
        EXPECT_TRUE(PageDocument::create(within, "http://pages.test/", limits)) << name;
        auto refused = PageDocument::create(beyond, "http://pages.test/", limits);
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().code, HtmlPageCheck::ERROR_PAGE_TOO_COMPLEX) << name;
    }
    // Each selector of a list is tried on its own, and a blank or a comma between two selectors is no
    // combinator: three selectors tried on 34 elements (with html, head, style and body), none walking up.
    limits.styleMatches = 3 * 34;
    EXPECT_TRUE(
        PageDocument::create("<style>p , b,i{color:red}</style>" + repeated("<div>", 30), "http://x.test/", limits));
}

// The budgets as the client sets them: a page at each is shown, one just over it refused.
TEST(HostilePageTest, aPageAtEachBudgetIsShownAndOneOverItRefused)
{
    struct Case {
        const char* name;
        std::string at;
        std::string over;
    };
    const auto tenRules = "<style>" + repeated("p{color:red}", 10) + "</style>";
    const Case cases[] = {
        // 1000 different texts: the words and the blank.
        { "different texts measured", "<p>" + differentWords(999), "<p>" + differentWords(1000) },
        // 10,000 properties: ten on each paragraph.
        { "properties rules set", tenRules + repeated("<p>", 1000), tenRules + repeated("<p>", 1001) },
    };
    for (const auto& [name, at, over] : cases) {
        EXPECT_TRUE(PageDocument::create(at, "http://pages.test/", PageLimits {})) << name;
        auto refused = PageDocument::create(over, "http://pages.test/", PageLimits {});
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().code, HtmlPageCheck::ERROR_PAGE_TOO_COMPLEX) << name;
    }
}

TEST(HostilePageTest, blanksAndIdeographsCountAsTheBoxesTheLibraryMakes)
{
    PageLimits limits;
    limits.textPieces = 10;
    // A box per blank, per ideograph (U+4E00 to U+9FCC) and per run of anything else.
    EXPECT_TRUE(HtmlPageCheck::check("<p>ab  cd</p>\n \n<p>\xe4\xb8\xad\xe6\x96\x87x</p>", limits));
    EXPECT_FALSE(HtmlPageCheck::check("<p>ab  cd</p>\n \n<p>\xe4\xb8\xad\xe6\x96\x87x\xe5\xad\x97</p>", limits));
    // The parser drops the line break right after <pre>.
    EXPECT_FALSE(HtmlPageCheck::check("<pre>" + std::string(12, '\n') + "</pre>", limits));
    EXPECT_EQ(PageAttributes::integerOf(" \t+42px"), 42);
    EXPECT_EQ(PageAttributes::integerOf("-"), std::nullopt);
    EXPECT_EQ(PageAttributes::integerOf(std::string(400, '9')), 1'000'000'000);
}

// Rules are filed by what the last part of each selector asks of an element, and by what the part
// before it asks of an ancestor; one this reading does not follow may apply to any element.
TEST(HostilePageTest, styleRulesCountThePropertiesThatMayApplyToAnElement)
{
    struct Element {
        const char* tag;
        const char* id;
        const char* classes;
    };
    struct Case {
        const char* css;
        std::vector<Element> elements; // Each inside the one before; the last is counted.
        std::size_t properties;
    };
    const Case cases[] = {
        { "p{color:red}", { { "p", "", "" } }, 1 },
        { "p{color:red}", { { "div", "", "" } }, 0 },
        { "P , .A{margin:0}", { { "p", "", "x  a" } }, 8 }, // A margin is four properties.
        { "a > b.c#d:hover{border:0}", { { "a", "", "" }, { "b", "D", "c" } }, 12 },
        { "a > b.c#d:hover{border:0}", { { "a", "", "" }, { "b", "", "c" } }, 0 },
        { ".x .y p{padding:0}", { { "div", "", "y" }, { "p", "", "" } }, 4 },
        { ".x .y p{padding:0}", { { "div", "", "x" }, { "p", "", "" } }, 0 },
        { ".x .y p{padding:0}", { { "div", "", "y" }, { "div", "", "" }, { "p", "", "" } }, 4 },
        { "i + p{color:red} :hover p{color:red}", { { "p", "", "" } }, 2 }, // A sibling: no ancestor.
        { "/* i, b */ i{font:x; color:red}", { { "i", "", "" } }, 7 },
        { "/* i, b */ i{font:x; color:red}", { { "b", "", "" } }, 0 },
        { "p:not(.a){color:red} *{color:red} :hover{}", { { "div", "", "" } }, 3 },
        { "@media screen{p{color:red}}", { { "p", "", "" } }, 2 },
        { "my-tag{padding:0}", { { "my-tag", "", "" } }, 4 },
    };
    for (const auto& [css, elements, properties] : cases) {
        PageStyleRules rules;
        rules.add(css);
        std::size_t counted = 0, depth = 0;
        for (const auto& [tag, id, classes] : elements)
            counted = rules.enter(++depth, tag, id, classes);
        EXPECT_EQ(counted, properties) << css << " on " << elements.back().tag;
    }
    // The elements that follow a subtree leave its ancestors behind.
    PageStyleRules rules;
    rules.add(".x p{color:red}");
    EXPECT_EQ(rules.enter(1, "div", "", "x"), 0u);
    EXPECT_EQ(rules.enter(2, "p", "", ""), 1u);
    EXPECT_EQ(rules.enter(1, "div", "", ""), 0u);
    EXPECT_EQ(rules.enter(2, "p", "", ""), 0u);
    EXPECT_EQ(rules.selectors(), 1u);
    EXPECT_EQ(rules.levelsWalked(), 2u + 2u); // From each <p>, at depth 2.
}
