#pragma once

// A signed-in member (uid 4242) on a scripted network with the gift screens registered, a screen
// that gives gifts as features do, and the application window the gift overlays lie over. Picture
// decoding runs inline; gift pictures are one-frame PNGs unless a test scripts GIFs.

#include "Gift/GiftScreens.h"
#include "Handoff/GiftIntercept.h"
#include "Handoff/GiftShow.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/Gift.h"
#include "Modal/GiftType.h"
#include "tests/Connect/ImageDownloadFixture.h"
#include "tests/Parent/OverlayTestSupport.h"
#include "tests/Purchase/PurchaseTestSupport.h"

#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <memory>
#include <string>

namespace zelmora::testing {

class GiftTest : public ImageDownloadFixture {
protected:
    static constexpr uint32_t kMe = 4242;
    static constexpr uint32_t kLina = 10001;

    GiftTest()
    {
        kit::DispatchQueue::setInlineMode(true); // The platform reset turned it off.
        signInOverlayMember(member, kMe);
        registerGiftScreens(ScreenRegistry::shared());
        kit::ui::Application::sharedApplication().setDelegate(appDelegate);
        appDelegate->m_window->makeKeyAndVisible();
        navigation = kit::ui::NavigationController::create(screen);
        appDelegate->m_window->setRootViewController(navigation);
        fake.respondWith([](const kit::testing::FakeRequest& request) {
            if (request.path.rfind("/gifts/", 0) == 0)
                return kit::testing::FakeReply::bytes(pngBytes(4, 4), "image/png");
            return kit::testing::FakeReply::json("{}", 404);
        });
        run();
    }
    ~GiftTest() override
    {
        GiftShow::setFactory({});
        GiftIntercept::setFactory({});
        ScreenRegistry::resetShared();
        ShareData::resetSharedInstance();
    }

    static void run() { kit::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    static std::string text(const char* key) { return kit::localized(key); }

    static std::shared_ptr<Gift> gift(const std::string& pid, int protype = GiftType::kSingle, int amount = 0)
    {
        auto made = std::make_shared<Gift>();
        made->pid = pid;
        made->name = "gift " + pid;
        made->protype = protype;
        made->amount = amount;
        made->picurl = "http://127.0.0.1/gifts/" + pid + "_s.png";
        made->gifurl = "http://127.0.0.1/gifts/" + pid + "_l.png";
        return made;
    }

    template<typename T>
    std::shared_ptr<T> topScreen() const
    {
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }
    // Whether a gift picture plays (an animated image turns) under `view`.
    static bool playsPicture(const std::shared_ptr<kit::ui::View>& view)
    {
        return view && kit::testing::UiDriver(view).find([](const kit::ui::View& shown) {
            auto picture = dynamic_cast<const kit::ui::ImageView*>(&shown);
            return picture && picture->isAnimating();
        });
    }
    // The title of the send (or buy) button a gift show offers; empty when it offers none.
    static std::string sendTitle(const std::shared_ptr<kit::ui::ViewController>& show)
    {
        kit::testing::UiDriver onShow(show ? show->view() : nullptr);
        for (const char* key : { "gift_send", "tabbar_title_buy" }) {
            if (show && onShow.findByText(text(key)))
                return text(key);
        }
        return {};
    }
    // The button of a bomb packet's header in the gift box, found by the titles it can have.
    static std::shared_ptr<kit::ui::Button> bombButton(const std::shared_ptr<kit::ui::ViewController>& box)
    {
        return std::static_pointer_cast<kit::ui::Button>(
            kit::testing::UiDriver(box->view()).find([](const kit::ui::View& view) {
                auto button = dynamic_cast<const kit::ui::Button*>(&view);
                if (!button)
                    return false;
                auto title = button->titleForState(kit::ui::ControlState::Normal);
                for (const char* key : { "more_sendbomb", "more_hadSendBomb", "more_notSendBomb" }) {
                    if (title == text(key))
                        return true;
                }
                return false;
            }));
    }
    // The query of the last request to `path` with `fun`, or the empty text.
    std::string lastQuery(const std::string& fun) const
    {
        auto requests = fake.requests();
        for (auto request = requests.rbegin(); request != requests.rend(); ++request) {
            auto query = request->query.value_or("");
            if (query.find("fun=" + fun + "&") != std::string::npos)
                return query;
        }
        return {};
    }

    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    kit::testing::UiDriver driver;
    std::shared_ptr<UserInfo> member = std::make_shared<UserInfo>();
    std::shared_ptr<RecordingFrame> appDelegate = std::make_shared<RecordingFrame>();
    std::shared_ptr<BuyingScreen> screen = std::make_shared<BuyingScreen>();
    std::shared_ptr<kit::ui::NavigationController> navigation;
};

} // namespace zelmora::testing
