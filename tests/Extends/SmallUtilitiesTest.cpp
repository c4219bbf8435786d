/*
 * Checks two small text helpers against tables of cases: colours read from a text, and the letter
 * under which a Chinese character is indexed. The last test feeds the letter helper with the first
 * UTF-16 unit of real names, as an index of provinces would.
 */
#include "Extends/HanziInitialLetter.h"
#include "Extends/Zelmora_Color.h"
#include "kit/foundation/Text.h"

#include <gtest/gtest.h>

using namespace zelmora;

TEST(Zelmora_Color, colourTextsOfNineAndSixCharacters)
{
    struct Case {
        const char* name;
        std::optional<kit::ui::Color> expected;
    };
    const kit::ui::Color red = kit::ui::Color::rgb(1, 0, 0);
    // Six characters are three hex pairs, so 0A8033 gives 10, 128 and 51; nine are three decimal
    // triples, so 010128255 gives 10, 128 and 255. Length is counted in characters: the Chinese
    // row has 18 bytes in UTF-8 and still passes as six.
    const Case cases[] = {
        { "FF0000", red },
        { "255000000", red },
        { "ff0000", kit::ui::Color::rgb(0, 0, 0) }, // Lower-case hex letters count as 0.
        { "0A8033", kit::ui::Color::rgb(10 / 255.0, 128 / 255.0, 51 / 255.0) },
        { "010128255", kit::ui::Color::rgb(10 / 255.0, 128 / 255.0, 1) },
        { "GZ0000", kit::ui::Color::rgb(0, 0, 0) },
        { "FF00000", std::nullopt },
        { "", std::nullopt },
        { "红色红色红色", kit::ui::Color::rgb(0, 0, 0) }, // Six characters, none a digit.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Zelmora_Color::getColorWithName(c.name), c.expected);
    }
}

TEST(HanziInitialLetter, tableLettersAndCharactersOutsideTheTable)
{
    struct Case {
        char16_t character;
        char expected;
    };
    const Case cases[] = {
        { u'\u4E00', 'y' }, { u'\u4E01', 'd' }, { u'\u4E2D', 'z' }, { u'\u4EAC', 'j' }, { u'\u5317', 'b' },
        { u'\u5E7F', 'g' }, { u'\u91CD', 'z' }, { u'\u9FA5', 'y' }, // The last entry of the table.
        { u'A', 'A' }, { u'7', '7' },
        { u'\u9FA6', static_cast<char>(0xA6) }, // Past the table: the low 8 bits.
        { u'\u4DFF', static_cast<char>(0xFF) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.character));
        EXPECT_EQ(hanziInitialLetter(c.character), c.expected);
    }
}

TEST(HanziInitialLetter, provinceNamesIndexByTheirFirstCharacter)
{
    std::string index;
    for (const char* name : { "北京", "上海", "广东", "四川", "重庆", "Overseas" })
        index += hanziInitialLetter(kit::text::utf16UnitAt(name, 0).value());
    // The table holds one letter per character, so 重庆 files under z, whatever the reading of the
    // whole name.
    EXPECT_EQ(index, "bsgszO");
}
