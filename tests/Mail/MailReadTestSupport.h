#pragma once

// The mail reading screen as the mail lists push it: the signed-in member "Me" (uid 4242) reads
// mail exchanged with Anna (uid 500), whose profile and block state the scripted network answers.

#include "Mail/MailReadViewController.h"
#include "Mail/MailReplyBar.h"
#include "NewAudio/SpeechController.h"
#include "tests/Mail/MailTestSupport.h"
#include "tests/NewAudio/VoiceTestSupport.h"

#include "Common/ZelmoraLocalData.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextView.h"

#include <utility>

namespace zelmora::testing {

class MailReadTest : public MailScreensTest {
protected:
    static constexpr uint32_t kAnna = 500;
    static constexpr const char* kAnnaProfile =
        R"({"retcode":1,"uid":500,"userinfo":{"2":"f","3":"Anna","6":"1995","5":"0612","112":"168"}})";

    MailReadTest()
    {
        resetAudio();
        me->nickName = "Me";
    }
    ~MailReadTest() override
    {
        reader.reset();
        navigation.reset();
        run();
        resetAudio();
    }

    static std::shared_ptr<Mail> mail(const std::string& id, uint32_t from, uint32_t to, const std::string& content)
    {
        auto mail = std::make_shared<Mail>();
        mail->msg_id = id;
        mail->from_uid = from;
        mail->to_uid = to;
        mail->content = content;
        mail->user_info_nickname = from == kMe ? "" : "Anna";
        return mail;
    }
    std::shared_ptr<Mail> fromAnna(const std::string& content = "Hello there") const
    {
        return mail("m1", kAnna, kMe, content);
    }

    // Pushed the way the mail lists push it.
    void open(const std::shared_ptr<Mail>& shown, std::shared_ptr<MailReadViewController> screen = nullptr)
    {
        navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
        frame->m_window->setRootViewController(navigation);
        fake.respond("GET", "/uic/infoquery.php", profileReply);
        fake.respond("GET", "/relation/http_blacklist.php", blockStateReply);
        reader = screen ? std::move(screen) : MailReadViewController::create();
        reader->view()->setFrame({ 0, 0, 320, 416 });
        reader->showMailInfo(shown);
        navigation->pushViewController(reader, false);
        run();
    }

    // The reading screen's list and reply bar.
    std::shared_ptr<kit::ui::TableView> table() const
    {
        return kit::testing::UiDriver(reader->view()).findByType<kit::ui::TableView>();
    }
    std::shared_ptr<MailReplyBar> replyBar() const
    {
        return kit::testing::UiDriver(reader->view()).findByType<MailReplyBar>();
    }
    int mailRows() const { return table()->numberOfRowsInSection(1); }
    std::string tip() const { return shownTip(reader.get()); }
    void type(const std::string& text) const { reader->replyField()->setText(text); }

    // The fields of a multipart form body, in order.
    static std::vector<std::pair<std::string, std::string>> formFields(const std::string& body)
    {
        std::vector<std::pair<std::string, std::string>> fields;
        const std::string marker = "Content-Disposition: form-data; name=\"";
        for (auto at = body.find(marker); at != std::string::npos; at = body.find(marker, at)) {
            at += marker.size();
            auto nameEnd = body.find('"', at);
            auto valueStart = body.find("\r\n\r\n", nameEnd) + 4;
            fields.emplace_back(body.substr(at, nameEnd - at),
                body.substr(valueStart, body.find("\r\n--", valueStart) - valueStart));
        }
        return fields;
    }
    static std::string field(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& name)
    {
        for (const auto& [key, value] : fields) {
            if (key == name)
                return value;
        }
        return "(absent)";
    }

    // A clip of the signed-in member's on disk, as a finished recording leaves it.
    std::string putClip(const std::string& id) const
    {
        auto path = ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech") / (id + ".amr");
        EXPECT_FALSE(kit::FileManager::writeFileAtomically(path, clipBytes(10)).isError());
        return id;
    }
    // A recording under `clipId` released after `length` ms.
    void record(const std::string& clipId, int length)
    {
        putClip(clipId);
        auto& speech = *reader->speechController();
        reader->speechRecordBegan(speech, clipId);
        liftOnButton();
        reader->speechRecordFinished(speech, clipId, length);
    }
    // The finger leaves the record button on it, or away from it.
    void liftOnButton()
    {
        replyBar()->recordButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    }
    void liftOffButton()
    {
        replyBar()->recordButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpOutside);
    }

    std::shared_ptr<MailReadViewController> reader;
    // The answers to the requests a shown mail sends.
    std::string profileReply = kAnnaProfile;
    std::string blockStateReply = R"({"retcode":0})";
};

} // namespace zelmora::testing
