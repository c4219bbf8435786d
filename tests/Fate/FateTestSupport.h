#pragma once

// A signed-in member (uid 4242, "m", login token "t1", language "en") on a scripted network, with
// the greeting sender registered as at start-up and a screen that greets as member lists do,
// under an application window that the sender lies over.

#include "Common/ZelmoraLocalData.h"
#include "Fate/FateScreens.h"
#include "Handoff/FateSender.h"
#include "Handoff/ScreenRegistry.h"
#include "Parent/ATViewController.h"
#include "tests/Parent/OverlayTestSupport.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/net/UrlEscaping.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

// What the screen heard from the sender.
struct FateReport {
    bool success = false;
    uint32_t uid = 0;
    uint32_t catalog = 0;
    std::string error;
    int retcode = 0;

    bool operator==(const FateReport&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FateReport& report)
{
    return out << (report.success ? "success " : "failure ") << report.uid << "/" << report.catalog << " \""
               << report.error << "\" " << report.retcode;
}

// A member list as features write it: the base lets go of the sender, then the screen reacts.
class GreetingScreen : public ATViewController {
public:
    void sendFateSuccessed(FateSender& sender, uint32_t uid, uint32_t catalog) override
    {
        ATViewController::sendFateSuccessed(sender, uid, catalog);
        reports.push_back({ true, uid, catalog, {}, 0 });
    }
    void sendFateFailed(FateSender& sender, uint32_t uid, uint32_t catalog, const std::string& error,
        int retcode) override
    {
        ATViewController::sendFateFailed(sender, uid, catalog, error, retcode);
        reports.push_back({ false, uid, catalog, error, retcode });
    }

    std::vector<FateReport> reports;
};

// Every text a member reads in a row, in the order of its view tree.
inline std::vector<std::string> cellTexts(const std::shared_ptr<kit::ui::View>& cell)
{
    std::vector<std::string> texts;
    const auto hasText = [](const kit::ui::View& view) { return !kit::testing::UiDriver::textsOf(view).empty(); };
    for (const auto& view : kit::testing::UiDriver(cell).findAll(hasText)) {
        for (auto& shown : kit::testing::UiDriver::textsOf(*view))
            texts.push_back(std::move(shown));
    }
    return texts;
}

// Every text a member reads in the rows a table shows now, row by row.
inline std::vector<std::string> rowTexts(kit::ui::TableView& table)
{
    std::vector<std::string> texts;
    for (const auto& cell : table.visibleCells()) {
        auto shown = cellTexts(cell);
        texts.insert(texts.end(), shown.begin(), shown.end());
    }
    return texts;
}

class WindowDelegate : public kit::ui::ApplicationDelegate {
public:
    std::shared_ptr<kit::ui::Window> window() const override { return m_window; }
    std::shared_ptr<kit::ui::Window> m_window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
};

class FateTest : public ::testing::Test {
protected:
    static constexpr uint32_t kMe = 4242;
    static constexpr uint32_t kThem = 77;
    static constexpr const char* kSendPath = "/msg/dosend.php";
    static constexpr const char* kCheckPath = "/msg/send.php";

    FateTest()
    {
        signInOverlayMember(member, kMe);
        share().loadCurrentUserConfig();
        registerFateScreens(ScreenRegistry::shared());
        kit::ui::Application::sharedApplication().setDelegate(appDelegate);
        appDelegate->m_window->makeKeyAndVisible();
        screen->view();
    }
    ~FateTest() override
    {
        FateSender::setFactory({});
        ScreenRegistry::resetShared();
        ShareData::resetSharedInstance();
        kit::services::UsageStatistics::reset();
    }

    static ShareData& share() { return ShareData::sharedInstance(); }
    static void run() { kit::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    static std::string text(const char* key) { return kit::localized(key); }
    static std::string escaped(const std::string& value) { return kit::url::escapeParameterValue(value); }

    // Greets kThem from the search tab's entrance (src 2) with catalog 105, and lets the requests go.
    void greet(bool withoutAlert = false, const ParameterList& additionalParams = {})
    {
        screen->beginSendFate(kThem, 105, std::nullopt, withoutAlert, additionalParams, 2);
        run();
    }

    std::vector<std::string> queriesTo(const char* path) const
    {
        std::vector<std::string> queries;
        for (const auto& request : fake.requestsTo(path))
            queries.push_back(request.query.value_or(""));
        return queries;
    }

    // The greeting whose view lies over the window, while one runs.
    std::shared_ptr<FateSender> shownSender() const
    {
        return kit::testing::UiDriver(appDelegate->m_window).findController<FateSender>();
    }
    std::shared_ptr<kit::ui::View> senderView() const
    {
        auto sender = shownSender();
        return sender ? sender->senderView() : nullptr;
    }
    bool senderOnWindow() const { return senderView() != nullptr; }
    // The sender's tip while it is shown, else the empty text.
    std::string senderTip() const { return shownTip(std::dynamic_pointer_cast<ATViewController>(shownSender()).get()); }
    static std::vector<std::string> events()
    {
        std::vector<std::string> names;
        for (const auto& entry : kit::services::UsageStatistics::shared().log()) {
            if (entry.kind == kit::services::StatisticsEntry::Kind::Event)
                names.push_back(entry.name);
        }
        return names;
    }

    // The pictures of the bundle's image `name` that show, in the order of the view tree.
    std::vector<std::shared_ptr<kit::ui::ImageView>> pictures(const char* name) const
    {
        auto found = driver.findAllByType<kit::ui::ImageView>();
        std::erase_if(found, [name](const auto& view) { return !kit::testing::UiDriver::showsImage(*view, name); });
        return found;
    }
    std::shared_ptr<kit::ui::ImageView> picture(const char* name) const { return driver.findByImage(name); }

    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    kit::testing::UiDriver driver;
    std::shared_ptr<UserInfo> member = std::make_shared<UserInfo>();
    std::shared_ptr<WindowDelegate> appDelegate = std::make_shared<WindowDelegate>();
    std::shared_ptr<GreetingScreen> screen = std::make_shared<GreetingScreen>();
};

} // namespace zelmora::testing
