#include "kit/foundation/Archive.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Value.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

using kit::Archive;
using kit::Value;

namespace {

struct ArchiveTest : ::testing::Test {
    kit::testing::PlatformReset platform;
    std::filesystem::path file = kit::Paths::documents() / "zmlogin.dat";
};

} // namespace

TEST_F(ArchiveTest, valuesRoundTripWithOrderAndTypesKept)
{
    const char* documents[] = {
        R"({"rempwd":"1","autologin":"0","zeta":1,"alpha":2})", // Insertion order, not sorted.
        R"([1,1.5,"1",true,false,[],{}])",                    // Numbers and texts stay apart.
        R"({"nested":{"list":["\u4e2d\u6587 \ud83d\ude00",{"deep":-7}]}})",
        R"("a lone text")",
        R"(9007199254740993)",
    };
    for (const char* json : documents) {
        SCOPED_TRACE(json);
        Value value = *kit::parseJson(json);
        ASSERT_FALSE(Archive::write(file, value).isError());
        auto back = Archive::read(file);
        ASSERT_TRUE(back);
        EXPECT_EQ(kit::toJsonText(*back), kit::toJsonText(value));
    }
}

TEST_F(ArchiveTest, aFileThatDoesNotParseReadsAsAbsent)
{
    const std::string contents[] = { "", "{\"rempwd\":", "not json", std::string("\0\x01\xff", 3), "{} trailing" };
    for (const auto& bytes : contents) {
        SCOPED_TRACE(bytes);
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(file, bytes).isError());
        EXPECT_FALSE(Archive::read(file));
    }
    EXPECT_FALSE(Archive::read(file.parent_path() / "missing.dat"));
    EXPECT_FALSE(Archive::read(file.parent_path())); // A folder is no archive either.
}

// The nulls of a damaged file once came back with the document, and every write of it after that
// was refused: its owner could never save a change again.
TEST_F(ArchiveTest, nullsInAFileAreDroppedSoTheDocumentCanBeWrittenBack)
{
    ASSERT_FALSE(
        kit::FileManager::writeFileAtomically(file, R"({"z":null,"b":[null,1,{"c":null,"d":2}],"a":"1"})").isError());
    auto document = Archive::read(file);
    ASSERT_TRUE(document);
    EXPECT_EQ(*document, Value::parse(R"({"b":[1,{"d":2}],"a":"1"})"));
    (*document)["a"] = "2";
    EXPECT_FALSE(Archive::write(file, *document).isError());

    ASSERT_FALSE(kit::FileManager::writeFileAtomically(file, "null").isError());
    EXPECT_FALSE(Archive::read(file)); // Nothing but a null is no document.
}

TEST_F(ArchiveTest, aTreeHoldingANullFailsAndKeepsTheOldFile)
{
    Value old = { { "autologin", "1" } };
    ASSERT_FALSE(Archive::write(file, old).isError());

    const char* trees[] = { "null", R"({"autologin":null})", R"({"a":[1,{"b":[null]}]})", R"([1,2,null])" };
    for (const char* json : trees) {
        SCOPED_TRACE(json);
        EXPECT_TRUE(Archive::write(file, *kit::parseJson(json)).isError());
        EXPECT_EQ(Archive::read(file), old);
    }
    EXPECT_EQ(kit::FileManager::listRecursively(file.parent_path()).size(), 1u); // No temporary left.
}

TEST_F(ArchiveTest, nullWalkersKeepTheirOwnStackOnDeepTrees)
{
    // Built by moving, as a copy would recurse; far deeper than any thread's stack would allow a
    // walker that recursed once per level.
    Value deep = Value::array({ 1, nullptr });
    for (int level = 0; level < 200'000; ++level) {
        Value outer = Value::object();
        outer["inner"] = std::move(deep);
        deep = std::move(outer);
    }
    EXPECT_TRUE(Archive::containsNull(deep));
    EXPECT_EQ(Archive::removeNulls(deep), 1u);
    EXPECT_FALSE(Archive::containsNull(deep));
}

TEST_F(ArchiveTest, removeNullsDropsMembersAndElementsAndKeepsOrder)
{
    Value tree = *kit::parseJson(R"({"z":null,"b":[null,1,{"c":null,"d":2},null],"a":3,"e":null})");
    EXPECT_EQ(Archive::removeNulls(tree), 5u);
    EXPECT_EQ(kit::toJsonText(tree), R"({"b":[1,{"d":2}],"a":3})");
    EXPECT_EQ(Archive::removeNulls(tree), 0u);
}
