/*
 * Runs the scanner over small in-memory source trees and over the real checkout, and compares what
 * it reports with expected keys. The first test feeds snippets through one helper that adds the
 * files and scans them, and another that reduces the uses to form and text. The second checks the
 * matching rule alone against a fixed key set. The last joins both halves: each use found under
 * app must match a key from the .strings files under en.lproj, so it needs the real folders on
 * disk and fails early without them.
 */
#include "tests/resources/TextKeyScanner.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Localized.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace texts {

namespace {

// Both pointers are borrowed. The cases below fill them with string literals, which outlive each
// scan.
struct SourceFile {
    const char* path;
    const char* text;
};

// "Exact key", "Prefix trust_", "Pattern send_%d": what a use says, without where it is.
std::set<std::string> described(const std::set<KeyUse>& uses)
{
    // Being a set, this merges uses that differ just in file or line, so the cases check neither
    // positions nor how often a key occurs.
    std::set<std::string> texts;
    for (const auto& use : uses) {
        const char* form = use.form == KeyUse::Form::Exact ? "Exact "
            : use.form == KeyUse::Form::Prefix             ? "Prefix "
                                                           : "Pattern ";
        texts.insert(form + use.text);
    }
    return texts;
}

// All files go in before the single scan, because a key in one file may be a key only through a
// function or struct in another. The scanner is new on each call, so wrappers found in one case
// cannot affect the next.
std::set<KeyUse> scanned(const std::vector<SourceFile>& files)
{
    TextKeyScanner scanner;
    for (const auto& file : files)
        scanner.addFile(file.path, file.text);
    return scanner.scan();
}

// The checkout the tests run from: ctest points ZELMORA_RESOURCES at its resources folder.
fs::path checkout()
{
    // With the variable set to "/work/resources" this gives "/work". The value must have no
    // trailing slash, since parent_path of "/work/resources/" is "/work/resources". When it is
    // unset the result is an empty path, and the caller has to check for the folder it needs.
    const char* resources = std::getenv("ZELMORA_RESOURCES");
    return resources ? fs::path(resources).parent_path() : fs::path();
}

std::set<std::string> englishKeys(const fs::path& folder)
{
    // Keys of all tables end up in one set, so a key counts as defined whichever .strings file
    // holds it.
    std::set<std::string> keys;
    for (const auto& file : kit::FileManager::listRecursively(folder)) {
        if (file.extension() != ".strings")
            continue;
        auto bytes = kit::FileManager::readFile(file);
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a set. An unreadable file is reported, then parsed as empty text, so the
        // remaining files are still read.
        EXPECT_FALSE(bytes.isError()) << file;
        auto entries = kit::parseStrings(bytes.isError() ? std::string() : bytes.value());
        EXPECT_FALSE(entries.isError()) << file << ": " << entries.error().message;
        if (entries.isError())
            continue;
        for (const auto& entry : entries.value())
            keys.insert(entry.first);
    }
    return keys;
}

} // namespace

TEST(TextKeyScanner, followsAKeyToTheLookupWhicheverWayItGoes)
{
    struct Case {
        const char* name;
        std::vector<SourceFile> files;
        std::set<std::string> expected;
    };
    // The snippets sit in raw strings with the delimiter src, so quotes and parentheses inside
    // them need no escaping, even where a snippet holds a raw string of its own. Each expected set
    // is complete: "127" from the condition, "pic_one" from the picture column and "blind_text"
    // from a file that does not include A/A.h must all stay out, and any of them turning up fails
    // its case.
    const Case cases[] = {
        { "a literal, either branch of a choice but not its condition, a prefix and a format",
            { { "A/A.cpp", R"src(void f(int code) {
                    label->setText(kit::localized("plain_key"));
                    kit::localized(property == "127" ? "age_desc" : "cm_desc");
                    kit::localized("trust_" + name);
                    kit::localized(kit::format("send_mail_%d", code));
                    kit::localized(std::string("wrapped_key"));
                })src" } },
            { "Exact plain_key", "Exact age_desc", "Exact cm_desc", "Prefix trust_", "Pattern send_mail_%d",
                "Exact wrapped_key" } },
        { "a constant, an array, a member's initializer walked by a loop, a local assigned a built key",
            { { "A/A.cpp", R"src(constexpr const char* kFailure = "const_key";
                const char* const LABELS[] = { "label_0", "label_1" };
                A::A() : Base(1), m_titles { "title_0", "title_1" } { }
                void A::f(int tag, int cmd) {
                    kit::localized(kFailure);
                    kit::localized(LABELS[tag]);
                    for (const auto& key : m_titles)
                        titles.push_back(kit::localized(key));
                    std::string notice;
                    notice = "notice_" + std::to_string(cmd);
                    kit::localized(notice);
                })src" } },
            { "Exact const_key", "Exact label_0", "Exact label_1", "Exact title_0", "Exact title_1",
                "Prefix notice_" } },
        { "a function's parameter makes its callers' literals keys, through a second wrapper too",
            { { "A/A.cpp", R"src(void A::addLabel(const char* key, double y) { label->setText(kit::localized(key)); }
                void A::addTitledRow(double y, const char* titleKey) { addLabel(titleKey, y); }
                void A::build() {
                    addLabel("label_key", 10);
                    addTitledRow(20, "row_key");
                    auto make = [&](const char* title, double x) { button->setTitle(kit::localized(title)); };
                    make("lambda_key", 170);
                })src" } },
            { "Exact label_key", "Exact row_key", "Exact lambda_key" } },
        { "a function that answers keys", { { "A/A.cpp", R"src(std::string A::titleKeyForBox(int type) {
                    switch (type) {
                    case 1: return "box_inbox";
                    default: return kit::format("box_%d", type);
                    }
                }
                void A::show(int type) { setTitle(kit::localized(titleKeyForBox(type))); })src" } },
            { "Exact box_inbox", "Pattern box_%d" } },
        { "the key field of a table of structs, not its picture or its number",
            { { "A/Row.h", R"src(struct Row { int tag; const char* textKey; const char* picture; };)src" },
                { "A/A.cpp", R"src(#include "A/Row.h"
                    constexpr std::array<Row, 2> kRows { { { 1, "row_one", "pic_one" }, { kTwo, "row_two", "pic_two" } } };
                    const Row kOther = { 3, "row_three", "pic_three" };
                    void A::cell(const Row& row) { cell->setText(kit::localized(row.textKey)); })src" },
                { "A/B.cpp", R"src(#include "A/Row.h"
                    B::B() : A({ 4, "row_four", "pic_four" }) { }
                    const Pair kPairs[] = { { 5, "not_a_row", "pic" } };)src" } },
            { "Exact row_one", "Exact row_two", "Exact row_three", "Exact row_four" } },
        { "a function the caller cannot see is no wrapper; comments and dictionary keys are no keys",
            { { "A/A.h", R"src(class A { void addLabel(const char* key); };)src" }, { "A/A.cpp", R"src(#include "A/A.h"
                    void A::addLabel(const char* key) { kit::localized(key); })src" },
                { "A/Sees.cpp", R"src(#include "A/A.h"
                    void f(A& a) { a.addLabel("seen_key"); })src" },
                { "B/Blind.cpp", R"src(void g() { addLabel("blind_text"); })src" }, { "B/Other.cpp", R"src(void h() {
                    // kit::localized("commented_key");
                    /* kit::localized("blocked_key"); */
                    kit::localized(getStringValueForKey(row, "title", ""));
                    auto text = R"x(kit::localized("raw_key"))x";
                })src" } },
            { "Exact seen_key" } },
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, as all cases share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(described(scanned(c.files)), c.expected);
    }
}

TEST(TextKeyScanner, aUseIsDefinedByItsKeyItsPrefixOrItsFormat)
{
    // "send_mail_-111" lets %d stand for "-111", sign included. "box_%d_x" holds a real percent
    // sign, which the pattern "box_%%d_x" reaches because %% means one literal percent, while
    // "box_%@_y" fails on its ending. "trust_edu_more" is no valid prefix: the key must begin with
    // the text, not the text with the key.
    const std::set<std::string> keys = { "age_desc", "send_mail_-111", "trust_edu", "box_%d_x" };
    struct Case {
        KeyUse::Form form;
        const char* text;
        bool defined;
    };
    const Case cases[] = {
        { KeyUse::Form::Exact, "age_desc", true },
        { KeyUse::Form::Exact, "age", false },
        { KeyUse::Form::Prefix, "trust_", true },
        { KeyUse::Form::Prefix, "trust_edu_more", false },
        { KeyUse::Form::Pattern, "send_mail_%d", true },
        { KeyUse::Form::Pattern, "send_mail_%d_x", false },
        { KeyUse::Form::Pattern, "box_%@_y", false },
        { KeyUse::Form::Pattern, "box_%%d_x", true },
        { KeyUse::Form::Pattern, "age_%@", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // File and line are arbitrary here; the expected result depends on form and text alone.
        EXPECT_EQ(isDefined({ c.form, c.text, "A.cpp", 1 }, keys), c.defined);
    }
}

TEST(Texts, everyKeyTheCodeUsesHasItsEnglishText)
{
    const fs::path root = checkout();
    // Stops the test before listing a folder that does not exist.
    ASSERT_TRUE(fs::is_directory(root / "app")) << "ZELMORA_RESOURCES does not point into the checkout";
    TextKeyScanner scanner;
    for (const auto& path : kit::FileManager::listRecursively(root / "app")) {
        if (path.extension() != ".cpp" && path.extension() != ".h")
            continue;
        auto bytes = kit::FileManager::readFile(path);
        // A skipped source could hide keys or the wrappers that lead to them, so one unreadable
        // file ends the test.
        ASSERT_FALSE(bytes.isError()) << path;
        // The path is made relative to app to match how the sources write their includes, which
        // the scanner relies on to tell which files see each other.
        scanner.addFile(fs::relative(path, root / "app").string(), bytes.value());
    }
    const auto uses = scanner.scan();
    const auto keys = englishKeys(root / "resources" / "en.lproj");
    // Keys found through each way they travel: a table's field, a member's list, a lambda wrapper.
    for (const auto& known : { "Exact profile_gift", "Exact more_gift_today", "Exact square_group_next" })
        EXPECT_TRUE(described(uses).contains(known)) << known;
    // This loop would pass with no uses at all, hence the known keys looked for first. A prefix or
    // pattern needs just one matching key, so passing does not prove that each key built at run
    // time has a text.
    for (const auto& use : uses) {
        EXPECT_TRUE(isDefined(use, keys))
            << "app/" << use.file << ":" << use.line << ": no English text for \"" << use.text << "\"";
    }
}

} // namespace texts
