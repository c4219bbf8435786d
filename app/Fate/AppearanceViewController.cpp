#include "Fate/AppearanceViewController.h"

#include "Fate/CoupleViewController.h"
#include "Fate/StarFaceViewController.h"
#include "Fate/StarListViewController.h"
#include "Handoff/PhotoPicker.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Screen.h"

#include <cmath>

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<AppearanceViewController> AppearanceViewController::create()
{
    return std::make_shared<AppearanceViewController>();
}

AppearanceViewController::AppearanceViewController()
{
    setAdTag(kAdTag);
    setTitle(kit::localized("square_face_title"));
    setHidesBottomBarWhenPushed(true);
}

bool AppearanceViewController::isShort(double screenHeight, double k)
{
    return screenHeight <= 480 || k > 1;
}

void AppearanceViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    if (std::floor(foundationVersionNumber()) > 993)
        setEdgesForExtendedLayout(RectEdge::None);
    const Rect bounds = view()->bounds();
    auto bgImageView = ImageView::create(bounds);
    bgImageView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    bgImageView->setContentMode(ContentMode::ScaleToFill);
    bgImageView->setImage(Image::imageNamed("square_appearcebg.jpg"));
    view()->addSubview(bgImageView);

    m_scrollView = ScrollView::create(bounds);
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(sharedSelf<AppearanceViewController>()));
    m_scrollView->setContentSize({ bounds.width() * 2, 1 });
    view()->addSubview(m_scrollView);
    fillScrollView();
}

void AppearanceViewController::fillScrollView()
{
    const Rect bounds = view()->bounds();
    const double width = bounds.width();
    const double k = width / 320;
    const bool shortCut = isShort(Screen::mainScreen().bounds().height(), k);
    const int suffix = shortCut ? 960 : 1136;

    auto star = addPicture(kit::format("square_starface%d", suffix), 0, k);
    const double h = star->frame().height();
    addLabel("square_find_star", { 116 * k, h - 86 * k, 95 * k, 20 * k }, 18 * k, Color::rgb255(142, 127, 71));
    addLabel("square_encounters", { 50 * k, shortCut ? 240 * k : 270, 215 * k, 22 * k }, 13 * k,
        Color::rgb255(12, 122, 145));
    addButton(kUploadPhotoTag, "square_upload_photo", { 27 * k, h - 54 * k, 120 * k, 37 * k }, "square_buttonbg");
    addButton(kPickStarTag, "square_pick_star", { 172 * k, h - 54 * k, 120 * k, 37 * k }, "square_buttonbg");

    addPicture(kit::format("square_coples%d", suffix), width, k);
    addLabel("sauare_pair", { width + 116 * k, h - 86 * k, 95 * k, 20 * k }, 18 * k, Color::rgb255(142, 127, 71));
    addLabel("square_encounters_coples", { width + 50 * k, shortCut ? 234 * k : 270, 215 * k, 22 * k }, 13 * k,
        Color::rgb255(154, 93, 0));
    addButton(kCoupleFaceTag, "suare_copuleface", { width + 50 * k, h - 54 * k, 240 * k, 37 * k },
        "square_yellowbutton");

    m_pageControl = PageControl::create({ 0, h + (bounds.height() - h) / 2, width, 30 });
    m_pageControl->setAutoresizingMask(AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin);
    m_pageControl->setNumberOfPages(2);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setUserInteractionEnabled(false);
    m_pageControl->setPageIndicatorTintColor(Color::rgb255(202, 195, 166));
    m_pageControl->setCurrentPageIndicatorTintColor(Color::rgb255(106, 102, 86));
    view()->addSubview(m_pageControl);
}

// A page picture as wide as the view and k times its own height high.
std::shared_ptr<ImageView> AppearanceViewController::addPicture(const std::string& name, double x, double k)
{
    auto image = Image::imageNamed(name);
    const double height = image ? image->size().height * k : 0;
    auto picture = ImageView::create({ x, 0, view()->bounds().width(), height });
    picture->setImage(image);
    m_scrollView->addSubview(picture);
    return picture;
}

void AppearanceViewController::addLabel(const char* key, Rect frame, double fontSize, Color colour)
{
    auto label = Label::create(frame);
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(colour);
    label->setText(kit::localized(key));
    m_scrollView->addSubview(label);
}

void AppearanceViewController::addButton(int tag, const char* titleKey, Rect frame, const char* background)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(frame);
    button->setTag(tag);
    auto image = Image::imageNamed(background);
    button->setBackgroundImage(image ? image->stretchableImageWithLeftCapWidth(25, 10) : nullptr);
    button->setTitle(kit::localized(titleKey));
    button->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<AppearanceViewController>(), tag] {
        if (auto self = weak.lock())
            self->buttonClick(tag);
    });
    m_scrollView->addSubview(button);
}

void AppearanceViewController::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    m_pageControl->setCurrentPage(pageForOffset(scrollView.contentOffset().x, view()->bounds().width()));
}

void AppearanceViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate)
{
    if (!willDecelerate)
        scrollViewDidEndDecelerating(scrollView);
}

void AppearanceViewController::buttonClick(int tag)
{
    auto navigation = navigationController();
    switch (tag) {
    case kPickStarTag:
        statTrackerEvent(std::optional<std::string>("明星脸点击选取明星"));
        if (navigation)
            navigation->pushViewController(StarListViewController::create(), true);
        return;
    case kUploadPhotoTag:
        statTrackerEvent(std::optional<std::string>("明星脸点击上传照片"));
        return uploadPhoto();
    case kCoupleFaceTag:
        if (navigation)
            navigation->pushViewController(CoupleViewController::create(), true);
        return;
    }
}

void AppearanceViewController::uploadPhoto()
{
    PhotoPicker::Settings settings;
    settings.rootViewController = weakSelf<AppearanceViewController>();
    settings.sourceType = PhotoPicker::kSourceAsk;
    settings.useFilter = false;
    settings.finished = [weak = weakSelf<AppearanceViewController>()](std::shared_ptr<Image> photo) {
        auto self = weak.lock();
        auto navigation = self ? self->navigationController() : nullptr;
        if (!navigation || !photo)
            return;
        auto starFace = StarFaceViewController::create();
        starFace->setStarImage(std::move(photo));
        navigation->pushViewController(starFace, true);
    };
    (void)PhotoPicker::pick(std::move(settings));
}

} // namespace zelmora
