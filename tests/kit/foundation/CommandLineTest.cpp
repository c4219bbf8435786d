/*
 * Checks how options and flags are pulled out of an argument list. Both calls edit the caller's
 * vector in place: what they recognise is removed and the rest keeps its order. takeOption can end
 * in an error, in no value or in a value, so isError() is asked before value().
 */
#include "kit/foundation/CommandLine.h"

#include <gtest/gtest.h>

using kit::CommandLine;

TEST(CommandLine, optionsAreTakenInBothFormsTheLastWinsAndTheRestKeepsItsOrder)
{
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> value;
        std::vector<std::string> rest;
    };
    // Only the exact name, alone or followed by "=", matches, so "--rooted" stays. The argument
    // after a bare "--root" is its value even when it looks like an option.
    const Case cases[] = {
        { { "--console", "--root", "/tmp/a", "--window" }, "/tmp/a", { "--console", "--window" } },
        { { "--root=/tmp/a", "x" }, "/tmp/a", { "x" } },
        { { "--root=a=b" }, "a=b", {} },
        { { "--root", "a", "--root=b" }, "b", {} },
        { { "--rooted", "a", "--root-dir=b" }, std::nullopt, { "--rooted", "a", "--root-dir=b" } },
        { { "--root", "--window" }, "--window", {} },
        { {}, std::nullopt, {} },
    };
    // A copy of each row, as takeOption edits the list.
    for (auto c : cases) {
        auto taken = CommandLine::takeOption(c.arguments, "--root");
        ASSERT_FALSE(taken.isError()) << taken.error().message;
        EXPECT_EQ(taken.value(), c.value);
        EXPECT_EQ(c.arguments, c.rest);
    }
}

// An empty value is refused in both forms: "--root ''" from an unset variable in a script used to
// pass as a value in one reader and fail in the other.
TEST(CommandLine, aMissingOrEmptyValueIsRefusedInBothForms)
{
    const std::vector<std::string> refused[] = { { "--root" }, { "--root=" }, { "--root", "" }, { "a", "--root" },
        { "--root", "a", "--root", "" } };
    for (auto arguments : refused) {
        auto original = arguments;
        auto taken = CommandLine::takeOption(arguments, "--root");
        ASSERT_TRUE(taken.isError());
        EXPECT_EQ(taken.error().message, "--root needs a value");
        // A refusal leaves the list untouched, even in the last row, where a good "--root a"
        // precedes the empty one.
        EXPECT_EQ(arguments, original);
    }
}

TEST(CommandLine, aFlagIsTakenWhereverAndHoweverOftenItStands)
{
    std::vector<std::string> arguments = { "--window", "--root", "a", "--window" };
    EXPECT_TRUE(CommandLine::takeFlag(arguments, "--window"));
    EXPECT_EQ(arguments, (std::vector<std::string> { "--root", "a" }));
    EXPECT_FALSE(CommandLine::takeFlag(arguments, "--window"));
}
