#include "kit/media/FontFaces.h"

#include "kit/foundation/Log.h"
#include "kit/media/ImageContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using kit::media::FaceStyle;
using kit::media::FontFaces;

namespace {

constexpr const char* SANS = "/liberation2/LiberationSans-Regular.ttf";
constexpr const char* CJK = "/wqy/wqy-microhei.ttc";
constexpr const char* EMOJI = "/noto/NotoColorEmoji.ttf";

std::string hex(char32_t codePoint)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

} // namespace

// The files are pinned: a machine that prefers other fonts for these characters measures the same.
TEST(FontFaces, everyCharacterComesFromItsPinnedFile)
{
    struct Case {
        char32_t codePoint;
        FaceStyle style;
        const char* file;
    };
    const Case cases[] = {
        { U'A', FaceStyle::Regular, SANS },
        { U'A', FaceStyle::Bold, "/liberation2/LiberationSans-Bold.ttf" },
        { U'A', FaceStyle::Italic, "/liberation2/LiberationSans-Italic.ttf" },
        { U'A', FaceStyle::BoldItalic, "/liberation2/LiberationSans-BoldItalic.ttf" },
        { U'é', FaceStyle::Regular, SANS },
        { U'…', FaceStyle::Regular, SANS },
        { U'♥', FaceStyle::Regular, SANS }, // The system face first, though the others have it too.
        { U'分', FaceStyle::Regular, CJK },
        { U'分', FaceStyle::Bold, CJK },
        { U'：', FaceStyle::Regular, CJK }, // Full-width punctuation.
        { U'한', FaceStyle::Italic, CJK },
        { U'★', FaceStyle::Regular, CJK },
        { U'😀', FaceStyle::Regular, EMOJI },
        { U'😀', FaceStyle::BoldItalic, EMOJI },
    };
    auto& faces = FontFaces::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.codePoint) + " style " + std::to_string(static_cast<int>(c.style)));
        auto glyph = faces.glyph(c.codePoint, c.style);
        ASSERT_TRUE(glyph.drawn());
        EXPECT_NE(glyph.index, 0);
        EXPECT_TRUE(faces.filePath(glyph.face).ends_with(c.file)) << faces.filePath(glyph.face);
        EXPECT_NE(faces.drawingFace(glyph.face, c.style), nullptr);
    }
}

// Each character advances by its own face's width, in ems of that face.
TEST(FontFaces, advancesComeFromTheFaceThatDrawsTheCharacter)
{
    struct Case {
        char32_t codePoint;
        FaceStyle style;
        double ems;
        bool drawn;
    };
    const Case cases[] = {
        { U'A', FaceStyle::Regular, 1366.0 / 2048, true },
        { U'A', FaceStyle::Bold, 1479.0 / 2048, true },
        { U' ', FaceStyle::Italic, 569.0 / 2048, true },
        { U'…', FaceStyle::Regular, 1, true },
        { U'分', FaceStyle::Bold, 1, true },
        { U'😀', FaceStyle::Regular, 2550.0 / 2048, true }, // A bitmap face: units per em from its header.
        { U'\t', FaceStyle::Regular, 0, false },
        { 0xFE0F, FaceStyle::Regular, 0, false }, // The emoji selector after "❤".
        { 0x200D, FaceStyle::Bold, 0, false },    // The joiner between emoji.
        { 0xFEFF, FaceStyle::Regular, 0, false },
        { 0x0378, FaceStyle::Regular, 1, false }, // Unassigned: no face has it.
        { 0x110000, FaceStyle::Regular, 1, false },
    };
    auto& faces = FontFaces::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.codePoint));
        for (int round = 0; round < 2; ++round) { // Found, then read from the table.
            auto glyph = faces.glyph(c.codePoint, c.style);
            EXPECT_DOUBLE_EQ(glyph.advance, c.ems);
            EXPECT_EQ(glyph.drawn(), c.drawn);
        }
    }
}

// The faces read their files a piece at a time: drawing glyphs from all over a CJK face would
// otherwise bring megabytes of its file into the process's memory.
TEST(FontFaces, measuringAndDrawingLeaveTheFontFilesUnmapped)
{
    using kit::ui::Font;
    for (const auto& font : { Font::systemFont(20), Font::boldSystemFont(20), Font::italicSystemFont(20) }) {
        kit::ui::ImageContext context({ 120, 30 }, false, 1);
        context.setFillColor(kit::ui::Color::rgb(0, 0, 0));
        context.drawText("A分钟😀", kit::ui::Point { 2, 2 }, font);
        std::shared_ptr<const kit::ui::Image> image = context.takeImage();
        EXPECT_TRUE(std::any_of(image->rgba().begin(), image->rgba().end(), [](auto byte) { return byte != 0; }));
    }
    std::ifstream file("/proc/self/maps");
    std::stringstream maps;
    maps << file.rdbuf();
    auto& faces = FontFaces::shared();
    for (std::uint8_t face = 0; face < kit::media::FaceGlyph::NO_FACE; ++face) {
        if (auto path = faces.filePath(face); !path.empty()) {
            EXPECT_EQ(maps.str().find(path), std::string::npos) << path;
        }
    }
}

TEST(FontFaces, aCharacterNoFaceHasIsLoggedOnce)
{
    auto& faces = FontFaces::shared();
    std::vector<std::string> warnings;
    kit::log::setSink([&](kit::log::Level level, std::string_view line) {
        if (level == kit::log::Level::Warning)
            warnings.emplace_back(line);
    });
    for (auto style : { FaceStyle::Regular, FaceStyle::Bold, FaceStyle::Italic, FaceStyle::BoldItalic }) {
        for (char32_t codePoint :
            { char32_t { 0x0379 }, char32_t { 0x10FFFD }, char32_t { 0x0379 }, char32_t { 0xFE0E } })
            faces.glyph(codePoint, style);
    }
    kit::log::resetSink();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("U+0379"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("U+10FFFD"), std::string::npos) << warnings[1];
}
