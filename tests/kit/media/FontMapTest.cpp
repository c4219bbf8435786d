#include "kit/media/FontMap.h"

#include "kit/foundation/Log.h"
#include "kit/media/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::media::TextLayout;
using kit::media::WrapMode;
using kit::ui::Font;

std::vector<std::string> familiesOf(const std::string& text, const Font& font)
{
    return TextLayout(text, font, 0, WrapMode::Word).faceFamilies();
}

} // namespace

// Faces are found by family, style and script: the system face first, then whichever of the
// chosen faces has the character, whatever else the machine has installed.
TEST(FontMap, eachScriptComesFromAFaceThatHasIt)
{
    struct Case {
        const char* text;
        Font font;
        std::vector<std::string> families;
    };
    const Case cases[] = {
        { "Age 25", Font::systemFont(15), { "Liberation Sans" } },
        { "Age 25", Font::boldSystemFont(15), { "Liberation Sans" } },
        { "Привет Γειά", Font::italicSystemFont(15), { "Liberation Sans" } },
        { "分钟：한국", Font::systemFont(15), { "WenQuanYi Micro Hei" } },
        { "分", Font::boldSystemFont(15), { "WenQuanYi Micro Hei" } }, // No bold face: emboldened.
        // Noto Sans has it too, but comes later among the fallback faces.
        { "25℃", Font::systemFont(15), { "Liberation Sans", "WenQuanYi Micro Hei" } },
        { "25℃", Font::italicSystemFont(15), { "Liberation Sans", "WenQuanYi Micro Hei" } },
        { "محمد", Font::systemFont(15), { "Noto Sans Arabic" } },
        { "דוד כהן", Font::systemFont(15), { "Liberation Sans" } }, // It has Hebrew.
        { "สวัสดี", Font::systemFont(15), { "Noto Sans Thai" } },
        { "नमस्ते", Font::systemFont(15), { "Noto Sans Devanagari" } },
        // Digits and spaces beside an emoji stay in the system face.
        { "1 😀 2", Font::systemFont(15), { "Liberation Sans", "Noto Color Emoji", "Liberation Sans" } },
        { "👨‍👩‍👧‍👦🇨🇳", Font::systemFont(15), { "Noto Color Emoji" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(familiesOf(c.text, c.font), c.families);
    }
}

TEST(FontMap, theSystemFaceSetsTheLineMetrics)
{
    auto metrics = kit::media::FontMap::shared().metrics(Font::systemFont(20));
    EXPECT_NEAR(metrics.ascent, 0.905 * 20, 0.01);
    EXPECT_NEAR(metrics.descent, 0.212 * 20, 0.01);
    EXPECT_DOUBLE_EQ(kit::media::FontMap::shared().metrics(Font::boldSystemFont(10)).lineHeight() * 2,
        kit::media::FontMap::shared().metrics(Font::boldSystemFont(20)).lineHeight());
}

TEST(FontMap, aCharacterNoFaceHasIsShownAsMissingAndLoggedOnce)
{
    std::vector<std::string> warnings;
    kit::log::setSink([&warnings](kit::log::Level level, std::string_view message) {
        if (level == kit::log::Level::Warning)
            warnings.emplace_back(message);
    });
    for (int i = 0; i < 3; ++i) {
        TextLayout layout("a\U000E01F0b\u0378", Font::systemFont(15), 0, WrapMode::Word);
        EXPECT_EQ(layout.missingCharacters(), "\u0378");
    }
    kit::log::resetSink();
    EXPECT_EQ(warnings, std::vector<std::string> { "text: no face has a glyph for U+0378" });
}
