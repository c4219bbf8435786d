/*
 * Exercises the device-side services through their public calls: usage statistics, the messenger,
 * the mail and message composers, the image picker and the stored device identifiers. The services
 * keep what they were asked to do in logs and outboxes, or report it to a delegate, and the tests
 * read it back from there. Much of that state is static and outlives a test, so the shared fixture
 * clears it after each one. Files go below the fixture's temporary root or the library folder.
 */
#include "kit/foundation/Archive.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Value.h"
#include "kit/services/DeviceIdentifier.h"
#include "kit/services/ImagePicker.h"
#include "kit/services/MailComposer.h"
#include "kit/services/MessageComposer.h"
#include "kit/services/MessengerApi.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

using namespace kit::services;

namespace {

// Puts the static state of the services back after each test, so that no result depends on the
// order in which tests run.
class DeviceServices : public ::testing::Test {
protected:
    void TearDown() override
    {
        UsageStatistics::reset();
        MessengerApi::reset();
        MailComposer::reset();
        MessageComposer::reset();
        ImagePicker::reset();
        // An empty path selects the default folder again, the one under Paths::library().
        DeviceIdentifier::setStorageDirectory({});
    }
    // Supplies the root folder and the clock. As a member it is destroyed after TearDown() has
    // run, so the resets there still find it in place.
    kit::testing::PlatformReset m_platform;
};

} // namespace

TEST_F(DeviceServices, statisticsLogStartPagesAndEventsInMemoryAndToAFile)
{
    auto file = m_platform.root / "statistics.log";
    auto& statistics = UsageStatistics::shared();
    statistics.setLogFile(file);
    statistics.setCrashReportEnabled(true);
    statistics.startWithAppkey("appkey", 2, "1");
    statistics.beginLogPageView("Login");
    // Page durations come from this clock, so moving it by 3.5 seconds gives exactly 3.5 without
    // any waiting.
    m_platform.clock->advance(3.5);
    statistics.event("login_click", "qq");
    statistics.endLogPageView("Login");
    // A page end without a matching begin is still logged, as the fifth entry, with a duration of
    // 0.
    statistics.endLogPageView("Never begun");

    auto log = statistics.log();
    // Start, page begin, event and two page ends. Setting the file and the crash report switch
    // adds no entry.
    ASSERT_EQ(log.size(), 5u);
    using Kind = StatisticsEntry::Kind;
    EXPECT_EQ(log[0].kind, Kind::Start);
    EXPECT_EQ(log[0].label, "1");
    EXPECT_EQ(log[2].kind, Kind::Event);
    EXPECT_EQ(log[2].label, "qq");
    EXPECT_EQ(log[3].kind, Kind::PageEnd);
    EXPECT_DOUBLE_EQ(log[3].duration, 3.5);
    EXPECT_EQ(log[4].duration, 0);
    EXPECT_TRUE(statistics.isCrashReportEnabled());
    EXPECT_EQ(statistics.reportPolicy(), 2);

    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // One line per entry in the same order as in memory, so index 2 is the event in both. Nothing
    // closes or flushes the log before this read, so the entries have to be on disk by now.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[2].find(R"("kind":"event","name":"login_click","label":"qq")"), std::string::npos) << lines[2];
}

TEST_F(DeviceServices, messengerRecordsOnlyWhatItWouldSend)
{
    // Filled by position: a change to the order of the fields in MessengerMessage changes what
    // this message says.
    MessengerMessage page { MessengerMessage::Kind::WebPage, MessengerScene::Timeline, "", "Anna, 28", "A match", "thumb", "",
        "http://127.0.0.1/profile?uid=5" };
    EXPECT_FALSE(MessengerApi::sendRequest(page)); // Not registered.
    // An empty application id is refused, so the app still counts as unregistered.
    EXPECT_FALSE(MessengerApi::registerApp("", "Zelmora"));
    EXPECT_TRUE(MessengerApi::registerApp("wx123", "Zelmora"));
    // Registration alone is not enough; the messenger must be installed too.
    MessengerApi::setMessengerInstalled(false);
    EXPECT_FALSE(MessengerApi::sendRequest(page));
    MessengerApi::setMessengerInstalled(true);
    EXPECT_TRUE(MessengerApi::sendRequest(page));
    // Only the kind gets set, so this text message has no text to send.
    MessengerMessage emptyText;
    emptyText.kind = MessengerMessage::Kind::Text;
    EXPECT_FALSE(MessengerApi::sendRequest(emptyText));
    // The three refused requests leave nothing behind, and the one accepted is stored with all its
    // fields unchanged.
    EXPECT_EQ(MessengerApi::sentMessages(), std::vector<MessengerMessage> { page });
}

TEST_F(DeviceServices, composersReportThePersonsChoiceOnceAndKeepSentOnes)
{
    // One object listens to both composers, so the results keep the order of the calls across mail
    // and messages.
    struct Delegate final : MailComposeDelegate, MessageComposeDelegate {
        std::vector<std::string> results;
        void mailComposeControllerDidFinishWithResult(MailComposer&, MailComposeResult r) override
        {
            // The numeric value is recorded, which ties the test to the enum order: mail Cancelled
            // is 0 and Sent is 2, while a sent text message is 1.
            results.push_back("mail " + std::to_string(int(r)));
        }
        void messageComposeViewControllerDidFinishWithResult(MessageComposer&, MessageComposeResult r) override
        {
            results.push_back("sms " + std::to_string(int(r)));
        }
    };
    auto delegate = std::make_shared<Delegate>();
    auto cancelled = MailComposer::create();
    cancelled->setMailComposeDelegate(delegate);
    cancelled->finishWithResult(MailComposeResult::Cancelled);
    auto mail = MailComposer::create();
    mail->setMailComposeDelegate(delegate);
    mail->setToRecipients({ "friend@example.com" });
    mail->setSubject("Try Zelmora");
    mail->setMessageBody("<b>Hi</b>", true);
    mail->finishWithResult(MailComposeResult::Sent);
    mail->finishWithResult(MailComposeResult::Failed); // Only the first choice counts.
    auto sms = MessageComposer::create();
    sms->setMessageComposeDelegate(delegate);
    sms->setRecipients({ "13800000000" });
    sms->setBody("Try Zelmora");
    sms->finishWithResult(MessageComposeResult::Sent);

    EXPECT_EQ(delegate->results, (std::vector<std::string> { "mail 0", "mail 2", "sms 1" }));
    // The cancelled mail is not kept, and the late Failed neither removes the sent one nor adds
    // another.
    ASSERT_EQ(MailComposer::outbox().size(), 1u);
    EXPECT_EQ(MailComposer::outbox()[0].subject, "Try Zelmora");
    EXPECT_TRUE(MailComposer::outbox()[0].isHTML);
    EXPECT_EQ(MessageComposer::outbox(), (std::vector<ComposedMessage> { { { "13800000000" }, "Try Zelmora" } }));
    MailComposer::setCanSendMail(false);
    EXPECT_FALSE(MailComposer::canSendMail());
}

TEST_F(DeviceServices, imagePickerHandsOverTheImageAndItsCrop)
{
    struct Delegate final : ImagePickerDelegate {
        // Stays empty until an image is handed over, which lets the test tell a pick from a
        // cancel.
        std::optional<PickedMedia> picked;
        int cancels = 0;
        void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePicker&, const PickedMedia& info) override { picked = info; }
        void imagePickerControllerDidCancel(ImagePicker&) override { ++cancels; }
    };
    EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    auto delegate = std::make_shared<Delegate>();
    auto picker = ImagePicker::create();
    picker->setDelegate(delegate);
    picker->setSourceType(ImagePickerSourceType::Camera); // No camera: stays on the library.
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);
    picker->setAllowsEditing(true);
    auto photo = std::make_shared<kit::ui::Image>(40, 20, 1);
    // Pixels take four bytes with alpha last. Pixel (10, 10) is number 10 * 40 + 10 = 410, so its
    // alpha byte is at 410 * 4 + 3 = 1643. The band covers columns 10 to 29.
    for (int x = 10; x < 30; ++x)
        photo->rgba()[static_cast<size_t>(10 * 40 + x) * 4 + 3] = 255; // An opaque band through the middle square.
    picker->finishPickingImage(photo);
    picker->cancel(); // Already finished.
    ASSERT_TRUE(delegate->picked);
    EXPECT_EQ(delegate->picked->originalImage, photo);
    // The crop is the centred square with the shorter side: 20 by 20, starting at x = (40 - 20) /
    // 2 = 10 and y = 0.
    EXPECT_EQ(delegate->picked->cropRect, (kit::ui::Rect { 10, 0, 20, 20 }));
    ASSERT_TRUE(delegate->picked->editedImage);
    EXPECT_EQ(delegate->picked->editedImage->pixelWidth(), 20);
    // Column 0 of the crop is column 10 of the photo, the first one of the band. A crop starting
    // one pixel further left would show column 9 here.
    EXPECT_EQ(delegate->picked->editedImage->pixelAt(0, 10)[3], 255);
    EXPECT_EQ(delegate->cancels, 0);

    // Availability is asked when the source type is set, so it has to change before the next
    // picker chooses the camera.
    ImagePicker::setSourceTypeAvailable(ImagePickerSourceType::Camera, true);
    auto camera = ImagePicker::create();
    camera->setDelegate(delegate);
    camera->setSourceType(ImagePickerSourceType::Camera);
    EXPECT_EQ(camera->sourceType(), ImagePickerSourceType::Camera);
    camera->cancel();
    EXPECT_EQ(delegate->cancels, 1);
}

TEST_F(DeviceServices, deviceIdentifiersStayTheSamePerInstallation)
{
    auto shared = DeviceIdentifier::sharedIdentifier();
    auto mac = DeviceIdentifier::macAddress();
    EXPECT_TRUE(std::regex_match(shared, std::regex("[0-9a-f]{40}")));
    EXPECT_TRUE(std::regex_match(mac, std::regex("[0-9A-F]{12}")));
    // The first two digits are read as one byte, and the mask keeps its two lowest bits: 5A gives
    // 2 and passes, 5B gives 3 and does not.
    EXPECT_EQ(std::stoi(mac.substr(0, 2), nullptr, 16) & 0x03, 0x02); // Locally administered, unicast.
    // The digest is taken over the twelve digits as text, not over the six bytes they stand for,
    // so it stays the same as long as the address does.
    EXPECT_EQ(DeviceIdentifier::macBasedIdentifier(), kit::digest::md5Hex(mac));
    EXPECT_EQ(DeviceIdentifier::storagePath().parent_path(), kit::Paths::library());
    EXPECT_EQ(DeviceIdentifier::sharedIdentifier(), shared);

    // Another installation (storage folder) gets other identifiers; the first keeps its own.
    auto other = m_platform.root / "other";
    DeviceIdentifier::setStorageDirectory(other);
    EXPECT_NE(DeviceIdentifier::sharedIdentifier(), shared);
    EXPECT_NE(DeviceIdentifier::macAddress(), mac);
    DeviceIdentifier::setStorageDirectory({});
    EXPECT_EQ(DeviceIdentifier::sharedIdentifier(), shared);
    EXPECT_EQ(DeviceIdentifier::macAddress(), mac);
}

TEST_F(DeviceServices, theFirstIdentifierAskedForStoresEveryOneInOneWrite)
{
    // Asked for in either order, the file holds both once the first is answered, so the second
    // reads what is stored instead of writing again.
    for (bool sharedFirst : { true, false }) {
        // Each round gets a folder of its own, so the second cannot find what the first has
        // stored.
        DeviceIdentifier::setStorageDirectory(m_platform.root / (sharedFirst ? "shared-first" : "mac-first"));
        auto first = sharedFirst ? DeviceIdentifier::sharedIdentifier() : DeviceIdentifier::macAddress();
        auto stored = kit::Archive::read(DeviceIdentifier::storagePath());
        // The lookups below need an object, so a missing or malformed file ends the test here.
        ASSERT_TRUE(stored && stored->is_object()) << sharedFirst;
        // Taken after the first answer and compared once both identifiers have been asked for
        // again; another write in between would normally move it.
        auto written = std::filesystem::last_write_time(DeviceIdentifier::storagePath());
        EXPECT_EQ(stored->value(sharedFirst ? "sharedIdentifier" : "macAddress", std::string()), first);
        EXPECT_EQ(stored->value("sharedIdentifier", std::string()), DeviceIdentifier::sharedIdentifier());
        EXPECT_EQ(stored->value("macAddress", std::string()), DeviceIdentifier::macAddress());
        EXPECT_EQ(std::filesystem::last_write_time(DeviceIdentifier::storagePath()), written) << sharedFirst;
    }
}
