/*
 * Gives the registration tests a known starting state and a way to watch the completion work
 * without its real screen. RegisterHost owns the queue, form and completion; the transport's
 * answers come in through its tHttpAsyncAction methods, pass to the completion, and return as
 * register calls that it records. RegisterTest sets the shared singletons before each test body
 * and clears those that would outlive it. RegisterScreenTest adds a window and navigation
 * controller for tests that drive real screens. Tests have to drain the run loop, with run or
 * settle, before they read results.
 */
#pragma once

// A clean platform, a scripted network and shared state for the registration, a host screen
// stand-in that writes what the completion asks of it as lines, and a guard for the process zone.

#include "Account/RegisterCompletion.h"
#include "Account/RegisterForm.h"
#include "Account/RegisterRequest.h"
#include "Account/SignOnExchange.h"
#include "Common/AppSettings.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncActionDelegate.h"
#include "Handoff/NamedEvents.h"

#include "RegisterFormSteps.h"
#include "ScreenChecks.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/TimeZone.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::testing {

// Part of the token that tests expect for "DEV-1"; changing it means computing those expected
// tokens again.
inline constexpr const char* kTestRegistrationWord = "abcdefghijklm";

// Holds the process in one time zone for a scope. An unknown zone is reported with EXPECT, as
// gtest's fatal checks cannot be used in a constructor. The guard does not remember an earlier
// zone, so the end of a nested guard would not bring back the outer one's.
struct ProcessZoneGuard {
    explicit ProcessZoneGuard(const char* zone) { EXPECT_TRUE(kit::TimeZone::setProcessZone(zone)) << zone; }
    ~ProcessZoneGuard() { kit::TimeZone::resetProcessZone(); }
};

class RegisterHost final : public kit::Object, public THttpAsyncActionDelegate, public RegisterCompletionHost {
public:
    // The host must be owned by a shared_ptr, since registerRequestDelegate hands out a weak
    // pointer to it.
    static std::shared_ptr<RegisterHost> create() { return std::make_shared<RegisterHost>(); }
    // The completion gets the host while `lines` and `progressValues` are not yet built, so its
    // constructor must not call back into the methods that write to them.
    RegisterHost() : completion(form, *this) { }

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override
    {
        // The completion answers false for a catalog it does not handle; the line then makes a
        // stray reply visible to tests that compare the full list.
        if (!completion.tHttpAsyncActionSucess(catalog, value))
            lines.push_back("other reply " + std::to_string(catalog));
    }
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override
    {
        if (!completion.tHttpAsyncActionFailed(catalog, err))
            lines.push_back("other failure " + std::to_string(catalog));
    }
    void tHttpAsyncActionSent(uint32_t catalog, int32_t bytes, int32_t expected) override
    {
        completion.tHttpAsyncActionSent(catalog, bytes, expected);
    }

    HttpAsyncActionQueue& registerActionQueue() override { return queue; }
    // Being weak, the pointer does not keep the host alive while a request is under way.
    std::weak_ptr<THttpAsyncActionDelegate> registerRequestDelegate() override { return weakSelf<RegisterHost>(); }
    void registerShowWaiting(const std::string& text) override { lines.push_back("waiting " + text); }
    void registerCloseWaiting() override { lines.push_back("close"); }
    void registerShowFailure(const std::string& text) override { lines.push_back("failed " + text); }
    void registerShowSuccess(const std::string& text) override { lines.push_back("success " + text); }
    void registerTrackEvent(const std::string& eventId, const std::string& label) override
    {
        lines.push_back("event " + eventId + " " + label);
    }
    // Only hiding the bar writes a line. Upload steps go to `progressValues` alone, so the number
    // of steps does not disturb tests that compare `lines` exactly.
    void registerUploadProgress(std::optional<float> progress) override
    {
        if (!progress)
            lines.push_back("progress hidden");
        progressValues.push_back(progress);
    }
    void registerReplaceScreens(std::shared_ptr<kit::ui::ViewController> next) override
    {
        lines.push_back("replace " + next->title());
    }

    // Members are built in this order and destroyed in reverse: the form exists before the
    // completion that is constructed with it, and outlives it.
    HttpAsyncActionQueue queue;
    RegisterForm form;
    RegisterCompletion completion;
    std::vector<std::string> lines;
    std::vector<std::optional<float>> progressValues;
};

// Base fixture for registration tests. Its members are built before the constructor body runs, so
// the platform reset and the fake transport are in place when the shared state is set.
class RegisterTest : public ::testing::Test {
protected:
    RegisterTest()
    {
        // Has to come before the device id and channel are set below, which would otherwise go to
        // an instance that is then dropped.
        ShareData::resetSharedInstance();
        ServiceHosts::setShared(ServiceHosts());
        AppSettings settings;
        settings.registrationWord = kTestRegistrationWord;
        AppSettings::setShared(settings);
        // The match-condition editor finishes the sign-in; here it only counts that it was reached.
        RegisterCompletion::setMatchConditionEditorFactory(
            [this](const RegisterCompletion::MatchConditionEditorRequest& request) {
                // The factory captures this fixture, which is why the destructor takes it away
                // again.
                ++handOvers;
                auto editor = std::make_shared<kit::ui::ViewController>();
                editor->setTitle(request.title);
                return editor;
            });
        kit::services::UsageStatistics::reset();
        auto& share = ShareData::sharedInstance();
        // These two values turn up in the expected requests as `mac` and `channelid`, and the id
        // also goes into the token.
        share.setDeviceID("DEV-1");
        share.deviceInfo()->channelID = 7;
        signStates = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraSignState,
            [this](const kit::Notification& note) { posted.push_back(note.userInfo); });
    }
    ~RegisterTest() override
    {
        RegisterCompletion::setMatchConditionEditorFactory(nullptr);
        AppSettings::setShared(AppSettings());
        ShareData::resetSharedInstance();
    }

    static DeviceInfo& device() { return *ShareData::sharedInstance().deviceInfo(); }
    static std::string api(const char* path) { return ServiceHosts::shared().apiHost + path; }
    void run() { kit::RunLoop::main().runUntilIdle(); }

    // Sex, birthday and height chosen.
    static void chooseRequiredRows(RegisterForm& form)
    {
        form.didSelectValue("f", std::nullopt, RegisterForm::kSexProperty);
        form.didSelectValue("165", std::nullopt, RegisterForm::kHeightProperty);
        // The date is dereferenced unchecked, so the string must be one that dateFromString
        // accepts.
        form.setBirthday(*RegisterForm::dateFromString("1990-03-05"));
    }

    static std::string boundaryOf(const kit::testing::FakeRequest& request)
    {
        // The boundary is taken to run to the end of the header, 9 being the length of
        // "boundary=". A request without the header makes substr throw std::out_of_range, which
        // fails the test.
        std::string type = request.headers.value("Content-Type").value_or("");
        return type.substr(type.find("boundary=") + 9);
    }

    // The fields of a multipart body as the request layer writes them, in order.
    static std::string multipart(const std::string& boundary, const std::vector<std::pair<std::string, std::string>>& fields)
    {
        // The same delimiter, with a line break on both sides, stands before the first field,
        // between fields and after the last. One field a = 1 thus gives delimiter, header, empty
        // line, "1", delimiter.
        std::string delimiter = "\r\n--" + boundary + "\r\n";
        std::string body;
        for (const auto& [name, value] : fields)
            body += delimiter + "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value;
        return body + delimiter;
    }

    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    int handOvers = 0; // Times the match-condition editor took over.
    std::vector<kit::Value> posted;
    // Declared after `posted`, so it is destroyed before the vector its callback writes to.
    kit::ObserverToken signStates;
};

// The registration screens in a window under a navigation controller, as the modal navigation
// carries them.
class RegisterScreenTest : public RegisterTest {
protected:
    RegisterScreenTest()
    {
        // A fixed clock keeps anything that depends on today's date the same on every run; it is
        // set before any screen is made.
        platform.clock->setWall(1767225600); // 2026-01-01 00:00:00 UTC.
        window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
        navigation = kit::ui::NavigationController::create(root);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        run();
    }

    // Pushes without animation and settles, so the screen is ready to be searched and tapped when
    // this returns.
    template<typename Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen)
    {
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }

    static void settle() { RegisterFormSteps::settle(); }

    // Null when the top screen is of another type, so testing the result also tests which screen
    // was opened.
    template<typename Screen>
    std::shared_ptr<Screen> top() const
    {
        return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
    }

    // The form as the member works it, on this navigation.
    RegisterFormSteps steps() const { return RegisterFormSteps { *navigation }; }

    // Initialized here, before the constructor body hands it to the navigation controller.
    std::shared_ptr<kit::ui::ViewController> root = kit::ui::ViewController::create();
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::shared_ptr<kit::ui::Window> window;
};

} // namespace zelmora::testing
