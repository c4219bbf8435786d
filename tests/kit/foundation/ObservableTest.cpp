/*
 * Checks a value that tells its observers the old and new value when it really changes. observe()
 * returns a token, and the observer lasts as long as that token does. Observers belong to one
 * object and aren't carried along by copying or assignment.
 */
#include "kit/foundation/Observable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Changes = std::vector<std::pair<bool, bool>>;

TEST(Observable, tellsEachRealChangeWithOldAndNewValueUntilTheTokenGoes)
{
    kit::Observable<bool> greeted = false;
    Changes changes;
    auto token = greeted.observe([&](bool before, bool after) { changes.emplace_back(before, after); });
    greeted = false; // No change, no report.
    greeted = true;
    greeted = true;
    EXPECT_EQ(changes, (Changes { { false, true } }));
    token.reset();
    greeted = false;
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(greeted.observerCount(), 0u);
}

TEST(Observable, observersStayWithTheirObjectWhenItIsCopiedOrAssigned)
{
    kit::Observable<bool> shown = false;
    int heard = 0;
    auto token = shown.observe([&](bool, bool) { ++heard; });
    // The copy takes the value but starts without observers, so changing it is not heard by the
    // original's observer.
    kit::Observable<bool> copy = shown;
    copy = true;
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(copy.observerCount(), 0u);
    shown = copy; // The copy's value reaches the observed one, which reports it.
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(shown);
}

TEST(Observable, anObserverMayRemoveAnotherWhileTold)
{
    kit::Observable<int> value = 0;
    // Declared before the first observer, which captures it, and filled in only after that
    // observer is registered.
    std::optional<kit::Observable<int>::Token> second;
    std::vector<std::string> calls;
    auto first = value.observe([&](int, int) {
        calls.push_back("first");
        // Destroys the held token in the middle of a report; the second observer must then be
        // skipped in that same round.
        second.reset();
    });
    second = value.observe([&](int, int) { calls.push_back("second"); });
    value = 1;
    EXPECT_EQ(calls, (std::vector<std::string> { "first" }));
}

TEST(Observable, aTokenOutlivingItsValueIsHarmless)
{
    kit::Observable<bool>::Token token;
    {
        kit::Observable<bool> gone;
        token = gone.observe([](bool, bool) {});
        EXPECT_TRUE(token.isActive());
    }
    // The token has to learn that its value is gone, so the reset below has nothing left to
    // unregister.
    EXPECT_FALSE(token.isActive());
    token.reset();
}

} // namespace
