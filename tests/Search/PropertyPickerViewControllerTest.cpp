/*
 * Drives the property picker through its wheels and toolbar and checks which codes it offers and
 * what it reports to its delegate. A test fills the columns for a tag, turns a wheel as a user
 * would, and reads the last report from the owner. The tags cover single lists, lowest/highest
 * ranges and province/city pairs, where a turn of one wheel can rebuild or move the other. Two
 * tests fill the columns directly instead, to reach combinations in which the second column isn't
 * narrowed by the first.
 */
#include "Search/PropertyPickerViewController.h"

#include "Common/ShareData.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/TimeZone.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Label.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/Toolbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {
namespace {

// Writes values and closing into one list, so a test can check their order as well as their
// content. A report reads like "25/30@127": first value, second value, tag.
class PickerOwner : public PropertyPickerDelegate {
public:
    void didSelectValue(const std::string& first, const std::string& second, int tag) override
    {
        heard.push_back(first + "/" + second + "@" + std::to_string(tag));
    }
    void didCloseByUser() override { heard.push_back("closed"); }
    std::vector<std::string> heard;
};

class PropertyPickerTest : public ::testing::Test {
protected:
    PropertyPickerTest()
    {
        EXPECT_TRUE(kit::TimeZone::setProcessZone("Asia/Shanghai"));
        ShareData::resetSharedInstance();
        picker->setDelegate(owner);
        // The picker was already created as a member, but its view is first asked for here, after
        // the zone, the shared data and the delegate are in place.
        picker->view();
    }
    ~PropertyPickerTest() override { kit::TimeZone::resetProcessZone(); }

    // `second` stays optional because leaving it out differs from passing a value: for tag 160 it
    // changes which years are listed.
    void setup(int tag, bool unlimited, const std::string& first = {}, std::optional<std::string> second = {})
    {
        picker->quickSetupDataSource(tag, unlimited, first, second);
    }

    std::shared_ptr<kit::ui::PickerView> wheels() const
    {
        return kit::testing::UiDriver(picker->view()).findByType<kit::ui::PickerView>();
    }
    std::shared_ptr<kit::ui::Toolbar> toolbar() const
    {
        return kit::testing::UiDriver(picker->view()).findByType<kit::ui::Toolbar>();
    }
    // The title over the wheels.
    std::string title() const { return kit::testing::UiDriver(toolbar()).findByType<kit::ui::Label>()->text(); }

    std::vector<std::string> column(int component) const
    {
        return component == 0 ? picker->firstArray() : picker->secondArray();
    }
    std::string selected(int component) const
    {
        // Wheel rows are indexes into the codes of the same column. A row outside them gives
        // "(none)", so a wheel and a column that disagree show up as a failed comparison.
        int row = wheels()->selectedRowInComponent(component);
        const auto& codes = column(component);
        return row >= 0 && size_t(row) < codes.size() ? codes[size_t(row)] : "(none)";
    }
    // Turns a wheel to the row of `code`, as a finger would.
    void turn(int component, const std::string& code)
    {
        // column() returns a copy, so the begin and end used below must come from this one call.
        const auto codes = column(component);
        auto found = std::find(codes.begin(), codes.end(), code);
        // A failed ASSERT leaves only this helper; the calling test carries on with the wheel
        // unturned.
        ASSERT_NE(found, codes.end()) << code;
        wheels()->pickRowByUser(int(found - codes.begin()), component);
    }
    // 1 January 2027, a Friday: its week still belongs to 2026.
    void setNowToNewYear()
    {
        // The half hour past midnight is in the Shanghai zone set by the constructor; in UTC it is
        // still 16:30 on 31 December 2026. Reading the year in the wrong zone would therefore give
        // 2026.
        platform.clock->setWall(kit::TimeZone::process().date({ 2027, 1, 1, 0, 30, 0 })->timeIntervalSince1970());
    }
    std::string lastReport() const { return owner->heard.empty() ? "(none)" : owner->heard.back(); }

    static std::vector<std::string> citiesOf(const char* province)
    {
        std::vector<std::string> codes;
        // A city belongs to a province when its code starts with the province's code, as 1105 does
        // with 11. Sorting as text gives the order the city column is expected to have, so front()
        // is the city a rebuilt column starts on.
        for (const auto& [code, text] : ShareData::sharedInstance().userDictionary()->at("101").items()) {
            if (code.rfind(province, 0) == 0)
                codes.push_back(code);
        }
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    // Members are built in this order and destroyed in reverse, so the platform reset comes before
    // the picker and outlives it.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<PickerOwner> owner = std::make_shared<PickerOwner>();
    std::shared_ptr<PropertyPickerViewController> picker = PropertyPickerViewController::create();
};

TEST_F(PropertyPickerTest, valueListsByTag)
{
    struct Case {
        int tag;
        bool unlimited;
        std::optional<std::string> second;
        std::vector<std::string> head; // The first codes of the first column.
        std::string last;
        size_t size;
        std::string firstTitle;
    };
    // For tag 160 the years start ten above `second`: "1990" gives 2000 to 2027, which is 28 rows.
    // Without it they run from 10 to 2027, 2018 rows sorted as text, so "999" comes last. Tag 112
    // has 130 to 260 plus the unlimited row, 132 in all.
    const Case cases[] = {
        { 113, false, {}, { "100", "101" }, "99", 101, "100 Kg" }, // Sorted as text.
        { 112, true, {}, { "0", "130", "131" }, "260", 132, kit::localized("unlimited_desc") },
        { 104, false, {}, { "10", "20", "25" }, "60", 7, "Middle school" },
        { 160, false, "1990", { "2000", "2001" }, "2027", 28, "2000" }, // The calendar year, not the week's.
        { 160, false, {}, { "10", "100", "1000" }, "999", 2018, "10" },
        { 999, true, {}, { "0" }, "0", 1, kit::localized("unlimited_desc") }, // No dictionary.
    };
    // The clock must be set before setup(), since the last year offered depends on it.
    setNowToNewYear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        setup(c.tag, c.unlimited, "", c.second);
        const auto& codes = picker->firstArray();
        ASSERT_EQ(codes.size(), c.size);
        EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + long(c.head.size())), c.head);
        EXPECT_EQ(codes.back(), c.last);
        EXPECT_EQ(wheels()->numberOfComponents(), 1);
        EXPECT_EQ(wheels()->titleForRow(0, 0), c.firstTitle);
    }
    EXPECT_TRUE(owner->heard.empty()); // Setting up tells the owner nothing.
}

TEST_F(PropertyPickerTest, titleNamesTheProperty)
{
    setup(104, false, "40");
    EXPECT_EQ(title(), kit::localized("picker") + "Education");
    EXPECT_EQ(selected(0), "40");
    // The same picker is set up again for a tag without a dictionary, so rows and title left from
    // tag 104 would show here.
    setup(999, false);
    EXPECT_EQ(title(), kit::localized("picker"));
    EXPECT_TRUE(picker->firstArray().empty());
    EXPECT_EQ(wheels()->numberOfRowsInComponent(0), 0); // Not the education rows any more.
}

TEST_F(PropertyPickerTest, rangesKeepTheHighestAboveTheLowest)
{
    setup(127, true, "0", "0");
    EXPECT_EQ(column(0).front(), "0");
    EXPECT_EQ(column(0)[1], "18");
    EXPECT_EQ(column(1).size(), 82u); // "0", then 18 to 98.
    EXPECT_EQ(column(1)[1], "18");
    EXPECT_EQ(column(1).back(), "98");

    setup(127, true, "20", "30");
    turn(0, "25"); // 30 is still offered: it stays.
    EXPECT_EQ(selected(1), "30");
    EXPECT_EQ(lastReport(), "25/30@127");
    turn(0, "40"); // 30 is gone: the first row, here unlimited.
    EXPECT_EQ(column(1)[1], "40");
    EXPECT_EQ(selected(1), "0");
    EXPECT_EQ(lastReport(), "40/0@127");
    turn(1, "0"); // Unlimited is never raised to the lowest.
    EXPECT_EQ(lastReport(), "40/0@127");

    // Without the unlimited row the rebuilt column starts at the new lowest, so a highest that is
    // gone becomes 40 rather than "0".
    setup(127, false, "20", "30");
    turn(0, "40");
    EXPECT_EQ(selected(1), "40");
    EXPECT_EQ(lastReport(), "40/40@127");

    // The highest column is already cut to the chosen lowest at setup, before any wheel is turned.
    setup(129, false, "170", "180");
    EXPECT_EQ(column(1).front(), "170");
    EXPECT_EQ(column(1).back(), "259");
    EXPECT_EQ(selected(1), "180");
}

// With the full highest column (no rebuild), a highest below the lowest pulls the lowest down.
TEST_F(PropertyPickerTest, highestBelowLowestTurnsTheLowestWheel)
{
    PropertyPickerViewController::Codes heights;
    // Every height has three digits, so sorting as text and as numbers gives the same rows.
    for (int height = 130; height <= 260; ++height)
        heights.emplace(std::to_string(height), std::to_string(height));
    picker->setupPickerDatasource(heights, heights, false, 129);
    // Filling the columns directly leaves these steps to the test: reload the wheels so they have
    // the new rows, select among them, then ask for the report that a user's turn would bring.
    wheels()->reloadAllComponents();
    picker->setCurrentSelect("170", "180");
    picker->pickerValueChanged();
    EXPECT_EQ(lastReport(), "170/180@129");

    // The wheel that was turned wins: picking 150 as the highest lowers the lowest from 170 to
    // 150. When no wheel was turned, as in the last step of this test, the highest is raised
    // instead.
    turn(1, "150");
    EXPECT_EQ(selected(0), "150");
    EXPECT_EQ(lastReport(), "150/150@129");

    picker->setCurrentSelect("170", "150"); // Reported raised even when the wheels disagree.
    picker->pickerValueChanged();
    EXPECT_EQ(lastReport(), "170/170@129");
}

TEST_F(PropertyPickerTest, placesListTheCitiesOfTheChosenProvince)
{
    setup(100, true, "11", "1105");
    EXPECT_EQ(column(0).size(), 36u); // "0" and 35 provinces.
    auto cities = citiesOf("11");
    cities.insert(cities.begin(), "0");
    EXPECT_EQ(column(1), cities);
    EXPECT_EQ(selected(1), "1105");

    turn(0, "12");
    cities = citiesOf("12");
    cities.insert(cities.begin(), "0");
    EXPECT_EQ(column(1), cities);
    EXPECT_EQ(selected(1), "0");
    EXPECT_EQ(lastReport(), "12/0@100");

    // With no unlimited row to fall back on, the new province starts on its first city.
    setup(136, false, "11", "1105");
    turn(0, "12");
    EXPECT_EQ(lastReport(), "12/" + citiesOf("12").front() + "@136");

    setup(102, true, "0", "0"); // The unlimited province has no cities.
    EXPECT_EQ(column(1), std::vector<std::string> { "0" });
}

TEST_F(PropertyPickerTest, aForeignCityIsNeverReported)
{
    setup(185, false, "11", "1201"); // Not a city of 11: its column's first row.
    EXPECT_EQ(selected(0), "11");
    EXPECT_EQ(selected(1), citiesOf("11").front());

    PropertyPickerViewController::Codes provinces { { "11", "A" }, { "12", "B" } };
    PropertyPickerViewController::Codes cities { { "1101", "a" }, { "1201", "b" }, { "1202", "c" } };
    picker->setupPickerDatasource(provinces, cities, true, 100); // Every city in the second column.
    wheels()->reloadAllComponents();
    // 1202 belongs to 12, not 11. The report puts 1101 in its place, the first city of 11, and not
    // the unlimited row, although this column has one.
    picker->setCurrentSelect("11", "1202");
    picker->pickerValueChanged();
    EXPECT_EQ(lastReport(), "11/1101@100");

    turn(1, "1201"); // A city turns the province wheel to its province.
    EXPECT_EQ(selected(0), "12");
    EXPECT_EQ(lastReport(), "12/1201@100");

    picker->setupPickerDatasource(provinces, PropertyPickerViewController::Codes(), true, 100);
    wheels()->reloadAllComponents();
    picker->setCurrentSelect("12", "0");
    turn(1, "0"); // Only the unlimited row: the province wheel goes back to its first row.
    EXPECT_EQ(selected(0), "0");
    EXPECT_EQ(lastReport(), "0/0@100");
}

TEST_F(PropertyPickerTest, doneReportsThenCloses)
{
    setup(104, true, "30");
    ASSERT_TRUE(owner->heard.empty());
    auto done = toolbar()->items().back();
    ASSERT_EQ(done->title(), kit::localized("myphoto_rightBarButtonItem_done"));
    done->performAction();
    // The value must come before "closed", so the owner has the choice when it hears of the
    // closing. With one wheel the second value is reported here as "0".
    EXPECT_EQ(owner->heard, (std::vector<std::string> { "30/0@104", "closed" }));
    // Cancelling after done must not report a second closing.
    picker->toggleCancel();
    EXPECT_EQ(owner->heard.size(), 2u);
}

} // namespace
} // namespace zelmora
