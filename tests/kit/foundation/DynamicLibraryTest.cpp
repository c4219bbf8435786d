/*
 * Checks loading a shared library at run time and looking up functions in it, with glibc's
 * libc.so.6 as the library known to be there.
 */
#include "kit/foundation/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstddef>
#include <string>

TEST(DynamicLibraryTest, findsWhatTheLibraryHasAndListsWhatItLacks)
{
    auto library = kit::DynamicLibrary::open("libc.so.6", RTLD_LAZY | RTLD_LOCAL);
    ASSERT_FALSE(library.isError());
    std::size_t (*length)(const char*) = nullptr;
    void (*first)() = nullptr;
    void (*second)() = nullptr;
    // The pointer's type is taken on trust, so it must match the real signature of strlen.
    library.value().find(length, "strlen");
    library.value().find(first, "kit_no_such_function");
    library.value().find(second, "kit_nor_this_one");

    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    // Failed lookups are collected in call order, so one message can name them all.
    EXPECT_EQ(library.value().missing(), "kit_no_such_function, kit_nor_this_one");
}

TEST(DynamicLibraryTest, aLibraryThatCannotBeLoadedIsAnErrorNamingIt)
{
    auto library = kit::DynamicLibrary::open("libkit-no-such-library.so.9", RTLD_LAZY);

    ASSERT_TRUE(library.isError());
    EXPECT_NE(library.error().message.find("libkit-no-such-library.so.9"), std::string::npos);
}
