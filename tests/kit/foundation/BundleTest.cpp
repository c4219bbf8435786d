/*
 * Checks the main bundle: values read from its Info.json, and the lookup that turns a resource
 * name and an extension into a path in the resources folder.
 */
#include "kit/foundation/Bundle.h"

#include <gtest/gtest.h>

using kit::Bundle;

TEST(Bundle, versionAndIdentifierComeFromInfoJson)
{
    EXPECT_EQ(Bundle::main().identifier(), "com.zelmora.client");
    EXPECT_EQ(Bundle::main().version(), "3.2.0");
    EXPECT_EQ(Bundle::main().objectForInfoDictionaryKey("CFBundleVersion"), "3.2.0");
    // An unknown key gives a null value, not a failure.
    EXPECT_TRUE(Bundle::main().objectForInfoDictionaryKey("NoSuchKey").is_null());
}

TEST(Bundle, resourcesAreFoundAtTheTopOrInTheLanguageFolder)
{
    auto folder = Bundle::main().resourcesDirectory();
    EXPECT_EQ(Bundle::main().pathForResource("Info", "json"), folder / "Info.json");
    // An empty extension leaves the name as it stands, so both spellings reach one file.
    EXPECT_EQ(Bundle::main().pathForResource("Info.json", ""), folder / "Info.json");
    EXPECT_EQ(Bundle::main().pathForResource("Localizable", "strings"), folder / "en.lproj" / "Localizable.strings");
    EXPECT_FALSE(Bundle::main().pathForResource("Missing", "plist"));
    EXPECT_FALSE(Bundle::main().pathForResource("en", "lproj")); // A folder is no resource file.
}
