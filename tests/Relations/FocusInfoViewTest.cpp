#include "Relations/FocusInfoView.h"

#include "Custom/PhotoCell.h"
#include "Custom/PhotoThumbnailView.h"
#include "Handoff/PhotoViewer.h"
#include "Modal/Photo.h"
#include "Relations/FocusInfo.h"
#include "Relations/FocusInfoContainer.h"
#include "tests/Relations/RelationTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"

namespace zelmora::testing {
namespace {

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
    kit::ui::ViewController* presentedFrom = nullptr;
};

// The owning screen: a plain screen on the navigation, recording the mail it is asked to start.
class OwningScreen final : public kit::ui::ViewController, public FocusInfoContainer {
public:
    bool isMutableDistanceByUid(const std::string&) override { return false; }
    void setWhriteToUser(std::shared_ptr<FocusInfo> user) override { writeTo = std::move(user); }
    void getSendMailPermissions() override { ++mailChecks; }
    std::shared_ptr<kit::ui::ViewController> containerScreen() override
    {
        return std::static_pointer_cast<kit::ui::ViewController>(shared_from_this());
    }

    std::shared_ptr<FocusInfo> writeTo;
    int mailChecks = 0;
};

class FocusInfoViewTest : public RelationScreensTest {
protected:
    FocusInfoViewTest()
    {
        standIn({ "IntimateViewController" }, opened);
        show(owner);
    }
    ~FocusInfoViewTest() override { PhotoViewer::setFactory({}); }

    std::shared_ptr<FocusInfoView> viewOf(int32_t kind, const std::string& item)
    {
        auto view = FocusInfoView::initWithFrame({ 0, 0, 320, 145 }, kind);
        view->setIndexPath({ 0, 4 });
        view->setFocusInfo(
            FocusInfo::initWithDictionary(*kit::parseJson(item), std::static_pointer_cast<FocusInfoContainer>(owner)));
        draw(*view);
        return view;
    }

    static void draw(FocusInfoView& view)
    {
        kit::ui::DrawingContext context(view.bounds());
        view.draw(context);
    }

    static void tap(const std::shared_ptr<kit::ui::Button>& button)
    {
        button->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        run();
    }

    std::shared_ptr<OwningScreen> owner = std::make_shared<OwningScreen>();
};

TEST_F(FocusInfoViewTest, photoAddressVariants)
{
    struct Case {
        const char* url;
        const char* small;
        const char* large;
    };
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
    PhotoViewer::setFactory([&viewer](PhotoViewer::Settings settings) {
        viewer = std::make_shared<RecordingViewer>(std::move(settings));
        return viewer;
    });
    auto view = viewOf(FocusInfo::kPhotos,
        R"({"uid":9,"nick":"Ann&#039;s","type":"503","photourl":[{"url":"http://h/1b_iphone.jpg"},{"url":"http://h/2b.jpg"},)"
        R"({"url":"http://h/3b.jpg"},{"url":"http://h/4b.jpg"},{"url":"http://h/5b.jpg"}]})");
    EXPECT_EQ(view->discriptText(), kit::format(text("more_focus_uploadphoto").c_str(), 5));
    EXPECT_EQ(view->focusInfo()->nickName, "Ann's") << "kept replaced";
    ASSERT_EQ(view->photosArray().size(), 5u);
    EXPECT_EQ(view->photosArray()[0]->smallUrlStr, "http://h/1t.jpg");
    EXPECT_EQ(view->photosArray()[0]->largeUrlStr, "http://h/1d.jpg");
    const auto& cells = view->photoThumbnailView()->thumbnailsArray();
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[2]->frame(), (kit::ui::Rect { 150, 9, 60, 73 }));
    EXPECT_EQ(cells[3]->frame(), kit::ui::Rect {});
    EXPECT_TRUE(view->noPhotoListTipView()->isHidden());
    EXPECT_EQ(view->imageDownloadsInProgress().size(), 5u);

    tap(cells[1]->contactButton());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->settings.beginIndex, 1u);
    EXPECT_EQ(viewer->settings.photos, view->photosArray());
    EXPECT_EQ(viewer->settings.btnType, PhotoViewer::kFateButton);
    EXPECT_EQ(viewer->settings.comeFrom, 407u);
    EXPECT_EQ(viewer->settings.currentUser, view->focusInfo());
    EXPECT_EQ(viewer->presentedFrom, owner.get());

    auto cellsBefore = cells;
    view->setFocusInfo(view->focusInfo());
    draw(*view);
    EXPECT_TRUE(view->isSameIndex());
    EXPECT_EQ(view->photoThumbnailView()->thumbnailsArray(), cellsBefore) << "the same item keeps its photos";
}

TEST_F(FocusInfoViewTest, aLateNewAvatarShowsAfterARedrawOfTheSameItem)
{
    auto view = viewOf(FocusInfo::kAvatar, R"({"uid":9,"type":"504","avatar":"http://h/av.jpg"})");
    EXPECT_EQ(view->discriptText(), text("more_focus_updateaVatarImage"));
    ASSERT_TRUE(view->updateAvatarPhoto());
    EXPECT_EQ(view->updateAvatarPhoto()->smallUrlStr, "http://h/av.jpg");
    view->setFocusInfo(view->focusInfo());
    draw(*view);
    view->updateAvatarPhoto()->photoImage = std::make_shared<kit::ui::Image>(4, 4);
    view->photoImageDidLoad(0);
    EXPECT_EQ(view->updateAvatarView()->image(), view->updateAvatarPhoto()->photoImage);

    auto empty = viewOf(FocusInfo::kAvatar, R"({"uid":9,"type":"504","avatar":""})");
    EXPECT_TRUE(empty->imageDownloadsInProgress().empty()) << "no address, no download";
}

TEST_F(FocusInfoViewTest, serviceAndFeatureButtons)
{
    struct Service {
        int subId;
        const char* image;
        int jump;
    };
    const Service services[] = { { 40, "purchase_diamond", 306 }, { 38, "purchase_mailread", 308 },
        { 41, "purchase_mailsend", 307 } };
    for (const auto& service : services) {
        SCOPED_TRACE(service.subId);
        auto view = viewOf(FocusInfo::kService,
            kit::format(R"({"uid":9,"type":"701","subID":%d,"desc":"VIP"})", service.subId));
        EXPECT_EQ(view->discriptText(), kit::format(text("more_focus_buyService").c_str(), std::string("VIP")));
        ASSERT_TRUE(view->serviceBtn()->currentImage());
        EXPECT_EQ(view->serviceBtn()->currentImage()->name(), service.image);
        tap(view->serviceBtn());
        ASSERT_FALSE(frame->jumpCodes().empty());
        EXPECT_EQ(frame->jumpCodes().back(), service.jump);
    }

    for (const char* type : { "902", "904", "903" }) {
        auto view = viewOf(FocusInfo::kFeature, kit::format(R"({"uid":9,"type":"%@","desc":"Shake"})", type));
        EXPECT_FALSE(view->featureBtn()->isHidden());
        EXPECT_TRUE(view->featureBtn()->currentImage());
        tap(view->featureBtn());
    }
    EXPECT_TRUE(opened.empty()) << "shake, QLove and map icons open nothing";
    auto intimate = viewOf(FocusInfo::kFeature, R"({"uid":9,"type":"901","desc":"Intimate"})");
    tap(intimate->featureBtn());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "IntimateViewController");
    EXPECT_EQ(navigation->topViewController(), opened[0]);
}

TEST_F(FocusInfoViewTest, birthdayTextsAndButton)
{
    auto today = viewOf(FocusInfo::kBirthday, R"({"uid":9,"type":"801","day":"0"})");
    EXPECT_EQ(today->discriptText(), text("more_focus_birthdayToday"));
    auto soon = viewOf(FocusInfo::kBirthday, R"({"uid":9,"type":"801","day":"3"})");
    EXPECT_EQ(soon->discriptText(), kit::format(text("more_focus_birthdayleft").c_str(), 3));
    tap(soon->birthdayBtn());
    EXPECT_EQ(owner->writeTo, soon->focusInfo());
    EXPECT_EQ(owner->mailChecks, 1);
    EXPECT_EQ(soon->avatarBtn()->tag(), 4) << "the row";
}

} // namespace
} // namespace zelmora::testing
