/*
 * Compares the whole condition text, first as a new object gives it and then with its fields set
 * to other values. Both are exact matches, so the order of the keys and the uneven spaces after
 * some commas count as well.
 */
#include "Search/SearchCondition.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

// Unset locations still come out at full width, as "00" and "0000", rather than as a bare 0.
TEST(SearchCondition, defaultTextKeepsTheServicesLayout)
{
    EXPECT_EQ(SearchCondition().generateSearchCondition(),
        R"({"sex":"m","min_age":18,"max_age":22,"min_height":160,"max_height":0,"income":0,"income_more_than":0,)"
        R"("avatar":1,"marriage":0,"education":30, "edu_more_than":0, "level":0, "industry":0, "astro":0,"animal":0,)"
        R"("bloodtype":0,"work_location":"00","work_sublocation":"0000","home_location":"00","home_sublocation":"0000",)"
        R"("children":0,"nation":0,"belief":0,"house":0,"car":0,"online":0,"company":0})");
}

TEST(SearchCondition, everyFieldLandsInItsSlot)
{
    SearchCondition condition;
    condition.sex = 2; // Anything but 0 searches women.
    condition.min_age = 25;
    condition.max_age = 30;
    condition.min_height = 150;
    condition.max_height = 175;
    condition.income = 4;
    condition.income_more_than = true;
    condition.avatar = false; // Never written: the text always asks for an avatar.
    condition.marriage = 1;
    condition.education = 40;
    condition.edu_more_than = true;
    condition.level = 2;
    condition.industry = 7;
    condition.astro = 3;
    condition.animal = 9;
    condition.bloodtype = 2;
    // Locations are quoted and filled up with zeros, to two digits here and to four for a
    // sublocation: 5 becomes "05" and 501 becomes "0501".
    condition.work_location = 5;
    condition.work_sublocation = 501;
    condition.home_location = 44;
    condition.home_sublocation = 4403;
    condition.children = 1;
    condition.nation = 6;
    condition.belief = 8;
    condition.house = 3;
    condition.car = 2;
    condition.online = true;
    condition.ques_love = 11; // Not part of the text.
    condition.tag = 12;
    // Written as the last key of the text, unlike the two fields above it.
    condition.company = 13;
    EXPECT_EQ(condition.generateSearchCondition(),
        R"({"sex":"f","min_age":25,"max_age":30,"min_height":150,"max_height":175,"income":4,"income_more_than":1,)"
        R"("avatar":1,"marriage":1,"education":40, "edu_more_than":1, "level":2, "industry":7, "astro":3,"animal":9,)"
        R"("bloodtype":2,"work_location":"05","work_sublocation":"0501","home_location":"44","home_sublocation":"4403",)"
        R"("children":1,"nation":6,"belief":8,"house":3,"car":2,"online":1,"company":13})");
}

} // namespace
} // namespace zelmora
