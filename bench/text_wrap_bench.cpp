// Where the client breaks texts into lines, against Pango on its own laying out the same texts
// with the same face and size at the widths the screens use: twenty texts (English, Chinese, mixed,
// emoji sequences and flags, combining marks, Arabic and Hebrew names, hyphenated words, addresses,
// no-break spaces, other scripts) at six widths, through the labels' measuring (TextMeasurer) and
// the bubbles' framesetter. Prints each layout whose lines differ from Pango's, and how many do.
// Run from a Release build: build-release/bench/text_wrap_bench.

#include "bench/support/BarePango.h"
#include "bench/support/Comparison.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/TextFramesetter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kit::ui::Font;

const char* const kTexts[] = {
    "喜欢hiking和photography。",
    "这是测试。我们明天见！",
    "Distance: 100\u00A0km away from you",
    "😀😁😂🤣😃😄😅😆😉😊😋😎😍😘🥰😗😙",
    "Looking for a well-educated, easy-going, family-oriented partner",
    "Room 1203, 88 Zhongshan Road/Xuhui District, Shanghai 200030",
    "Hello, nice to meet you! How was your weekend?",
    "我喜欢旅游、看电影和听音乐，周末经常去爬山。",
    "Family 👨‍👩‍👧‍👦 and flags 🇨🇳🇺🇸🇯🇵 together",
    "Zoe\u0308 Jose\u0301 cafe\u0301 nai\u0308ve re\u0301sume\u0301 fiance\u0301e",
    "محمد عبد الله and דוד כהן are friends",
    "http://www.example.com/path/to/some/really/long/page.html",
    "Supercalifragilisticexpialidocious antidisestablishmentarianism",
    "今天天气不错（我们一起去公园吧），好吗？",
    "I'm 28 years old, 165cm tall, living in Beijing 北京 since 2015.",
    "mother-in-law\u2019s self-contained twenty-first-century e-mail",
    "Tel: 010-12345678 / Mobile: 138-0013-8000",
    "\"Quoted text\" (with parentheses) [and brackets] {and braces}",
    "Привет, как дела? Γειά σου κόσμε, καλημέρα",
    "สวัสดีครับ नमस्ते दुनिया 안녕하세요 반갑습니다",
};

const double kWidths[] = { 90, 120, 150, 200, 240, 280 };
constexpr double kSize = 15;

std::vector<std::string> measuredLines(const std::string& text, double width)
{
    std::vector<std::string> lines;
    for (const auto& line : kit::ui::TextMeasurer::linesOfText(text, Font::systemFont(kSize), { width, 0 },
             kit::ui::LineBreakMode::WordWrap))
        lines.push_back(line.text);
    return lines;
}

std::vector<std::string> framedLines(const std::string& text, double width)
{
    kit::ui::AttributedString attributed;
    kit::ui::TextStyle style;
    style.font = Font::systemFont(kSize);
    attributed.append(text, style);
    kit::ui::TextFramesetter framesetter(attributed);
    auto frame = framesetter.createFrame({ 0, 0, width, 10000 });
    std::vector<std::string> lines;
    for (const auto& line : frame.lines()) {
        std::string piece;
        for (const auto& run : line.runs)
            piece += frame.text(run);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\n'))
            piece.pop_back();
        lines.push_back(piece);
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += (out.empty() ? "" : " | ") + line;
    return out;
}

} // namespace

int main()
{
    bench::BarePango pango;
    int layouts = 0, labelsDiffer = 0, bubblesDiffer = 0;
    for (const char* text : kTexts) {
        for (double width : kWidths) {
            ++layouts;
            pango.layOut(text, kSize, width);
            auto expected = pango.lines(text);
            auto label = measuredLines(text, width);
            auto bubble = framedLines(text, width);
            if (label != expected || bubble != expected)
                std::printf("width %3.0f  pango:  %s\n", width, joined(expected).c_str());
            if (label != expected) {
                ++labelsDiffer;
                std::printf("           label:  %s\n", joined(label).c_str());
            }
            if (bubble != expected) {
                ++bubblesDiffer;
                std::printf("           bubble: %s\n", joined(bubble).c_str());
            }
        }
    }
    std::printf("\n%d layouts: %d label layouts and %d bubble layouts break unlike Pango\n", layouts, labelsDiffer,
        bubblesDiffer);
    bench::printFigure("label layouts breaking unlike Pango", labelsDiffer, "of " + std::to_string(layouts), "0");
    bench::printFigure("bubble layouts breaking unlike Pango", bubblesDiffer, "of " + std::to_string(layouts), "0");
    return 0;
}
