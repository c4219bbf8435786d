/*
 * Draws a feed row and handles the taps inside it. The kind given at creation decides which
 * subviews exist and which routine draws the row, so a view must be given items of its own kind.
 * setFocusInfo starts the picture downloads when the item is a different one; finished pictures
 * come back through photoImageDidLoad under the index they were started with. During drawing, the
 * routine for the kind sets m_discriptText, which drawDescription then paints. Taps reach the
 * screen through the item's weak container, and nothing opens once that screen is gone.
 */
#include "Relations/FocusInfoView.h"

#include "Common/JumpCodes.h"
#include "Common/ShareData.h"
#include "Connect/PhotoAlbumRequests.h"
#include "Custom/PhotoCell.h"
#include "Custom/PhotoThumbnailView.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/PhotoViewer.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/DeviceInfo.h"
#include "Modal/Photo.h"
#include "Relations/FocusInfo.h"
#include "Relations/FocusInfoContainer.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Image;
using kit::ui::LineBreakMode;
using kit::ui::Rect;
using kit::ui::Size;

namespace {

const Rect kAvatarFrameImage { 10, 5, 44, 44 };
// Sits 4 points inside the frame picture on each side: 10 + 4 = 14, and 44 - 8 = 36.
const Rect kAvatarButton { 14, 9, 36, 36 };
const Rect kThumbnailStrip { 80, 53, 240, 90 };
// In the coordinates of the thumbnail strip, since the tip is added to the strip and not to the
// row.
const Rect kNoPhotoTip { 65, 32, 190, 25 };
const Rect kNewAvatarView { 90, 62, 55, 67 };
// Reaches 2 points beyond kNewAvatarView on each side, which leaves a border around the picture;
// change the two together.
const Rect kNewAvatarBackground { 88, 60, 59, 71 };
const Rect kServiceButton { 80, 62, 40, 40 };
const Rect kFeatureButton { 80, 62, 64, 64 };
const Rect kBirthdayButton { 65, 18, 50, 50 };
const Rect kGiftView { 80, 45, 40, 40 };
const kit::ui::Point kNamePoint { 80, 8 };
const kit::ui::Point kStateIconPoint { 75, 28 };
constexpr double kDescriptionTop = 33;
constexpr double kDescriptionLeft = 81;
constexpr double kDescriptionLeftBesideIcon = 104; // Birthday and state rows have their icon there.
constexpr double kDescriptionWidth = 200;
// Only a ceiling for measuring wrapped text, not a row height.
constexpr double kInfoTextHeightLimit = 1000;
constexpr double kThumbnailLeft = 10;
// The 60 points of a thumbnail plus a gap of 10.
constexpr double kFocusInfoThumbnailStep = 70;
constexpr double kThumbnailTop = 9;
constexpr Size kFocusInfoThumbnailSize { 60, 73 };

Color nameColor()
{
    return Color::rgb255(212, 27, 73);
}

Color descriptionColor()
{
    return Color::rgb(0.2, 0.2, 0.2);
}

std::string localizedFormat(const char* key, const std::string& argument)
{
    return kit::format(kit::localized(key).c_str(), argument);
}

std::shared_ptr<Image> serviceImage(int32_t subType)
{
    switch (subType) {
    case FocusInfo::kDiamond:
        return Image::imageNamed("purchase_diamond");
    case FocusInfo::kMailRead:
        return Image::imageNamed("purchase_mailread");
    case FocusInfo::kMailSend:
        return Image::imageNamed("purchase_mailsend");
    default:
        // No picture for an unknown service; buySevericeDrawRect then leaves the button blank.
        return nullptr;
    }
}

const char* featureImageName(int32_t subType)
{
    switch (subType) {
    case FocusInfo::kShake:
        return "square_shake";
    case FocusInfo::kQLove:
        return "square_qlove";
    case FocusInfo::kIntimate:
        return "square_intimate";
    case FocusInfo::kMap:
        return "map_square";
    default:
        return nullptr;
    }
}

const char* stateImageName(int32_t subType)
{
    switch (subType) {
    case FocusInfo::kWithin500:
    case FocusInfo::kWithin2000:
        return "more_activity_nearby";
    case FocusInfo::kMovedAway:
        return "more_activity_locationchang";
    case FocusInfo::kSignedIn:
        return "more_activity_alwayslogin";
    default:
        return nullptr;
    }
}

} // namespace

std::shared_ptr<FocusInfoView> FocusInfoView::initWithFrame(Rect frame, int32_t type)
{
    auto view = std::make_shared<FocusInfoView>(Private {}, frame, type);
    // Runs after construction because the buttons made there bind weakly to the view, and a weak
    // reference can be taken only once a shared pointer owns it.
    view->buildKindViews();
    return view;
}

FocusInfoView::FocusInfoView(Private, Rect frame, int32_t type)
    : View(frame)
    , m_type(type)
{
    setBackgroundColor(Color::clear());
}

std::shared_ptr<kit::ui::Button> FocusInfoView::addButton(Rect frame, void (FocusInfoView::*action)(kit::ui::Control&))
{
    auto button = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    button->setFrame(frame);
    // The avatar button passes no action, so no tap handler is attached to it here.
    if (action)
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, action));
    addSubview(button);
    return button;
}

void FocusInfoView::buildKindViews()
{
    addSubview(kit::ui::ImageView::create(Image::imageNamed("image_avatar")));
    // Relies on the picture just added being the last subview; adding another view in between
    // would move the wrong one.
    subviews().back()->setFrame(kAvatarFrameImage);
    m_avatarBtn = addButton(kAvatarButton, nullptr);
    // Profile and state rows get no further subviews, as their content is painted entirely in
    // draw.
    switch (m_type) {
    case FocusInfo::kPhotos:
        m_photoThumbnailView = PhotoThumbnailView::create(kThumbnailStrip);
        m_noPhotoListTipView = kit::ui::ImageView::create(kNoPhotoTip);
        m_noPhotoListTipView->setImage(Image::imageNamed("no_photo_list"));
        m_photoThumbnailView->addSubview(m_noPhotoListTipView);
        addSubview(m_photoThumbnailView);
        break;
    case FocusInfo::kAvatar:
        m_updateAvatarView = kit::ui::ImageView::create(kNewAvatarView);
        addSubview(m_updateAvatarView);
        break;
    case FocusInfo::kService:
        m_serviceBtn = addButton(kServiceButton, &FocusInfoView::clickServiceBrn);
        break;
    case FocusInfo::kFeature:
        m_featureBtn = addButton(kFeatureButton, &FocusInfoView::clickFeatureBtn);
        // Stays hidden until useFeatureDrawRect has an item with a feature to show.
        m_featureBtn->setHidden(true);
        break;
    case FocusInfo::kBirthday:
        m_birthdayBtn = addButton(kBirthdayButton, &FocusInfoView::birthdayBtnDown);
        m_birthdayBtn->setImageEdgeInsets({ 10, 10, 10, 10 });
        m_birthdayBtn->setImage(Image::imageNamed("more_birthday"));
        break;
    case FocusInfo::kGiftReceived:
    case FocusInfo::kGiftSent:
        m_gifImageView = kit::ui::ImageView::create(kGiftView);
        addSubview(m_gifImageView);
        break;
    default:
        break;
    }
}

void FocusInfoView::setFocusInfo(std::shared_ptr<FocusInfo> item)
{
    // Has to be worked out before the new item replaces the old one. The comparison is by object,
    // so an equal item read anew from the server loads its pictures again.
    const bool sameItem = item == m_focusInfo;
    m_focusInfo = std::move(item);
    // The tag is renewed for an unchanged item too, because its row may have moved.
    m_avatarBtn->setTag(m_indexPath.row);
    if (!sameItem)
        itemChanged();
    setNeedsDisplay();
}

// The pictures of an item are loaded once per item, not per drawing.
void FocusInfoView::itemChanged()
{
    if (!m_focusInfo)
        return;
    if (m_type == FocusInfo::kPhotos) {
        analyzePhotoList(m_focusInfo->updateArrayPhotos);
        // Needs the photo array that analyzePhotoList has just filled.
        downloadSmallPhoto();
    } else if (m_type == FocusInfo::kAvatar) {
        // startSmallPhotoDownload skips an index that is already listed. The new avatar is stored
        // under index 0 for each item, so without this the next item's picture would not be
        // requested.
        m_imageDownloadsInProgress.clear();
        m_updateAvatarView->setImage(nullptr);
        // photoImageDidLoad takes the picture from this object, so it has to be in place before
        // the download starts.
        m_updateAvatarPhoto = std::make_shared<Photo>();
        m_updateAvatarPhoto->smallUrlStr = m_focusInfo->updateAvatar;
        startSmallPhotoDownload(m_updateAvatarPhoto, 0);
    }
}

void FocusInfoView::setNeedsDisplayFromCell()
{
    m_avatarBtn->setBackgroundImage(m_focusInfo ? m_focusInfo->avatarImage : nullptr);
}

// Drawing

void FocusInfoView::draw(Context& context)
{
    auto width = bounds().width();
    // The caps keep the left 70 points and the top 6 points of the picture unstretched while the
    // rest grows with the row.
    if (auto background = Image::imageNamed("more_focus_activitycellbg"))
        context.drawImage(background->stretchableImageWithLeftCapWidth(70, 6), bounds());
    if (!m_focusInfo)
        return;
    context.setFillColor(Color::grayColor());
    // The box ends 20 points before the right edge, since 170 - 150 = 20, and the right alignment
    // keeps times of different lengths flush there.
    context.drawText(m_focusInfo->changeTime, Rect { width - 170, 8, 150, 12 }, Font::systemFont(11),
        LineBreakMode::TruncatingTail, kit::ui::TextAlignment::Right);
    // Repeated with each drawing, so an avatar that arrived after the item was set appears with
    // the next redraw.
    setNeedsDisplayFromCell();
    switch (m_type) {
    case FocusInfo::kPhotos:
        uploadPhotoDrawRect(context);
        break;
    case FocusInfo::kAvatar:
        updateAvatarDrawRect(context);
        break;
    case FocusInfo::kBaseInfo:
        updateBaseInfoDrawRect(context);
        break;
    case FocusInfo::kService:
        buySevericeDrawRect(context);
        break;
    case FocusInfo::kFeature:
        useFeatureDrawRect(context);
        break;
    case FocusInfo::kBirthday:
        focusPersonBirthDrawRect(context);
        break;
    case FocusInfo::kState:
        stateChangeDrawRect(context);
        break;
    case FocusInfo::kGiftReceived:
    case FocusInfo::kGiftSent:
        reciveGiftDrawRect(context);
        break;
    default:
        // Each branch must set or clear this text, as drawDescription would otherwise paint the
        // one left from the previous drawing.
        m_discriptText.clear();
        break;
    }
    drawDescription(context);
}

void FocusInfoView::drawNameLine(Context& context)
{
    if (m_focusInfo->nickName.empty())
        return;
    // The server sends apostrophes as an HTML entity. The decoded name is written back to the
    // shared item, so other users of the item see it as well, and a second pass finds nothing left
    // to replace.
    m_focusInfo->nickName = kit::text::replaceAll(m_focusInfo->nickName, "&#039;", "'");
    context.setFillColor(nameColor());
    context.drawText(m_focusInfo->nickName, kNamePoint, Font::boldSystemFont(16));
}

void FocusInfoView::drawDescription(Context& context)
{
    if (m_discriptText.empty())
        return;
    auto shownType = m_focusInfo->currentType;
    double left = shownType == FocusInfo::kBirthday || shownType == FocusInfo::kState ? kDescriptionLeftBesideIcon
                                                                                      : kDescriptionLeft;
    auto font = Font::systemFont(14);
    context.setFillColor(descriptionColor());
    // A state text may run over several lines, so its height is measured first. The other kinds
    // get a single line, cut off with an ellipsis at 200 points.
    if (shownType == FocusInfo::kState) {
        auto size = kit::ui::TextMeasurer::sizeOfText(m_discriptText, font, { kDescriptionWidth, kInfoTextHeightLimit },
            LineBreakMode::WordWrap);
        context.drawText(m_discriptText, Rect { left, kDescriptionTop, kDescriptionWidth, size.height }, font);
        return;
    }
    context.drawText(m_discriptText, { left, kDescriptionTop }, kDescriptionWidth, font, LineBreakMode::TruncatingTail);
}

void FocusInfoView::uploadPhotoDrawRect(Context& context)
{
    drawNameLine(context);
    // Counts the addresses received, not the thumbnails that fit in the strip.
    m_discriptText =
        kit::format(kit::localized("more_focus_uploadphoto").c_str(), int(m_focusInfo->updateArrayPhotos.size()));
}

void FocusInfoView::updateAvatarDrawRect(Context& context)
{
    drawNameLine(context);
    m_discriptText = kit::localized("more_focus_updateaVatarImage");
    // Painted by the view itself and therefore beneath the picture subview, so that only the
    // border around the picture remains visible.
    context.drawImage(Image::imageNamed("photo_bg_120"), kNewAvatarBackground);
}

void FocusInfoView::updateBaseInfoDrawRect(Context& context)
{
    drawNameLine(context);
    m_discriptText = localizedFormat("more_focus_updateInfo", m_focusInfo->desc);
    const auto& fields = m_focusInfo->baseInfoDesc();
    // No changed fields means no bubble, since an empty text would still leave a box 6 points
    // high.
    if (fields.empty())
        return;
    auto width = bounds().width();
    auto font = Font::systemFont(12);
    auto size =
        kit::ui::TextMeasurer::sizeOfText(fields, font, { width - 100, kInfoTextHeightLimit }, LineBreakMode::WordWrap);
    // The bubble leaves 3 points above and below the text. At a row width of 320 the text wraps at
    // 220 and spans 80 to 300 at most, while the bubble spans 70 to 304.
    if (auto bubble = Image::imageNamed("more_focus_infoBg.png"))
        context.drawImage(bubble->stretchableImageWithLeftCapWidth(5, 5), Rect { 70, 60, width - 86, size.height + 6 });
    context.setFillColor(Color::grayColor());
    context.drawText(fields, Rect { 80, 63, size.width, size.height }, font);
}

void FocusInfoView::buySevericeDrawRect(Context& context)
{
    drawNameLine(context);
    m_discriptText = localizedFormat("more_focus_buyService", m_focusInfo->desc);
    // The feed reader leaves subType at 0 for services, so it is filled in here, on the item
    // itself. Service 40 becomes kDiamond, which selects both the picture and the tag that
    // clickServiceBrn later turns into a jump code.
    switch (m_focusInfo->subId) {
    case 40:
        m_focusInfo->subType = FocusInfo::kDiamond;
        break;
    case 38:
        m_focusInfo->subType = FocusInfo::kMailRead;
        break;
    case 41:
        m_focusInfo->subType = FocusInfo::kMailSend;
        break;
    default:
        break;
    }
    auto image = serviceImage(m_focusInfo->subType);
    m_serviceBtn->setImage(image);
    if (image)
        m_serviceBtn->setTag(m_focusInfo->subType);
}

void FocusInfoView::useFeatureDrawRect(Context& context)
{
    drawNameLine(context);
    m_discriptText = localizedFormat("more_focus_usefulture", m_focusInfo->desc);
    auto name = featureImageName(m_focusInfo->subType);
    // kSignedIn is 0, which is also the default subType, so this hides the button when no feature
    // was read.
    m_featureBtn->setHidden(m_focusInfo->subType == FocusInfo::kSignedIn);
    if (m_featureBtn->isHidden())
        return;
    auto image = name ? Image::imageNamed(name) : nullptr;
    m_featureBtn->setImage(image);
    // Only the intimate feature reacts to a tap. The others use the same picture while pressed, so
    // that they do not look like working buttons.
    m_featureBtn->setImage(m_focusInfo->subType == FocusInfo::kIntimate ? nullptr : image,
        kit::ui::ControlState::Highlighted);
}

void FocusInfoView::focusPersonBirthDrawRect(Context& context)
{
    drawNameLine(context);
    int daysLeft = kit::intValueOfText(m_focusInfo->birthDayLeft);
    // "3" fills the number into the countdown text, while "0" selects the text for a birthday
    // today.
    m_discriptText = daysLeft != 0 ? kit::format(kit::localized("more_focus_birthdayleft").c_str(), daysLeft)
                                   : kit::localized("more_focus_birthdayToday");
}

void FocusInfoView::stateChangeDrawRect(Context& context)
{
    drawNameLine(context);
    m_discriptText = m_focusInfo->desc;
    auto name = stateImageName(m_focusInfo->subType);
    // An unknown state still shows its text, only without the icon.
    if (name)
        context.drawImageAtPoint(Image::imageNamed(name), kStateIconPoint);
}

void FocusInfoView::reciveGiftDrawRect(Context& context)
{
    // Gift rows have no description; emptying it makes drawDescription return at once.
    m_discriptText.clear();
    context.setFillColor(Color::black());
    context.drawText(m_focusInfo->nickName, kNamePoint, Font::boldSystemFont(16));
    setNeedsDisplayGif();
}

void FocusInfoView::setNeedsDisplayGif()
{
    // Only the gift kinds own this view, so the call does nothing for the other rows.
    if (!m_gifImageView)
        return;
    if (m_gifImageView->isAnimating())
        m_gifImageView->stopAnimating();
    m_gifImageView->setImage(nullptr);
}

// Actions

void FocusInfoView::birthdayBtnDown(kit::ui::Control&)
{
    auto container = m_focusInfo ? m_focusInfo->controllerContainer.lock() : nullptr;
    if (!container)
        return;
    // The member goes first because the permission request takes no argument; the screen has to
    // know by then whom the mail is for.
    container->setWhriteToUser(m_focusInfo);
    container->getSendMailPermissions();
}

int FocusInfoView::jumpCodeOfService(int tag)
{
    switch (tag) {
    case FocusInfo::kDiamond:
        return int(JumpCode::BuyDiamond);
    case FocusInfo::kMailRead:
        return int(JumpCode::BuyMailRead);
    case FocusInfo::kMailSend:
        return int(JumpCode::BuyMailSend);
    default:
        // 0 means no jump; clickServiceBrn tests for it.
        return 0;
    }
}

void FocusInfoView::clickServiceBrn(kit::ui::Control& sender)
{
    // A button without a service shows nothing and must not jump to the first tab.
    int code = jumpCodeOfService(sender.tag());
    auto frame = AppDelegateServices::current();
    if (code != 0 && frame)
        frame->gotoView(code, std::nullopt);
}

void FocusInfoView::clickFeatureBtn(kit::ui::Control&)
{
    // Shake, QLove and map buttons are pictures only; a tap on them ends here.
    if (!m_focusInfo || m_focusInfo->subType != FocusInfo::kIntimate)
        return;
    auto container = m_focusInfo->controllerContainer.lock();
    auto screen = container ? container->containerScreen() : nullptr;
    auto navigation = screen ? screen->navigationController() : nullptr;
    auto intimate = ScreenRegistry::shared().makeScreen(ScreenRequest("IntimateViewController"));
    if (navigation && intimate)
        navigation->pushViewController(std::move(intimate), true);
}

void FocusInfoView::thumbnailClicked(kit::ui::Control& sender)
{
    PhotoViewer::Settings settings;
    settings.photos = m_photosArray;
    // The tag is the index of the tapped photo in m_photosArray, so the third thumbnail opens the
    // viewer at 2. A negative tag is raised to 0 first, as the unsigned conversion would turn -1
    // into a huge index.
    settings.beginIndex = uint32_t(std::max(0, sender.tag()));
    settings.comeFrom = uint32_t(kEntranceCode);
    settings.currentUser = m_focusInfo;
    settings.btnType = PhotoViewer::kFateButton;
    m_photoViewCtrl = PhotoViewer::make(std::move(settings));
    auto container = m_focusInfo ? m_focusInfo->controllerContainer.lock() : nullptr;
    auto screen = container ? container->containerScreen() : nullptr;
    if (m_photoViewCtrl && screen)
        m_photoViewCtrl->presentFrom(*screen);
}

// Photos

std::string FocusInfoView::getSmallImageFrom(const std::string& url)
{
    // An address without a small form is used as received, so the result is empty only when one of
    // the two is.
    return PhotoAlbumRequests::getSmallImageFrom(url).value_or(url);
}

std::string FocusInfoView::getLargeImageFrom(const std::string& url)
{
    return PhotoAlbumRequests::getLargeImageFrom(url).value_or(url);
}

void FocusInfoView::analyzePhotoList(const std::vector<std::string>& urls)
{
    // The downloads are listed by index, and the new photos use the same indexes again; old
    // entries would block their requests.
    m_imageDownloadsInProgress.clear();
    // Over a slow mobile link the pager opens the address as received rather than the large form.
    m_photosArray = PhotoAlbumRequests::memberAlbumPhotos(urls, ShareData::sharedInstance().deviceInfo()->isOverEDGE);
    // Thumbnails and photos keep the same order and number, which lets a tag or download index
    // address both.
    m_photoThumbnailView->setThumbnailsArray(makePhotoThumbnailItems(m_photosArray));
    m_photoThumbnailView->setContentSize({ 1, 1 });
    m_noPhotoListTipView->setHidden(true);
    m_hasPhotos = true;
}

std::vector<std::shared_ptr<PhotoCell>> FocusInfoView::makePhotoThumbnailItems(
    const std::vector<std::shared_ptr<Photo>>& photos)
{
    std::vector<std::shared_ptr<PhotoCell>> cells;
    for (size_t index = 0; index < photos.size(); ++index) {
        Rect frame;
        // Cells beyond the visible ones keep the default frame but are still made, so that the
        // indexes match the photos. The visible ones start at 10, 80, 150 and so on.
        if (index < size_t(kVisibleThumbnails))
            frame = { kThumbnailLeft + kFocusInfoThumbnailStep * double(index), kThumbnailTop,
                kFocusInfoThumbnailSize.width, kFocusInfoThumbnailSize.height };
        auto cell = PhotoCell::create(frame);
        cell->contactButton()->setTag(int(index));
        cell->contactButton()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            kit::bindWeak(this, &FocusInfoView::thumbnailClicked));
        cells.push_back(std::move(cell));
    }
    return cells;
}

void FocusInfoView::downloadSmallPhoto()
{
    for (size_t index = 0; index < m_photosArray.size(); ++index) {
        // Photos that already hold a picture are skipped; the rest are requested, including those
        // without a visible place in the strip.
        if (!m_photosArray[index]->photoImage)
            startSmallPhotoDownload(m_photosArray[index], int32_t(index));
    }
}

void FocusInfoView::startSmallPhotoDownload(const std::shared_ptr<Photo>& photo, int32_t atIndex)
{
    // An index stays listed after its picture has loaded, so it is not requested again until the
    // list is cleared for a new item.
    if (photo->smallUrlStr.empty() || m_imageDownloadsInProgress.contains(atIndex))
        return;
    auto downloader = PhotoDownloader::create();
    downloader->setUserPhoto(photo);
    downloader->setTag(atIndex);
    downloader->setDelegate(std::static_pointer_cast<PhotoDownloaderDelegate>(sharedSelf<FocusInfoView>()));
    // Listed before the start, because photoImageDidLoad ignores an index it does not find here,
    // and an early answer would be lost.
    m_imageDownloadsInProgress[atIndex] = downloader;
    downloader->startDownload();
}

void FocusInfoView::photoImageDidLoad(int32_t tag)
{
    if (!m_imageDownloadsInProgress.contains(tag))
        return;
    // The index is checked against the current array, which may be shorter than the one the
    // download was started for. The picture itself is read from the Photo object and not passed
    // in.
    if (m_type == FocusInfo::kPhotos && size_t(tag) < m_photosArray.size())
        m_photoThumbnailView->setSubImage(m_photosArray[size_t(tag)]->photoImage, size_t(tag));
    else if (m_type == FocusInfo::kAvatar && m_updateAvatarPhoto)
        m_updateAvatarView->setImage(m_updateAvatarPhoto->photoImage);
}

} // namespace zelmora
