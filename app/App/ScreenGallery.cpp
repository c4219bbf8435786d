#include "App/ScreenGallery.h"

#include "App/JumpTable.h"
#include "App/MainTabs.h"
#include "App/ZelmoraConsole.h"
#include "Chat/ChatViewController.h"
#include "Common/ShareData.h"
#include "Common/ZMProgressView.h"
#include "Fate/StarFaceViewController.h"
#include "Handoff/ImpressSearchScreen.h"
#include "Handoff/MailAdminReader.h"
#include "Handoff/MailReadScreen.h"
#include "Handoff/MailWriteScreen.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "kit/testing/Console.h"
#include "kit/testing/ScreenRecord.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewPainter.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace zelmora {

namespace {

// Longer than any transition a screen runs once; what goes on longer, as a spinner, is not waited for.
constexpr double kLongestTurnSeconds = 1;

// Screen names are class names; anything else would not make a safe file name.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos;
}

kit::Status writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!(file << bytes) || !file.flush())
        return kit::makeError("gallery: cannot write " + path.string());
    return kit::ok();
}

} // namespace

std::optional<ScreenGallery::Part> ScreenGallery::parsePart(std::string_view text)
{
    auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    auto number = [](std::string_view digits) -> size_t {
        bool plain = !digits.empty() && digits.size() <= 3
            && digits.find_first_not_of("0123456789") == std::string_view::npos;
        return plain ? std::stoul(std::string(digits)) : 0;
    };
    Part part { number(text.substr(0, slash)), number(text.substr(slash + 1)) };
    if (part.index == 0 || part.index > part.count)
        return std::nullopt;
    return part;
}

kit::Result<std::string> ScreenGallery::take(kit::testing::UiDriver& driver)
{
    std::error_code error;
    std::filesystem::create_directories(m_directory, error);
    if (!std::filesystem::is_directory(m_directory))
        return kit::makeError("gallery: cannot make the folder " + m_directory.string());
    m_shots.clear();
    size_t pictured = 0;
    size_t position = 0;
    for (const auto& screen : ScreenRegistry::shared().screenNames()) {
        if (position++ % m_part.count != m_part.index - 1 || !isPlainName(screen))
            continue;
        closeWhatWasOpened(driver);
        auto taken = takeOne(screen, driver);
        if (taken.isError())
            return taken.error();
        pictured += m_shots.back().file.empty() ? 0 : 1;
    }
    closeWhatWasOpened(driver);
    hostUnderAShownBar(driver, int(JumpTable::kMailTabIndex));
    KIT_TRY(writeIndex());
    return "gallery: " + std::to_string(pictured) + " of " + std::to_string(m_shots.size()) + " screens pictured in "
        + (m_directory / "index.html").string();
}

kit::Status ScreenGallery::takeOne(const std::string& screen, kit::testing::UiDriver& driver)
{
    ScreenRequest request(screen);
    if (auto me = ShareData::sharedInstance().curUserInfo(); me && me->uid != 0)
        request.memberId = me->uid;
    if (m_member)
        request.memberId = m_member;
    // The page screen shows the address it is opened on: the activities page, as its jump opens it.
    if (screen == "ZMAdMobWebViewController")
        request.url = JumpTable::activityPageAddress(JumpContext::current());
    bool root = showTabRoot(screen, driver);
    if (!root)
        hostUnderAShownBar(driver, hostTab(screen));
    if (!root && !arriveAt(screen, request.memberId.value_or(0), driver)) {
        closeWhatWasOpened(driver);
        hostUnderAShownBar(driver, hostTab(screen));
        if (ZelmoraConsole::show(request, driver).isError()) {
            m_shots.push_back({ screen, {} });
            return kit::ok();
        }
        driver.waitUntilSettled(kit::testing::Console::settleSeconds, kit::testing::Console::settleLimitSeconds);
    }
    waitForContent(driver);
    // A picture taken mid-slide shows texts over the neighbouring page: what turns by itself (a
    // banner's slides) is let finish its turn first.
    driver.waitForAnimations(kLongestTurnSeconds);
    std::string file = screen + ".png";
    KIT_TRY(writeFile(m_directory / file, kit::ui::ViewPainter::pngOfScreen()));
    KIT_TRY(writeFile(m_directory / (screen + ".record"), kit::testing::ScreenRecord::ofScreen()));
    m_shots.push_back({ screen, file });
    return kit::ok();
}

namespace {

// How a member reaches a screen that only opens on something already in sight: from the screen
// `from` (at its segment `segment` when it has segments), by the control tagged `tag` or the one
// showing `caption`, or else by the first of its rows that brings up a screen `arrived` accepts.
// A screen that its owner lays into its own view (a picker at the foot of a form) comes up on the
// owner's row `row`, and has arrived when `laidIn` finds it in sight.
struct GalleryWayIn {
    const char* screen;
    const char* from;
    std::optional<unsigned> segment;
    int tag;
    bool (*arrived)(const kit::ui::ViewController&);
    const char* caption = nullptr;
    std::optional<int> row = std::nullopt;
    bool (*laidIn)(const kit::testing::UiDriver&) = nullptr;
};

template<typename Screen>
bool galleryScreenIs(const kit::ui::ViewController& screen)
{
    return dynamic_cast<const Screen*>(&screen) != nullptr;
}

// A picker with its wheels filled, in sight.
bool galleryPickerFilled(const kit::testing::UiDriver& driver)
{
    auto pickers = driver.findAllByType<kit::ui::PickerView>();
    return std::any_of(pickers.begin(), pickers.end(), [&driver](const auto& picker) {
        return driver.isHittable(*picker) && picker->numberOfComponents() > 0 && picker->numberOfRowsInComponent(0) > 0;
    });
}

constexpr unsigned kGalleryInboxSegment = 2; // Of the mail home: conversations, unread, inbox, outbox.
constexpr int kGalleryMailButtonTag = 302;   // A member page's action bar.
constexpr int kGalleryFirstPlaceTag = 10000; // The encounter list's place buttons, by row.
constexpr int kGalleryContactMailTag = 10000; // The contacts list's mail buttons.

const GalleryWayIn kGalleryWaysIn[] = {
    { "MailAdminViewController", "MailHomeViewController", kGalleryInboxSegment, 0, galleryScreenIs<MailAdminReader> },
    { "MailReadViewController", "MailHomeViewController", kGalleryInboxSegment, 0, galleryScreenIs<MailReadScreen> },
    { "MailWriteViewController3", "UserInfoViewController", std::nullopt, kGalleryMailButtonTag,
        galleryScreenIs<MailWriteScreen> },
    { "CenterMapViewController", "IntimateViewController", std::nullopt, kGalleryFirstPlaceTag, nullptr },
    // A chat opens from its conversation row, which hands over the partner's picture it shows.
    { "ChatViewController", "ConversationViewController", std::nullopt, 0, galleryScreenIs<ChatViewController> },
    // A contact's exchange opens with the contact's name and picture from its row.
    { "FocusMailReadController", "ContactsViewController", std::nullopt, kGalleryContactMailTag,
        galleryScreenIs<MailReadScreen> },
    // The stand-in's shop sells this pack; a pack opens on the one tapped.
    { "GiftPackViewController", "GiftStoreViewController", std::nullopt, 0, nullptr, "Sweet pack" },
    // The members of an impression are those of the tag bubble tapped, which names the list; the
    // sample members above the bubbles show other tags than this one.
    { "ImpressSearchViewController", "ImpressViewController", std::nullopt, 0, galleryScreenIs<ImpressSearchScreen>,
        "Elegant" },
    // The star face looks for a star a member picks from the list of stars; opened alone it has none.
    { "StarFaceViewController", "StarListViewController", std::nullopt, 0, galleryScreenIs<StarFaceViewController> },
    // The search conditions' age row opens the picker over the foot of the form, filled for it.
    { "PropertyPickerViewController", "SearchsConfigViewController", std::nullopt, 0, nullptr, nullptr, 2,
        galleryPickerFilled },
};

} // namespace

bool ScreenGallery::arriveAt(const std::string& screen, uint32_t member, kit::testing::UiDriver& driver)
{
    auto way = std::find_if(std::begin(kGalleryWaysIn), std::end(kGalleryWaysIn),
        [&](const GalleryWayIn& w) { return screen == w.screen; });
    if (way == std::end(kGalleryWaysIn))
        return false;
    auto settle = [&driver] {
        driver.waitUntilSettled(kit::testing::Console::settleSeconds, kit::testing::Console::settleLimitSeconds);
    };
    auto top = [&driver]() -> std::shared_ptr<kit::ui::ViewController> {
        auto navigation = driver.visibleNavigationController();
        return navigation ? navigation->topViewController() : nullptr;
    };
    ScreenRequest from(way->from);
    from.gotoIndex = way->segment;
    if (member != 0)
        from.memberId = member;
    if (ZelmoraConsole::show(from, driver).isError())
        return false;
    settle();
    auto start = top();
    if (way->row) {
        auto tables = driver.findAllByType<kit::ui::TableView>();
        auto form = std::find_if(tables.begin(), tables.end(),
            [&driver](const auto& table) { return driver.isHittable(*table) && table->numberOfRowsInSection(0) > 0; });
        if (form == tables.end() || driver.selectRow(*form, { 0, *way->row }).isError())
            return false;
        settle();
        return way->laidIn(driver);
    }
    if (way->tag != 0 || way->caption) {
        if ((way->caption ? driver.tapText(way->caption) : driver.tapTag(way->tag)).isError())
            return false;
        settle();
        auto shown = top();
        return shown && shown != start && (!way->arrived || way->arrived(*shown));
    }
    for (int row = 0; row < 8; ++row) {
        auto tables = driver.findAllByType<kit::ui::TableView>();
        auto list = std::find_if(tables.begin(), tables.end(),
            [&driver](const auto& table) { return driver.isHittable(*table) && table->numberOfRowsInSection(0) > 0; });
        if (list == tables.end() || row >= (*list)->numberOfRowsInSection(0)
            || driver.selectRow(*list, { 0, row }).isError())
            return false;
        settle();
        if (auto shown = top(); shown && shown != start && way->arrived(*shown))
            return true;
        if (top() != start)
            (void)driver.goBack();
        settle();
    }
    return false;
}

// Alerts go without an answer, pushed screens are popped and modal ones dismissed, so the next
// screen starts from the same place.
void ScreenGallery::closeWhatWasOpened(kit::testing::UiDriver& driver)
{
    auto& alerts = kit::ui::AlertPresenter::shared();
    while (auto top = alerts.topView())
        alerts.remove(*top);
    for (int presented = 0; presented < 8; ++presented) {
        auto navigation = driver.visibleNavigationController();
        if (!navigation)
            break;
        if (navigation->viewControllers().size() > 1)
            navigation->popToRootViewControllerAnimated(false);
        else if (navigation->presentingViewController())
            navigation->dismissViewControllerAnimated(false);
        else
            break;
        driver.wait(kit::testing::Console::settleSeconds);
    }
    driver.settle();
}

namespace {

// The screens a member opens from a tab other than the messages one, by the tab: the search's
// pages, the square's features, and the member's own pages and settings under "Me".
constexpr int kGallerySearchTab = 2;
constexpr int kGallerySquareTab = 3;
constexpr int kGalleryMeTab = 4;

const std::map<std::string_view, int>& galleryHostTabs()
{
    static const std::map<std::string_view, int> tabs = [] {
        std::map<std::string_view, int> byScreen;
        for (auto screen : { "SearchResultViewController", "SearchBothViewController", "SearchsConfigViewController",
                 "PropertyPickerViewController", "NearViewController", "TodayFastMatchViewController",
                 "MapViewController" })
            byScreen[screen] = kGallerySearchTab;
        for (auto screen : { "SquareShakeViewController", "SquareViewController", "BroadcastViewController",
                 "MeetViewController", "MeetListViewController", "TogetherSearchViewController", "FindFateController",
                 "FindFateSearchController", "WeekFindController", "CupidArrowViewController", "CharmViewController",
                 "CharmCountryListViewController", "RecommendViewController", "ConstellationViewController",
                 "StarListViewController", "StarFaceViewController", "SetFateViewController",
                 "AppearanceViewController", "CoupleViewController", "QLoveViewController", "ImpressViewController",
                 "ImpressSearchViewController", "IntimateViewController", "CenterMapViewController" })
            byScreen[screen] = kGallerySquareTab;
        for (auto screen :
            { "MoreViewController", "MoreSetViewController", "FeedBackViewController", "AboutViewController",
                "HowToViewController", "SetPushViewController", "SetUpdataLogViewContrller", "SettingViewController",
                "SetMatchViewController", "AppsViewController", "LifephotosViewController", "PhotoMgrViewController",
                "ProfileManagerViewController", "ProfileManagerDetailViewController", "StatusManagerViewController",
                "NoteManagerViewController", "AuthenticateListViewController", "AuthenticateViewController",
                "SchoolSelectViewController", "PurchaseViewController", "ServiceCenterViewController",
                "ServiceExchangeViewController", "AccountViewController", "MyAccountViewController",
                "MyGiftViewController", "WhoLookMeViewController_iPhone", "FocusViewController",
                "FocusActiveViewController", "ProhibitPersonController", "OnlineAlterViewController" })
            byScreen[screen] = kGalleryMeTab;
        return byScreen;
    }();
    return tabs;
}

} // namespace

int ScreenGallery::hostTab(const std::string& screen)
{
    auto found = galleryHostTabs().find(screen);
    return found == galleryHostTabs().end() ? int(JumpTable::kMailTabIndex) : found->second;
}

// Pushed screens show the bars they are laid out under; a tab's first screen that hides its bar
// takes it away only while it shows.
void ScreenGallery::hostUnderAShownBar(kit::testing::UiDriver& driver, int tab)
{
    auto tabs = driver.visibleTabBarController();
    if (!tabs)
        return;
    if (tabs->selectedIndex() != tab && driver.switchTab(tab).isError())
        return;
    if (auto navigation = driver.visibleNavigationController(); navigation && navigation->viewControllers().size() == 1)
        navigation->setNavigationBarHidden(false);
    driver.settle();
}

bool ScreenGallery::showTabRoot(const std::string& screen, kit::testing::UiDriver& driver)
{
    auto tabs = driver.visibleTabBarController();
    if (!tabs)
        return false;
    uint32_t client = ShareData::sharedInstance().deviceInfo()->clientID;
    for (size_t tab = 0; tab < MainTabs::count; ++tab) {
        if (MainTabs::rootScreen(tab, client) != screen)
            continue;
        if (tabs->selectedIndex() != int(tab) && driver.switchTab(int(tab)).isError())
            return false;
        driver.waitUntilSettled(kit::testing::Console::settleSeconds, kit::testing::Console::settleLimitSeconds);
        return true;
    }
    return false;
}

// A screen whose pictures or pages still come in shows a spinner or a progress box: the picture
// waits for them, for a while.
void ScreenGallery::waitForContent(kit::testing::UiDriver& driver)
{
    constexpr auto kLongest = std::chrono::seconds(8);
    auto loading = [&driver] {
        return driver.find([](const kit::ui::View& view) {
            if (dynamic_cast<const ZMProgressView*>(&view))
                return true;
            auto spinner = dynamic_cast<const kit::ui::ActivityIndicatorView*>(&view);
            return spinner && spinner->isAnimating();
        }) != nullptr;
    };
    auto until = std::chrono::steady_clock::now() + kLongest;
    while (loading() && std::chrono::steady_clock::now() < until)
        driver.waitUntilSettled(kit::testing::Console::settleSeconds, kit::testing::Console::settleLimitSeconds);
}

kit::Status ScreenGallery::writeIndex() const
{
    auto size = kit::ui::Screen::mainScreen().bounds().size;
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Zelmora screens</title>\n<style>\n"
                       "body { font-family: sans-serif; background: #eee; }\n"
                       "figure { display: inline-block; margin: 8px; vertical-align: top; }\n"
                       "img { width: " + std::to_string(static_cast<int>(size.width)) + "px; border: 1px solid #999; }\n"
                       ".missing { width: " + std::to_string(static_cast<int>(size.width)) + "px; color: #900; }\n"
                       "</style></head><body>\n<h1>Zelmora screens</h1>\n";
    for (const auto& shot : m_shots) {
        if (shot.file.empty())
            html += "<figure><div class=\"missing\">cannot be opened from the console</div><figcaption>" + shot.screen + "</figcaption></figure>\n";
        else
            html += "<figure><img src=\"" + shot.file + "\" alt=\"" + shot.screen + "\"><figcaption>" + shot.screen + "</figcaption></figure>\n";
    }
    html += "</body></html>\n";
    return writeFile(m_directory / "index.html", html);
}

} // namespace zelmora
