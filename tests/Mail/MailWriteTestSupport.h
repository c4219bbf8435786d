#pragma once

// The mail compose screen as the application delegate shows it: the screen alone in a navigation
// in the window of a signed-in member, and a presenter that records when it is asked to take the
// screen down.

#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/PurchaseEngine.h"
#include "Mail/MailClipView.h"
#include "Mail/MailTemplates.h"
#include "Mail/MailWriteFootBar.h"
#include "Mail/MailWriteViewController3.h"
#include "Modal/DeviceInfo.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "NewAudio/SpeechController.h"
#include "tests/Parent/SignedInScreensTest.h"

#include "kit/foundation/FileManager.h"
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
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

// A purchase engine that only answers its tag.
class TaggedEngine final : public PurchaseEngine {
public:
    explicit TaggedEngine(int tag)
        : m_tag(tag)
    {
    }
    std::shared_ptr<kit::ui::View> purchaseView() override { return kit::ui::View::create(); }
    int purchaseingTag() const override { return m_tag; }
    uint32_t toUid() const override { return 0; }
    void purchaseFailed(const std::string&) override { }

private:
    int m_tag;
};

inline std::shared_ptr<ProductInfo> productOfType(const std::string& type)
{
    auto product = std::make_shared<ProductInfo>();
    product->type = type;
    return product;
}

class MailWriteTest : public SignedInScreensTest {
protected:
    static constexpr uint32_t kAnna = 77;

    MailWriteTest()
    {
        ShareData::sharedInstance().deviceInfo()->appVer = "2.1";
        anna->uid = kAnna;
        anna->nickName = "Anna";
        screen->setPresentDelegate(frame);
    }
    // Opens the screen for `member` as the application delegate does.
    void open(int32_t stampType, uint32_t comeFrom = 0, std::shared_ptr<UserInfo> member = nullptr)
    {
        screen->setCome_from(comeFrom);
        screen->setStampType(stampType);
        screen->setUserinfo(member ? member : anna);
        screen->initSpeech();
        if (!navigation) {
            navigation = kit::ui::NavigationController::create(screen);
            frame->m_window->setRootViewController(navigation);
        }
        run();
        screen->updateUi();
        run();
    }
    void write(const std::string& text)
    {
        input()->setText(text);
        screen->textViewDidChange(*input());
    }

    // What the member sees on the screen.
    std::shared_ptr<kit::ui::TextView> input() const
    {
        return kit::testing::UiDriver(screen->view()).findByType<kit::ui::TextView>();
    }
    std::shared_ptr<MailWriteFootBar> footBar() const
    {
        return kit::testing::UiDriver(screen->view()).findByType<MailWriteFootBar>();
    }
    // The attached clip's bar; nothing while no clip is attached.
    std::shared_ptr<MailClipView> clip() const
    {
        return kit::testing::UiDriver(screen->view()).findByType<MailClipView>();
    }
    // The visible button showing one of the pictures `names`.
    std::shared_ptr<kit::ui::Button> buttonShowing(std::initializer_list<const char*> names) const
    {
        return std::dynamic_pointer_cast<kit::ui::Button>(
            kit::testing::UiDriver(screen->view()).find([names](const kit::ui::View& view) {
                auto button = dynamic_cast<const kit::ui::Button*>(&view);
                auto image = button ? button->currentImage() : nullptr;
                return image && std::find(names.begin(), names.end(), image->name()) != names.end();
            }));
    }
    // The stamp toggle in the header; nothing while hidden.
    std::shared_ptr<kit::ui::Button> stampToggle() const
    {
        return buttonShowing({ "mail_write_2_stamp", "mail_write_3_stamp_checked" });
    }
    bool stampChosen() const { return buttonShowing({ "mail_write_3_stamp_checked" }) != nullptr; }
    // A tip lies over the screen for its two seconds: the member waits for it to go first.
    void waitForTheTip()
    {
        if (!tip().empty())
            advance(2.1);
    }
    void tapStamp()
    {
        waitForTheTip();
        ASSERT_FALSE(driver.tap(stampToggle()).isError()) << driver.printTree();
        run();
    }
    // A button of the foot bar, by its title.
    void tapFoot(const char* titleKey)
    {
        waitForTheTip();
        ASSERT_FALSE(driver.tapText(text(titleKey)).isError()) << driver.printTree();
        run();
    }
    // The marker over the clip's spaces at the start of the text.
    bool clipMarkerShown() const { return buttonShowing({ "mail_write_3_voice_info" }) != nullptr; }
    static std::vector<std::string> savedTemplates()
    {
        return MailTemplates::read(ZelmoraLocalData::getCurrentUserStoreagePath("mailTempt.dat"))
            .value_or(std::vector<std::string> {});
    }
    void tapSend()
    {
        screen->navigationItem()->rightBarButtonItem()->performAction();
        run();
    }
    bool sendEnabled() const { return screen->navigationItem()->rightBarButtonItem()->isEnabled(); }

    // A clip file of the signed-in member's, as the recorder leaves it.
    std::filesystem::path putClip(const std::string& id)
    {
        auto path = ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech") / (id + ".amr");
        EXPECT_FALSE(
            kit::FileManager::writeFileAtomically(path, std::string("#!AMR\n") + std::string(320, '\x3c')).isError());
        return path;
    }
    // A recording of `ms` that ends by a release on the button.
    void finishRecording(const std::string& id, int ms)
    {
        screen->speechRecordFinished(*screen->speechController(), id, ms);
        run();
    }

    std::vector<std::string> bodies(const char* path) const
    {
        std::vector<std::string> all;
        for (const auto& request : fake.requestsTo(path))
            all.push_back(request.body);
        return all;
    }
    std::vector<std::string> events() const
    {
        std::vector<std::string> ids;
        for (const auto& entry : kit::services::UsageStatistics::shared().log())
            ids.push_back(entry.name);
        return ids;
    }
    std::string tip() const { return shownTip(screen.get()); }

    std::shared_ptr<UserInfo> anna = std::make_shared<UserInfo>();
    std::shared_ptr<MailWriteViewController3> screen = MailWriteViewController3::create();
};

} // namespace zelmora::testing
