#pragma once

// The search screens as the tab bar and the search tab open them: a signed-in member (uid 4242,
// "m", token "t1") on a scripted network, the search screens registered as at start-up, result
// lists and the profile page stood in by recording screens, a greeting sender that records what
// it was asked to send, and an application frame that records sign-in detours.

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/FateSender.h"
#include "Handoff/PurchaseEngine.h"
#include "Handoff/ScreenRegistry.h"
#include "Handoff/SearchResultScreen.h"
#include "Modal/UserInfo.h"
#include "Search/SearchScreens.h"
#include "tests/Common/EmptyContentTestSupport.h"
#include "tests/Parent/FakePurchaseEngine.h"
#include "tests/Parent/SignedInScreensTest.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/UsageStatistics.h"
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

#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

// A result list, a profile page or the overlay's stand-in: what it was opened as and told.
class RecordingScreen : public kit::ui::ViewController, public SearchResultScreen {
public:
    explicit RecordingScreen(ScreenRequest asked)
        : request(std::move(asked))
    {
    }
    void searchHotWordId(const std::string& id, const std::string& text) override { calls.push_back("hot " + id + " " + text); }
    void searchKeyWord(const std::string& text) override { calls.push_back("keyword " + text); }
    void searchWithSearchType(int type) override { calls.push_back("type " + std::to_string(type)); }

    ScreenRequest request;
    std::vector<std::string> calls;
};

class RecordingSender : public FateSender {
public:
    explicit RecordingSender(Settings started)
        : settings(std::move(started))
    {
    }
    std::shared_ptr<kit::ui::View> senderView() override { return m_view; }
    Settings settings;

private:
    std::shared_ptr<kit::ui::View> m_view = kit::ui::View::create();
};

// Whether a member list ends in the row offering more members, as the member would find it on
// scrolling to the bottom.
inline bool endsInLoadMore(kit::ui::TableView& table)
{
    int rows = table.numberOfRowsInSection(0);
    auto source = table.dataSource();
    auto last = rows > 0 && source ? source->cellForRowAtIndexPath(table, { 0, rows - 1 }) : nullptr;
    return last && kit::testing::UiDriver(last).findByText(kit::localized("more_value"));
}

class SearchScreensTest : public SignedInScreensTest {
protected:
    SearchScreensTest()
    {
        kit::UserDefaults::standard().setString("Location", "11");
        kit::UserDefaults::standard().setString("SubLocation", "1105");
        registerSearchScreens(ScreenRegistry::shared());
        standIn({ "SearchResultViewController", "SearchBothViewController", "UserInfoViewController" }, opened);
        FateSender::setFactory([this](FateSender::Settings settings) {
            auto sender = std::make_shared<RecordingSender>(std::move(settings));
            senders.push_back(sender);
            return sender;
        });
    }
    ~SearchScreensTest() override
    {
        FateSender::setFactory({});
        kit::services::UsageStatistics::reset();
    }

    static void signOut()
    {
        ShareData::resetSharedInstance();
        ShareData::sharedInstance().deviceInfo()->token = "t1";
    }

    static std::vector<std::string> events()
    {
        std::vector<std::string> names;
        for (const auto& entry : kit::services::UsageStatistics::shared().log()) {
            if (entry.kind == kit::services::StatisticsEntry::Kind::Event)
                names.push_back(entry.name);
        }
        return names;
    }

    std::vector<std::shared_ptr<RecordingScreen>> opened;
    std::vector<std::shared_ptr<RecordingSender>> senders;
};

} // namespace zelmora::testing
