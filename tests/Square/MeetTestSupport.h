/*
 * Sets up a complete environment for the square's screens and takes it down again after each test.
 * The constructor installs process-wide hooks (screen registry, gift and picker factories) whose
 * lambdas write into the fixture's vectors, and the destructor removes them. Network requests go
 * through answer(), which reads `replies` and `pictureDelays` at the time of the request, so a
 * test can change them between two steps. Time moves through run() and advance(): the first
 * handles what is due now, the second lets delayed replies and timers come up.
 */
#pragma once

// What the meet, past-meets and together tests share: a member signed in on a scripted network,
// the square's screens registered, pictures served at "/p/<name>.png" (each after the delay a test
// sets for it), the frame recording what the screens hand to the application, and stand-ins for
// the profile page, the gift offer and the photo picker.

#include "Common/ShareData.h"
#include "Handoff/GiftIntercept.h"
#include "Handoff/PhotoPicker.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Square/SquareScreens.h"
#include "tests/Parent/OverlayTestSupport.h"
#include "tests/Parent/RecordingFrame.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/net/UrlEscaping.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/View.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::testing {

// Keeps the request it was opened with, so a test can check which member was asked for and from
// where.
class ProfileStandIn : public kit::ui::ViewController {
public:
    explicit ProfileStandIn(ScreenRequest asked)
        : request(std::move(asked))
    {
    }
    ScreenRequest request;
};

// Reports a cancelled offer with no gifts, while the uid it was created for is still available to
// the caller.
class InterceptStandIn : public GiftIntercept {
public:
    explicit InterceptStandIn(uint32_t uid)
        : m_uid(uid)
    {
    }
    std::shared_ptr<kit::ui::View> interceptView() override { return m_view; }
    uint32_t sendUid() const override { return m_uid; }
    int giftInterceptType() const override { return kCancelled; }
    std::vector<std::shared_ptr<GiftType>> accountArray() const override { return {}; }
    int productIndex() const override { return 0; }

private:
    uint32_t m_uid;
    std::shared_ptr<kit::ui::View> m_view = kit::ui::View::create();
};

class SquareScreenTest : public ::testing::Test {
protected:
    static constexpr uint32_t kMe = 4242;

    SquareScreenTest()
    {
        kit::DispatchQueue::setInlineMode(true);
        // With an avatar set, the meet screen does not open its avatar prompt; tests of that
        // prompt clear the flag before they open the screen.
        me->hasAvatar = true;
        signInOverlayMember(me, kMe);
        registerSquareScreens(ScreenRegistry::shared());
        ScreenRegistry::shared().registerScreen("UserInfoViewController", [this](const ScreenRequest& request) {
            auto screen = std::make_shared<ProfileStandIn>(request);
            profiles.push_back(screen);
            return screen;
        });
        GiftIntercept::setFactory([this](GiftIntercept::Settings settings) {
            intercepts.push_back(settings.sendUid);
            return std::make_shared<InterceptStandIn>(settings.sendUid);
        });
        // Nothing is picked by itself: the settings are stored, and a test plays the member by
        // calling their `finished` callback.
        PhotoPicker::setFactory([this](PhotoPicker::Settings settings) { picks.push_back(std::move(settings)); });
        fake.respondWith([this](const kit::testing::FakeRequest& request) { return answer(request); });
        kit::ui::Application::sharedApplication().setDelegate(frame);
        frame->m_window->makeKeyAndVisible();
    }
    ~SquareScreenTest() override
    {
        // The factories and the registry hold lambdas that capture this fixture; left in place,
        // they would point to a destroyed object in the next test.
        kit::DispatchQueue::setInlineMode(false);
        GiftIntercept::setFactory({});
        PhotoPicker::setFactory({});
        ScreenRegistry::resetShared();
        ShareData::resetSharedInstance();
    }

    // Pictures by path; every other request gets the reply scripted for its `fun` (or 404).
    kit::testing::FakeReply answer(const kit::testing::FakeRequest& request)
    {
        if (request.path.starts_with("/p/")) {
            auto delay = pictureDelays.find(request.path);
            auto reply = kit::testing::FakeReply::bytes(picturePng(), "image/png");
            // A picture without an entry in `pictureDelays` is answered without a delay.
            if (delay != pictureDelays.end())
                reply.after(delay->second);
            return reply;
        }
        auto fun = queryValue(request, "fun");
        // A request without `fun` is looked up by its path, which is how the avatar upload is
        // scripted under "/photo/http_upload.php".
        if (auto scripted = replies.find(fun.value_or(request.path)); scripted != replies.end())
            return scripted->second;
        // An unscripted request fails with a 404 instead of staying pending.
        return kit::testing::FakeReply::bytes("", "text/html", 404);
    }

    static std::string picturePng()
    {
        // The size equals the picture area of a card on the meet screen, 111 by 138.
        kit::ui::Image image(111, 138, 1);
        std::fill(image.rgba().begin(), image.rgba().end(), std::uint8_t(180));
        return kit::media::ImageEncoder::pngRepresentation(image);
    }

    static std::string queryText(const kit::testing::FakeRequest& request)
    {
        // A missing query gives an empty text, and one that cannot be unescaped gives "?".
        return kit::url::unescape(request.query.value_or("")).value_or("?");
    }

    // Compares the key at the start of each pair, so "uid" does not match "controluid=100". For
    // "fun=listmeet&page=1" and "page" the result is "1". The first match wins; a key with an
    // empty value gives an empty string, a missing key gives nullopt.
    static std::optional<std::string> queryValue(const kit::testing::FakeRequest& request, std::string_view key)
    {
        std::string query = queryText(request);
        std::string prefix = std::string(key) + "=";
        for (size_t start = 0; start < query.size();) {
            size_t end = query.find('&', start);
            // The last pair has no '&' behind it and takes the rest of the query.
            std::string pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (pair.starts_with(prefix))
                return pair.substr(prefix.size());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return std::nullopt;
    }

    // The query texts sent with `fun`, in order.
    std::vector<std::string> sentWith(std::string_view fun) const
    {
        std::vector<std::string> sent;
        for (const auto& request : fake.requestsTo("/app.php")) {
            // A request without `fun` yields nullopt, which equals no text, and is left out.
            if (queryValue(request, "fun") == fun)
                sent.push_back(queryText(request));
        }
        return sent;
    }

    // Lists pictures in the order they were requested, including those whose reply is still
    // delayed.
    std::vector<std::string> picturesAsked() const
    {
        std::vector<std::string> asked;
        for (const auto& request : fake.requests()) {
            if (request.path.starts_with("/p/"))
                asked.push_back(request.path);
        }
        return asked;
    }

    void push(std::shared_ptr<kit::ui::ViewController> screen)
    {
        // The first push builds the stack on an empty root controller, so the screen under test
        // can be popped; later pushes reuse the same stack.
        if (!navigation) {
            navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
            frame->m_window->setRootViewController(navigation);
            run();
        }
        navigation->pushViewController(std::move(screen), false);
        run();
    }

    static void run() { kit::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }

    // Declared first, so it is constructed before the other members and destroyed after them.
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    std::shared_ptr<RecordingFrame> frame = std::make_shared<RecordingFrame>();
    std::shared_ptr<UserInfo> me = std::make_shared<UserInfo>();
    std::shared_ptr<kit::ui::NavigationController> navigation;
    // Keyed by `fun`, or by path for requests without one. A reply stays in force for repeated
    // requests until a test replaces it.
    std::map<std::string, kit::testing::FakeReply> replies;
    std::map<std::string, double> pictureDelays;
    std::vector<std::shared_ptr<ProfileStandIn>> profiles;
    std::vector<uint32_t> intercepts;
    std::vector<PhotoPicker::Settings> picks;
    kit::testing::UiDriver driver;
};

} // namespace zelmora::testing
