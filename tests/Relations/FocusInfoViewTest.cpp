#include "Relations/FocusInfoView.h"

#include "Custom/PhotoCell.h"
#include "Custom/PhotoThumbnailView.h"
#include "Handoff/PhotoViewer.h"
#include "Modal/Photo.h"
#include "Relations/FocusInfo.h"
#include "Relations/FocusInfoContainer.h"
#include "tests/Relations/RelationTestSupport.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Format.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <gmock/gmock.h>

#include <map>

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;
using kit::testing::FakeRequest;
using ::testing::Contains;
using ::testing::IsSupersetOf;

// Keeps what it was built with and who presented it; the remaining overrides are inert, so no
// pager appears.
class RecordingViewer final : public PhotoViewer {
public:
    explicit RecordingViewer(Settings given)
        : settings(std::move(given))
    {
    }
    std::shared_ptr<kit::ui::ViewController> viewController() override { return nullptr; }
    uint32_t currentPage() const override { return 0; }
    std::shared_ptr<kit::ui::Button> slideBtn() const override { return nullptr; }
    std::shared_ptr<kit::ui::Button> deleteBtn() const override { return nullptr; }
    void reloadDataWithPhotoList(std::vector<std::shared_ptr<Photo>>, uint32_t) override { }
    void presentFrom(kit::ui::ViewController& opener) override { presentedFrom = &opener; }
    void toggleReturn() override { }

    Settings settings;
    // Not owned and only compared with the owner's address.
    kit::ui::ViewController* presentedFrom = nullptr;
};

// The owning screen: a plain screen on the navigation, recording the mail it is asked to start.
class OwningScreen final : public kit::ui::ViewController, public FocusInfoContainer {
public:
    // No member counts as seen here, so this container never holds back a place change.
    bool isMutableDistanceByUid(const std::string&) override { return false; }
    void setWhriteToUser(std::shared_ptr<FocusInfo> user) override { writeTo = std::move(user); }
    void getSendMailPermissions() override { ++mailChecks; }
    std::shared_ptr<kit::ui::ViewController> containerScreen() override
    {
        // shared_from_this() needs an object already held by a shared_ptr, as the fixture's owner
        // is; a screen on the stack would fail here.
        return std::static_pointer_cast<kit::ui::ViewController>(shared_from_this());
    }

    std::shared_ptr<FocusInfo> writeTo;
    // A counter and not a flag, so a second request from one tap would show.
    int mailChecks = 0;
};

// The owner is created by its member initialiser, before the constructor body puts it on screen.
class FocusInfoViewTest : public RelationScreensTest {
protected:
    FocusInfoViewTest()
    {
        kit::DispatchQueue::setInlineMode(true); // Pictures decode at once.
        standIn({ "IntimateViewController" }, opened);
        // The map is searched when a request arrives, so a test may add pictures after
        // construction. Paths without an entry get a 404.
        fake.respondWith([this](const FakeRequest& request) {
            auto found = pictures.find(request.path);
            return found != pictures.end() ? found->second : FakeReply::bytes("", "text/html", 404);
        });
        show(owner);
    }
    ~FocusInfoViewTest() override
    {
        // The factory set by the photo test holds a reference to a local variable of that test, so
        // it must not outlive it.
        PhotoViewer::setFactory({});
        kit::DispatchQueue::setInlineMode(false);
    }

    // The row of the item, laid on the owning screen in place of the one before and drawn.
    std::shared_ptr<FocusInfoView> viewOf(int32_t kind, const std::string& json)
    {
        // Old and new row have the same frame, so one left behind would lie beneath the new one.
        if (shown)
            shown->removeFromSuperview();
        shown = FocusInfoView::initWithFrame({ 0, 100, 320, 145 }, kind);
        // Row 4 comes back as the tag of the avatar button in the birthday test.
        shown->setIndexPath({ 0, 4 });
        // Kept in the fixture so that redraw() can pass the very same object and tests can compare
        // it by identity.
        item =
            FocusInfo::initWithDictionary(*kit::parseJson(json), std::static_pointer_cast<FocusInfoContainer>(owner));
        shown->setFocusInfo(item);
        owner->view()->addSubview(shown);
        driver.settle();
        return shown;
    }

    // The same item again, as the list does when it redraws the row.
    void redraw()
    {
        shown->setFocusInfo(item);
        driver.settle();
    }

    std::vector<std::string> texts() const { return kit::testing::UiDriver::textsOf(*shown); }

    // A button of the row showing a picture (named `name`, when given).
    std::shared_ptr<kit::ui::View> buttonShowing(const std::string& name = {}) const
    {
        // Buttons without a picture are passed over, and an empty name accepts any picture. When
        // nothing matches, tap() fails on the null result.
        return kit::testing::UiDriver(shown).find([&name](const kit::ui::View& view) {
            auto button = dynamic_cast<const kit::ui::Button*>(&view);
            auto picture = button ? button->currentImage() : nullptr;
            return picture && (name.empty() || picture->name() == name);
        });
    }

    // Paths of all requests so far, in order and without the host, so a picture loaded twice
    // appears twice.
    std::vector<std::string> picturesAsked() const
    {
        std::vector<std::string> paths;
        for (const auto& request : fake.requests())
            paths.push_back(request.path);
        return paths;
    }

    // A failed ASSERT leaves only this helper; the calling test goes on, so it still has to check
    // the outcome itself.
    void tap(const std::shared_ptr<kit::ui::View>& view)
    {
        ASSERT_TRUE(view);
        ASSERT_TRUE(driver.tap(view));
        run();
    }

    std::shared_ptr<OwningScreen> owner = std::make_shared<OwningScreen>();
    std::map<std::string, FakeReply> pictures;
    std::shared_ptr<FocusInfoView> shown;
    std::shared_ptr<FocusInfo> item;
};

TEST_F(FocusInfoViewTest, photoAddressVariants)
{
    struct Case {
        const char* url;
        const char* small;
        const char* large;
    };
    // The small form cuts the character before the "_" and everything up to the ".", then puts
    // "t": a1b_iphone.jpg becomes a1t.jpg. The large form drops only the "_iphone" marker and
    // replaces the last character before the "." with "d", which is why a1m_small.jpg becomes
    // a1m_smald.jpg. Without a "." both return the address unchanged.
    const Case cases[] = {
        { "http://h/p/a1b_iphone.jpg", "http://h/p/a1t.jpg", "http://h/p/a1d.jpg" },
        { "http://h/p/a1b.jpg", "http://h/p/a1t.jpg", "http://h/p/a1d.jpg" },
        { "http://h/p/a1m_small.jpg", "http://h/p/a1t.jpg", "http://h/p/a1m_smald.jpg" },
        // The "_" of a folder counts when the file name has none.
        { "http://h/my_dir/a1b.jpg", "http://h/mt.jpg", "http://h/my_dir/a1d.jpg" },
        { "http://h/p/a1b", "http://h/p/a1b", "http://h/p/a1b" },
        // A marker after the "." leaves the address as it is.
        { "http://h/p/a1b.jpg_x", "http://h/p/a1b.jpg_x", "http://h/p/a1d.jpg_x" },
        { "http://h/p/a1b.jpg_iphone", "http://h/p/a1b.jpg_iphone", "http://h/p/a1b.jpg_iphone" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FocusInfoView::getSmallImageFrom(c.url), c.small) << c.url;
        EXPECT_EQ(FocusInfoView::getLargeImageFrom(c.url), c.large) << c.url;
    }
}

TEST_F(FocusInfoViewTest, newPhotosShowThreeThumbnailsAndOpenThePagerAtTheOneTapped)
{
    std::shared_ptr<RecordingViewer> viewer;
    // Stores each viewer in the local variable, which stays null until a tap makes the row ask for
    // one.
    PhotoViewer::setFactory([&viewer](PhotoViewer::Settings settings) {
        viewer = std::make_shared<RecordingViewer>(std::move(settings));
        return viewer;
    });
    auto view = viewOf(FocusInfo::kPhotos,
        R"({"uid":9,"nick":"Ann&#039;s","type":"503","photourl":[{"url":"http://h/1b_iphone.jpg"},{"url":"http://h/2b.jpg"},)"
        R"({"url":"http://h/3b.jpg"},{"url":"http://h/4b.jpg"},{"url":"http://h/5b.jpg"}]})");
    // The escaped apostrophe in the nickname is decoded before it is shown, and the upload text
    // counts all five photos.
    EXPECT_THAT(texts(),
        IsSupersetOf({ std::string("Ann's"), kit::format(text("more_focus_uploadphoto").c_str(), 5) }));
    // All five are requested in their small form, although only three get a place in the row.
    EXPECT_EQ(picturesAsked(), (std::vector<std::string> { "/1t.jpg", "/2t.jpg", "/3t.jpg", "/4t.jpg", "/5t.jpg" }))
        << "the thumbnails";
    auto strip = kit::testing::UiDriver(view).findByType<PhotoThumbnailView>();
    ASSERT_TRUE(strip);
    // A copy of the list, so the check after the redraw compares against the original cell
    // objects.
    const auto cells = strip->thumbnailsArray();
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[2]->frame(), (kit::ui::Rect { 150, 9, 60, 73 }));
    // The fourth cell exists but keeps an empty frame, so it takes up no room.
    EXPECT_EQ(cells[3]->frame(), kit::ui::Rect {});
    EXPECT_FALSE(kit::testing::UiDriver(view).findByImage("no_photo_list")) << "no empty-album tip over photos";

    tap(cells[1]->contactButton());
    ASSERT_TRUE(viewer);
    // The index is zero-based: the second thumbnail opens page 1. The pager gets all five photos,
    // including the two without a place.
    EXPECT_EQ(viewer->settings.beginIndex, 1u);
    ASSERT_EQ(viewer->settings.photos.size(), 5u);
    EXPECT_EQ(viewer->settings.photos[0]->smallUrlStr, "http://h/1t.jpg");
    EXPECT_EQ(viewer->settings.photos[0]->largeUrlStr, "http://h/1d.jpg");
    EXPECT_EQ(viewer->settings.btnType, PhotoViewer::kFateButton);
    EXPECT_EQ(viewer->settings.comeFrom, 407u);
    EXPECT_EQ(viewer->settings.currentUser, item);
    EXPECT_EQ(viewer->presentedFrom, owner.get());

    redraw();
    // Shared pointers compare by address, so equality means that the cells were kept and not
    // rebuilt.
    EXPECT_EQ(strip->thumbnailsArray(), cells) << "the same item keeps its photos";
    EXPECT_EQ(picturesAsked().size(), 5u) << "and loads none again";
    EXPECT_THAT(texts(), Contains("Ann's"));
}

TEST_F(FocusInfoViewTest, aLateNewAvatarShowsAfterARedrawOfTheSameItem)
{
    // The unusual width of 55 identifies this picture among the image views further down.
    kit::ui::Image picture(55, 67, 1);
    // The reply is held back for one second, so the redraw happens while the download is still
    // under way.
    pictures["/av.jpg"] = FakeReply::bytes(kit::media::ImageEncoder::pngRepresentation(picture), "image/png").after(1);
    auto view = viewOf(FocusInfo::kAvatar, R"({"uid":9,"type":"504","avatar":"http://h/av.jpg"})");
    EXPECT_THAT(texts(), Contains(text("more_focus_updateaVatarImage")));
    EXPECT_EQ(picturesAsked(), std::vector<std::string> { "/av.jpg" });
    // A row that dropped its pending download here would never show the picture.
    redraw();
    advance(1);
    driver.settle();
    EXPECT_TRUE(kit::testing::UiDriver(view).find([](const kit::ui::View& shownView) {
        auto avatar = dynamic_cast<const kit::ui::ImageView*>(&shownView);
        return avatar && avatar->image() && avatar->image()->size().width == 55;
    })) << "the new avatar";
    EXPECT_EQ(picturesAsked().size(), 1u) << "asked for once";

    // The total stays at one, so the new row with an empty address sent nothing.
    viewOf(FocusInfo::kAvatar, R"({"uid":9,"type":"504","avatar":""})");
    EXPECT_EQ(picturesAsked().size(), 1u) << "no address, no download";
}

TEST_F(FocusInfoViewTest, serviceAndFeatureButtons)
{
    struct Service {
        int subId;
        const char* image;
        int jump;
    };
    // Each service has its own picture and jump code, and the codes do not follow the order of the
    // ids: 38 leads to 308, 41 to 307.
    const Service services[] = { { 40, "purchase_diamond", 306 }, { 38, "purchase_mailread", 308 },
        { 41, "purchase_mailsend", 307 } };
    for (const auto& service : services) {
        SCOPED_TRACE(service.subId);
        viewOf(FocusInfo::kService, kit::format(R"({"uid":9,"type":"701","subID":%d,"desc":"VIP"})", service.subId));
        EXPECT_THAT(texts(), Contains(kit::format(text("more_focus_buyService").c_str(), std::string("VIP"))));
        tap(buttonShowing(service.image));
        ASSERT_FALSE(frame->jumpCodes().empty());
        // Jump codes pile up over the loop, so only the last one belongs to this tap.
        EXPECT_EQ(frame->jumpCodes().back(), service.jump);
    }

    // The icons of these types are still buttons with a picture, so each tap lands and must have
    // no effect.
    for (const char* type : { "902", "904", "903" }) {
        SCOPED_TRACE(type);
        viewOf(FocusInfo::kFeature, kit::format(R"({"uid":9,"type":"%@","desc":"Shake"})", type));
        tap(buttonShowing());
    }
    EXPECT_TRUE(opened.empty()) << "shake, QLove and map icons open nothing";
    viewOf(FocusInfo::kFeature, R"({"uid":9,"type":"901","desc":"Intimate"})");
    tap(buttonShowing());
    // Nothing had been opened before, so the single entry comes from this tap.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "IntimateViewController");
    EXPECT_EQ(navigation->topViewController(), opened[0]);
}

TEST_F(FocusInfoViewTest, birthdayTextsAndButton)
{
    // Zero days left selects a text of its own instead of the countdown with a number.
    viewOf(FocusInfo::kBirthday, R"({"uid":9,"type":"801","day":"0"})");
    EXPECT_THAT(texts(), Contains(text("more_focus_birthdayToday")));
    auto soon = viewOf(FocusInfo::kBirthday, R"({"uid":9,"type":"801","day":"3"})");
    EXPECT_THAT(texts(), Contains(kit::format(text("more_focus_birthdayleft").c_str(), 3)));
    // The tap hands the item to the owner and then has it check the mail permission, once.
    tap(buttonShowing("more_birthday"));
    EXPECT_EQ(owner->writeTo, item);
    EXPECT_EQ(owner->mailChecks, 1);
    EXPECT_EQ(soon->avatarBtn()->tag(), 4) << "the row";
}

} // namespace
} // namespace zelmora::testing
