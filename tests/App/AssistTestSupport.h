#pragma once

// A clean platform for the assistant's tests: a manual clock, a scripted network, a fresh storage
// root, the process zone fixed to Asia/Shanghai, English as the preferred language, a device id and
// an application record, location services on without a fix, image decoding inline, and an exit
// hook that records instead of ending the test.

#include "App/AssistManager.h"
#include "Common/AppSettings.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/ServiceHosts.h"
#include "tests/Common/ShareDataFixture.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/TimeZone.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/net/UrlEscaping.h"
#include "kit/services/Geocoder.h"
#include "kit/services/LocationService.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/TestSupport.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

class AssistTest : public ShareDataFixture {
protected:
    AssistTest()
    {
        kit::DispatchQueue::setInlineMode(true);
        ServiceHosts::setShared(ServiceHosts());
        AppSettings::setShared(AppSettings());
        kit::services::LocationService::reset();
        kit::services::Geocoder::setSimulatedFailure(std::nullopt);
        kit::ui::Device::reset();
        kit::ui::AlertPresenter::shared().reset();
        auto& application = kit::ui::Application::sharedApplication();
        application.reset();
        application.setExitHandler([this](int status) { exits.push_back(status); });
        setLanguage("en");
        auto& share = ShareData::sharedInstance();
        share.setDeviceID("DEV-1");
        auto& device = *share.deviceInfo();
        device.appVer = "3.2.0";
        device.appLang = "en";
        device.token = "t1";
    }

    ~AssistTest() override
    {
        assistant.reset();
        kit::ui::AlertPresenter::shared().reset();
        kit::ui::Application::sharedApplication().reset();
        kit::services::LocationService::reset();
        kit::DispatchQueue::setInlineMode(false);
    }

    static void setLanguage(const std::string& language)
    {
        kit::UserDefaults::standard().setObject("AppleLanguages", kit::Value::array({ language }));
    }

    static void signOut() { ShareData::sharedInstance().setCurUserInfo(nullptr); }
    static DeviceInfo& device() { return *ShareData::sharedInstance().deviceInfo(); }

    // The member's settings archive, as the settings screens write it: texts "1" and "0".
    static void writeMemberConfig(const kit::Value& config)
    {
        ASSERT_FALSE(kit::Archive::write(ZelmoraLocalData::userConfigArchivePath(), config).isError());
    }

    void run() { kit::RunLoop::main().runUntilIdle(); }
    void advance(double seconds) { kit::RunLoop::main().advance(seconds); }

    std::shared_ptr<AssistManager>& makeAssistant()
    {
        assistant = AssistManager::create();
        return assistant;
    }

    // The query (or, for a POST, the body) of the requests to `path`, decoded for reading.
    std::vector<std::string> sent(const std::string& path) const
    {
        std::vector<std::string> texts;
        for (const auto& request : fake.requestsTo(path)) {
            std::string raw = request.method == "GET" ? request.query.value_or("") : request.body;
            texts.push_back(kit::url::unescape(raw).value_or("(malformed) " + raw));
        }
        return texts;
    }

    std::vector<std::string> paths() const
    {
        std::vector<std::string> list;
        for (const auto& request : fake.requests())
            list.push_back(request.method + " " + request.path);
        return list;
    }

    // The alert shown on top, if any.
    static std::shared_ptr<kit::ui::AlertView> topAlert()
    {
        return std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
    }

    // "title | message | button, button" of the alert shown on top.
    static std::string shownAlert()
    {
        auto alert = topAlert();
        if (!alert)
            return "(none)";
        std::string text = alert->title() + " | " + alert->message() + " |";
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            text += (i ? ", " : " ") + alert->buttonTitleAtIndex(i);
        return text;
    }

    // Taps a button of the alert on top and lets it fade out.
    void pressAlertButton(int index)
    {
        auto alert = topAlert();
        ASSERT_TRUE(alert);
        alert->pressButtonAtIndex(index);
        advance(kit::ui::ButtonPopupView::fadeDuration);
    }

    static std::string pngBytes(std::uint8_t red = 200)
    {
        kit::ui::Image image(4, 4, 1);
        for (std::size_t i = 0; i < image.rgba().size(); i += 4) {
            image.rgba()[i] = red;
            image.rgba()[i + 3] = 255;
        }
        return kit::media::ImageEncoder::pngRepresentation(image);
    }

    kit::testing::FakeTransport fake;
    std::vector<int> exits;
    std::shared_ptr<AssistManager> assistant; // Last: goes before the fake network and the platform.
};

} // namespace zelmora::testing
