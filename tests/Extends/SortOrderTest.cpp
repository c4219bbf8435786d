/*
 * Checks the two comparison functions used to order member lists, and the helper that collects one
 * method's answer from each element. The sorting tests share uidsSortedBy, which reduces a sorted
 * list to its uids so that the order can be compared at a glance.
 */
#include "Extends/NSArray+PerformSelector.h"
#include "Extends/NSDictionary+dicCompare.h"
#include "Extends/NSDictionary+dicCompareOnline.h"

#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace zelmora;

namespace {

std::vector<std::string> uidsSortedBy(const char* json, ComparisonResult (*compare)(const kit::Value&, const kit::Value&))
{
    auto members = kit::parseJson(json).value();
    std::vector<kit::Value> list(members.begin(), members.end());
    // Only OrderedAscending means "a goes before b"; the other results count as not less. The
    // stable sort then leaves equal members in their input order, which the expected lists rely
    // on.
    std::stable_sort(list.begin(), list.end(), [&](const kit::Value& a, const kit::Value& b) {
        return compare(a, b) == ComparisonResult::OrderedAscending;
    });
    std::vector<std::string> uids;
    for (const auto& member : list)
        uids.push_back(member["uid"].get<std::string>());
    return uids;
}

} // namespace

TEST(SortOrders, distanceNearestFirstWithMissingDistancesTogetherAtTheFront)
{
    auto uids = uidsSortedBy(
        R"([{"uid":"a","dis":"3.5"},{"uid":"b"},{"uid":"c","dis":0.4},{"uid":"d","dis":null},{"uid":"e","dis":"12"}])",
        dicCompare);
    // "12" comes after "3.5", so texts are compared as numbers; b and d tie and keep their order.
    EXPECT_EQ(uids, (std::vector<std::string> { "b", "d", "c", "a", "e" }));
}

TEST(SortOrders, onlineFromLargerFirstAndUnreadableCountsAsZero)
{
    auto uids = uidsSortedBy(R"([{"uid":"a","m":1},{"uid":"b","m":"2"},{"uid":"c"},{"uid":"d","m":[3]},{"uid":"e","m":2}])",
        dicCompareFrom);
    EXPECT_EQ(uids, (std::vector<std::string> { "b", "e", "a", "c", "d" }));
}

TEST(ArrayByPerformingSelector, collectsEachElementsAnswerInOrder)
{
    struct Screen {
        std::string title;
        std::string titleText() const { return title; }
    };
    // The null entry adds nothing to the result, not even an empty text.
    std::vector<std::shared_ptr<Screen>> screens { std::make_shared<Screen>(Screen { "mail" }), nullptr,
        std::make_shared<Screen>(Screen { "chat" }) };
    EXPECT_EQ(arrayByPerformingSelector(screens, &Screen::titleText), (std::vector<std::string> { "mail", "chat" }));

    std::vector<Screen> values { { "a" }, { "b" } };
    EXPECT_EQ(arrayByPerformingSelector(values, &Screen::titleText), (std::vector<std::string> { "a", "b" }));
}
