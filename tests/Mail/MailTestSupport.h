#pragma once

// The mail home and lists as the running program shows them: a signed-in member (uid 4242, token
// "t1") on a scripted network, the mail screens registered as at start-up, the conversation list
// and the reading screen stood in by recording screens, and an application frame that records
// jumps and ad clicks.

#include "Common/ShareData.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MailReadScreen.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/ScreenRegistry.h"
#include "Mail/MailHomeViewController.h"
#include "Mail/MailInfoView.h"
#include "Mail/MailListViewController.h"
#include "Mail/MailScreens.h"
#include "Modal/DeviceInfo.h"
#include "Modal/InterceptProducts.h"
#include "Modal/Mail.h"
#include "Modal/UserInfo.h"
#include "tests/Parent/SignedInScreensTest.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlEscaping.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelmora::testing {

// The reading screen of a later issue: what it was given.
class RecordingReader final : public kit::ui::ViewController, public MailReadScreen {
public:
    void showMailInfo(std::shared_ptr<Mail> mail) override { shown = std::move(mail); }
    std::shared_ptr<Mail> shown;
};

class MailScreensTest : public SignedInScreensTest {
protected:
    MailScreensTest()
    {
        ShareData::sharedInstance().deviceInfo()->appVer = "2.1";
        auto& registry = ScreenRegistry::shared();
        registerMailScreens(registry);
        registry.registerScreen("ConversationViewController", [](const ScreenRequest&) {
            auto screen = kit::ui::ViewController::create();
            screen->setTitle("Msgs");
            return screen;
        });
        registry.registerScreen("MailReadViewController", [this](const ScreenRequest&) {
            auto reader = std::make_shared<RecordingReader>();
            readers.push_back(reader);
            return reader;
        });
        newMail = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraNewMail,
            [this](const kit::Notification& note) { posted.push_back(note.userInfo.value("Number", -1)); });
    }
    // The home at the root of a navigation in the window, showing segment `index`.
    std::shared_ptr<MailHomeViewController> showHome(unsigned index = 1)
    {
        auto home = MailHomeViewController::create();
        home->setGotoIndex(index);
        show(home);
        return home;
    }
    // The screen of segment `index`, whether shown or not.
    std::shared_ptr<MailListViewController> list(const MailHomeViewController& home, unsigned index) const
    {
        return std::dynamic_pointer_cast<MailListViewController>(home.childViewControllers().at(index));
    }

    // The segment whose screen is in the window; -1 for none.
    static int shownSegment(const MailHomeViewController& home)
    {
        const auto& children = home.childViewControllers();
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i]->isViewLoaded() && children[i]->view()->window())
                return int(i);
        }
        return -1;
    }
    // Whether the next showing of the inbox asks for its mail again, as a list asks of the home
    // after a change that the unread box and the inbox may not show yet. Leaves the inbox shown.
    bool nextInboxShowingReloads(MailHomeViewController& home)
    {
        (void)list(home, 2)->view(); // A first showing would load it anyway.
        home.setGotoIndex(0);
        run();
        auto inboxCounts = [this] {
            auto all = queries("/msg/listcount.php");
            return std::count(all.begin(), all.end(), "uid=4242&token=t1&boxtype=inbox&clientid=11");
        };
        auto before = inboxCounts();
        home.setGotoIndex(2);
        run();
        return inboxCounts() > before;
    }

    // The decoded queries sent to `path`, in order.
    std::vector<std::string> queries(const char* path) const
    {
        std::vector<std::string> all;
        for (const auto& request : fake.requestsTo(path))
            all.push_back(kit::url::unescape(request.query.value_or("")).value_or("(undecodable)"));
        return all;
    }

    // The names drawn on the rows of `box`, top to bottom: a mail row shows its correspondent (the
    // mail's id, with mailRow()), an ad row its title. The load-more row is left out.
    std::vector<std::string> shownRows(MailListViewController& box) const
    {
        run();
        auto table = box.tableView();
        std::vector<std::string> names;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto cell = table->cellForRowAtIndexPath({ 0, row });
            if (!cell) {
                names.push_back("(out of sight)");
                continue;
            }
            if (auto info = kit::testing::UiDriver(cell).findByType<MailInfoView>()) {
                auto texts = info->drawnTexts();
                names.push_back(texts.empty() ? "(blank)" : texts.back());
            }
        }
        return names;
    }

    // The names of the images `view` drew last.
    static std::vector<std::string> drawnImages(const kit::ui::View& view)
    {
        std::vector<std::string> names;
        if (!view.lastDrawing())
            return names;
        for (const auto& command : view.lastDrawing()->drawingCommands()) {
            if (auto* image = std::get_if<kit::ui::draw::DrawImage>(&command))
                names.push_back(image->image->name());
        }
        return names;
    }
    // Whether the mail summary on the row drew the unread mark.
    static bool rowShowsUnread(MailListViewController& screen, int row)
    {
        auto info =
            kit::testing::UiDriver(screen.tableView()->cellForRowAtIndexPath({ 0, row })).findByType<MailInfoView>();
        auto images = info ? drawnImages(*info) : std::vector<std::string> {};
        return std::find(images.begin(), images.end(), "mail_unread") != images.end();
    }

    static std::vector<std::string> idsOf(const std::vector<std::shared_ptr<Mail>>& mails)
    {
        std::vector<std::string> ids;
        for (const auto& mail : mails)
            ids.push_back(mail->msg_id);
        return ids;
    }

    std::vector<std::shared_ptr<RecordingReader>> readers;
    std::vector<int> posted; // ZelmoraNewMail's Number, in order.
    kit::ObserverToken newMail;
};

// A mail row of a page reply; the correspondent's nickname is the mail's id unless given.
inline std::string mailRow(const std::string& id, uint32_t from, int toStatus = 0, int readFree = 1,
    const std::string& nickname = "")
{
    return "{\"msg_id\":\"" + id + "\",\"from_uid\":" + std::to_string(from)
        + ",\"to_status\":" + std::to_string(toStatus) + ",\"read_free\":" + std::to_string(readFree)
        + ",\"user_info_nickname\":\"" + (nickname.empty() ? id : nickname) + "\",\"send_time\":1767225000}";
}

inline std::string adRow(const std::string& id)
{
    return "{\"msg_type\":9,\"ad_id\":\"" + id
        + "\",\"title\":\"Offer\",\"go\":502,\"link\":\"x=1\",\"send_time\":1767225000}";
}

inline std::string page(const std::vector<std::string>& rows)
{
    std::string joined;
    for (const auto& row : rows)
        joined += (joined.empty() ? "" : ",") + row;
    return "{\"retcode\":1,\"msg_list\":[" + joined + "]}";
}

inline std::string countReply(int count)
{
    return "{\"retcode\":1,\"count\":" + std::to_string(count) + "}";
}

} // namespace zelmora::testing
