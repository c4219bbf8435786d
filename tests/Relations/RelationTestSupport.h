#pragma once

// The relation lists as the running program opens them: a signed-in member (uid 4242, token "t1")
// on a scripted network, the lists registered as at start-up, the profile, chat and mail pages
// stood in by recording screens, and an application frame that records sign-in detours.

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Custom/LoadMoreCell.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/DeviceInfo.h"
#include "Modal/InterceptProducts.h"
#include "Modal/UserInfo.h"
#include "Relations/RelationScreens.h"
#include "tests/Common/EmptyContentTestSupport.h"
#include "tests/Parent/FakePurchaseEngine.h"
#include "tests/Parent/SignedInScreensTest.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlEscaping.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::testing {

// A page a list opens: what it was asked for.
class OpenedScreen : public kit::ui::ViewController {
public:
    explicit OpenedScreen(ScreenRequest asked)
        : request(std::move(asked))
    {
    }
    ScreenRequest request;
};

class RelationScreensTest : public SignedInScreensTest {
protected:
    RelationScreensTest()
    {
        // Another edition on another channel: the lists name the client 11 all the same.
        ShareData::sharedInstance().deviceInfo()->clientID = 31;
        ShareData::sharedInstance().deviceInfo()->channelID = 7;
        registerRelationScreens(ScreenRegistry::shared());
        standIn({ "UserInfoViewController", "ChatViewController", "FocusMailReadController" }, opened);
    }

    // The members a table lists, top to bottom, by the nickname each row shows: these tests name
    // member n "<capital letter>n". Rows without such a name (the load-more row) are left out.
    std::vector<uint32_t> listedUids(const std::shared_ptr<kit::ui::TableView>& table)
    {
        std::vector<uint32_t> uids;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            EXPECT_FALSE(driver.scrollToRow(table, { 0, row }).isError());
            auto cell = table->cellForRowAtIndexPath({ 0, row });
            if (auto uid = cell ? nicknameNumber(cell) : std::nullopt)
                uids.push_back(*uid);
        }
        return uids;
    }

    // Whether the table ends in the load-more row, scrolled to as a finger would.
    bool endsInLoadMoreRow(const std::shared_ptr<kit::ui::TableView>& table)
    {
        int rows = table->numberOfRowsInSection(0);
        if (rows == 0 || driver.scrollToRow(table, { 0, rows - 1 }).isError())
            return false;
        return std::dynamic_pointer_cast<LoadMoreCell>(table->cellForRowAtIndexPath({ 0, rows - 1 })) != nullptr;
    }

    static std::optional<uint32_t> nicknameNumber(std::shared_ptr<kit::ui::View> cell)
    {
        auto all = kit::testing::UiDriver(std::move(cell)).findAll([](const kit::ui::View&) { return true; });
        for (const auto& view : all) {
            for (const auto& text : kit::testing::UiDriver::textsOf(*view)) {
                if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0]))
                    && std::all_of(text.begin() + 1, text.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                    return uint32_t(std::stoul(text.substr(1)));
            }
        }
        return std::nullopt;
    }

    std::vector<std::shared_ptr<OpenedScreen>> opened;
};

} // namespace zelmora::testing
