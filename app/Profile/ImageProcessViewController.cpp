/*
 * Shows a picture above a row of filter thumbnails and swaps in a filtered copy when one is
 * tapped. setProcessImage must come before the view loads, because layoutPicture reads the picture
 * only once; viewWillAppear then starts the thumbnail job. A tap passes from
 * didSelectRowAtIndexPath, which records the selection, to beginProcessImage on a worker queue and
 * back through the main loop to setProcessImageWithFilterImage, which checks that record. Confirm
 * takes its result from the image view, as no other member holds the filtered picture.
 */
#include "Profile/ImageProcessViewController.h"

#include "Extends/UIImage+Filter.h"
#include "Extends/UIImage+Resize.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/FilterContext.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"

#include <numbers>

namespace zelmora {

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr double kImageProcessPictureTop = 45;
constexpr double kPictureSide = 320;
constexpr double kBottomBar = 49;
constexpr double kStripDepth = 90;
constexpr double kButtonSide = 51;
constexpr kit::ui::Size kThumbnailSize { 110, 110 };
constexpr int kThumbnailTag = 70;
constexpr int kLabelTag = 72;
constexpr double kFrameInset = 13;
// Leaves 59 - 2 x 2 = 55 points inside the border, which is kThumbnailSide; change the three
// together.
constexpr double kFrameSide = 59;
constexpr double kFrameBorder = 2;
constexpr double kThumbnailSide = 55;

// List order is row order in the strip. Row 0 counts as selected from the start (m_currentType is
// 0), so the first entry is not rendered large until another row has been picked.
const std::vector<std::string>& filtersFromVersion7()
{
    static const std::vector<std::string> names { "orginFilterWithCIContext:", "CIColorCrossPolynomial",
        "CIDissolveTransition", "CIExclusionBlendMode", "CIFalseColor", "CIGammaAdjust", "CILinearToSRGBToneCurve",
        "CIPhotoEffectChrome", "CIPhotoEffectFade", "CIPhotoEffectProcess", "CIPhotoEffectTransfer", "Unreal:" };
    return names;
}

const std::vector<std::string>& filtersOfVersion6()
{
    static const std::vector<std::string> names { "orginFilterWithCIContext:", "CIDissolveTransition",
        "CIExclusionBlendMode", "CIFalseColor", "CIGammaAdjust", "Unreal:" };
    return names;
}

const std::vector<std::string>& filtersBeforeVersion6()
{
    static const std::vector<std::string> names { "orginFilterWithCIContext:", "CIExclusionBlendMode", "CIFalseColor",
        "CIGammaAdjust" };
    return names;
}

// Reads the leading digits only: "10.3" gives 1, then 1 x 10 + 0 = 10, and stops at the dot. Text
// that is empty or does not start with a digit gives 0.
int systemMajorVersion()
{
    const auto& version = kit::ui::Device::currentDevice().systemVersion();
    int major = 0;
    for (char c : version) {
        if (c < '0' || c > '9')
            break;
        major = major * 10 + (c - '0');
    }
    return major;
}

// The picture and the label are found again by tag in cellForRowAtIndexPath, which uses them
// without a null check, so both must keep their tag and type.
std::shared_ptr<kit::ui::TableViewCell> makeThumbnailCell(const std::string& identifier)
{
    auto cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(kit::ui::Color::clear());
    // The strip is turned a quarter turn anticlockwise; this holder turns the content upright again.
    // Upright, the strip's x runs up from its foot and its y along the row, so the selection frame
    // at (13, 13 + 72 x row) in the strip rings a thumbnail 15 points from the row's start and 20
    // from the strip's top, and the name goes in the room left under it.
    auto holder = kit::ui::View::create({ 0, 0, ImageProcessViewController::kRowHeight, kStripDepth });
    // The cell's content is 90 wide and 72 high in the strip's own axes, the holder 72 wide and 90
    // high. With the shared centre (45, 36) the two cover the same area once the holder is turned.
    holder->setCenter({ kStripDepth / 2, ImageProcessViewController::kRowHeight / 2 });
    holder->setTransform(kit::ui::AffineTransform::makeRotation(kQuarterTurn));
    const double thumbnailLeft = kFrameInset + kFrameBorder,
                 thumbnailTop = kStripDepth - kFrameInset - kFrameSide + kFrameBorder;
    auto thumbnail = kit::ui::ImageView::create({ thumbnailLeft, thumbnailTop, kThumbnailSide, kThumbnailSide });
    thumbnail->setTag(kThumbnailTag);
    holder->addSubview(thumbnail);
    // Starts at 20 + 55 + 3 = 78 and ends at 88, just inside the strip's depth of 90.
    auto label = kit::ui::Label::create({ kFrameInset, thumbnailTop + kThumbnailSide + 3, kFrameSide, 10 });
    label->setTag(kLabelTag);
    label->setFont(kit::ui::Font::systemFont(10));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setTextColor(kit::ui::Color::rgb255(172, 172, 172));
    label->setBackgroundColor(kit::ui::Color::clear());
    holder->addSubview(label);
    cell->contentView()->addSubview(holder);
    return cell;
}

} // namespace

std::shared_ptr<ImageProcessViewController> ImageProcessViewController::create()
{
    return std::make_shared<ImageProcessViewController>();
}

// The filter list is read once, so a row number means the same filter for the screen's whole life.
// The second queue lets a large render start while thumbnails are still being made.
ImageProcessViewController::ImageProcessViewController()
    : m_thumbnailQueue(kit::DispatchQueue::createSerial("zelmora.filter.thumbnails"))
    , m_pictureQueue(kit::DispatchQueue::createSerial("zelmora.filter.picture"))
    , m_gpuContext(std::make_shared<kit::media::FilterContext>())
    , m_filtersArray(filterArrays())
{
}

ImageProcessViewController::~ImageProcessViewController() = default;

std::vector<std::string> ImageProcessViewController::filterArrays()
{
    if (kit::ui::foundationVersionNumber() > kit::ui::FoundationVersionNumber6_1)
        return filtersFromVersion7();
    return systemMajorVersion() >= 6 ? filtersOfVersion6() : filtersBeforeVersion6();
}

std::size_t ImageProcessViewController::fullRenderCount() const { return m_gpuContext->renderCount(); }

void ImageProcessViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(kit::ui::Color::black());
    layoutPicture(*root);
    layoutStrip(*root);
    layoutButtons(*root);
}

// Runs each time the screen is about to show, so coming back queues the thumbnails again;
// storeThumbnail then overwrites the earlier entries under the same names.
void ImageProcessViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    auto& application = kit::ui::Application::sharedApplication();
    if (application.isStatusBarHidden())
        application.setStatusBarHidden(false, kit::ui::StatusBarAnimation::Fade);
    beginProcessIcons();
}

void ImageProcessViewController::layoutPicture(kit::ui::View& root)
{
    double left = (root.bounds().width() - kPictureSide) / 2;
    m_scrollView = kit::ui::ScrollView::create({ left, kImageProcessPictureTop, kPictureSide, kPictureSide });
    m_scrollView->setMinimumZoomScale(1);
    m_scrollView->setMaximumZoomScale(3);
    m_scrollView->setDelegate(weakSelf<ImageProcessViewController>());
    m_filterImageView = kit::ui::ImageView::create({ 0, 0, kPictureSide, kPictureSide });
    m_filterImageView->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    m_filterImageView->setImage(m_processImage);
    m_scrollView->addSubview(m_filterImageView);
    root.addSubview(m_scrollView);
}

void ImageProcessViewController::layoutStrip(kit::ui::View& root)
{
    const auto bounds = root.bounds();
    double top = kImageProcessPictureTop + kPictureSide, bottom = bounds.height() - kBottomBar;
    m_filtersTableView = kit::ui::TableView::create({ 0, 0, kStripDepth, bounds.width() }, kit::ui::TableViewStyle::Plain);
    // Centred in the room between the picture and the bottom bar: at a height of 568 that runs
    // from 365 to 519, so the middle is 442 and the strip covers 397 to 487.
    m_filtersTableView->setCenter({ bounds.width() / 2, (top + bottom) / 2 });
    // Turned about its centre, the table's downward axis points right: row 0 is at the left end
    // and vertical scrolling becomes sideways scrolling.
    m_filtersTableView->setTransform(kit::ui::AffineTransform::makeRotation(-kQuarterTurn));
    m_filtersTableView->setBackgroundColor(kit::ui::Color::clear());
    m_filtersTableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_filtersTableView->setShowsVerticalScrollIndicator(false);
    m_filtersTableView->setRowHeight(kRowHeight);
    m_filtersTableView->setDataSource(weakSelf<ImageProcessViewController>());
    m_filtersTableView->setDelegate(weakSelf<ImageProcessViewController>());
    root.addSubview(m_filtersTableView);

    // A subview of the table, so that it scrolls with the rows. Being square, it keeps the same
    // frame under a quarter turn, which lets didSelectRowAtIndexPath go on setting that frame.
    m_filterImageViewContainerView = kit::ui::View::create({ kFrameInset, kFrameInset, kFrameSide, kFrameSide });
    m_filterImageViewContainerView->setTransform(kit::ui::AffineTransform::makeRotation(kQuarterTurn));
    // Without this the ring could take the taps meant for the thumbnail beneath it.
    m_filterImageViewContainerView->setUserInteractionEnabled(false);
    auto& layer = m_filterImageViewContainerView->layer();
    layer.setBorderWidth(kFrameBorder);
    layer.setBorderColor(kit::ui::Color::rgb255(239, 73, 125));
    layer.setCornerRadius(5);
    m_filtersTableView->addSubview(m_filterImageViewContainerView);
}

void ImageProcessViewController::layoutButtons(kit::ui::View& root)
{
    const auto bounds = root.bounds();
    auto line = kit::ui::View::create({ 0, bounds.height() - kBottomBar, bounds.width(), 2 });
    line->setBackgroundColor(kit::ui::Color::rgb255(38, 38, 38));
    root.addSubview(line);
    double top = bounds.height() - kBottomBar + (kBottomBar - kButtonSide) / 2 + 1;
    auto button = [&](double centreX, const char* image, const char* label,
                      void (ImageProcessViewController::*action)()) {
        auto b = kit::ui::Button::create({ centreX - kButtonSide / 2, top, kButtonSide, kButtonSide });
        b->setImage(kit::ui::Image::imageNamed(image));
        b->setAccessibilityLabel(kit::localized(label)); // The buttons show only pictures.
        b->setImageEdgeInsets({ 7, 7, 7, 7 });
        // The button sits in the controller's own view, so a strong pointer here would form a
        // cycle and keep the screen alive. The action is captured by value because the handler
        // outlives this call.
        b->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ImageProcessViewController>(), action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
        root.addSubview(b);
    };
    button(bounds.width() / 4, "filter_cancle", "cancel", &ImageProcessViewController::dismissImageProcessController);
    button(bounds.width() * 3 / 4, "filter_sure", "filter_use_photo", &ImageProcessViewController::imagePickerFinish);
}

std::shared_ptr<kit::ui::TableViewCell> ImageProcessViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    static const std::string identifier = "FilterCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = makeThumbnailCell(identifier);
    const auto& name = m_filtersArray.at(static_cast<size_t>(indexPath.row));
    auto thumbnail = std::dynamic_pointer_cast<kit::ui::ImageView>(cell->viewWithTag(kThumbnailTag));
    // A reused cell may still show another row's picture, so a thumbnail not yet made sets the
    // image to null; storeThumbnail fills it in later.
    auto found = m_progressIconDic.find(name);
    thumbnail->setImage(found == m_progressIconDic.end() ? nullptr : found->second);
    std::dynamic_pointer_cast<kit::ui::Label>(cell->viewWithTag(kLabelTag))->setText(kit::localized(name));
    return cell;
}

void ImageProcessViewController::didSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    if (indexPath.row == m_currentType)
        return;
    m_currentType = indexPath.row;
    // For row 2 the ring goes to 13 + 72 x 2 = 157 along the strip.
    if (m_filterImageViewContainerView)
        m_filterImageViewContainerView->setFrame(
            { kFrameInset, kFrameInset + kRowHeight * indexPath.row, kFrameSide, kFrameSide });
    // Set before the render is queued, as the result is shown only if its name still equals this
    // one.
    m_currentFilterName = m_filtersArray.at(static_cast<size_t>(indexPath.row));
    beginProcessImage(m_currentFilterName);
}

std::shared_ptr<kit::ui::View> ImageProcessViewController::viewForZoomingInScrollView(kit::ui::ScrollView& scrollView)
{
    // This controller is the delegate of both the picture's scroll view and the table, so the two
    // are told apart by address.
    return &scrollView == m_scrollView.get() ? m_filterImageView : nullptr;
}

void ImageProcessViewController::beginProcessIcons()
{
    if (!m_processImage)
        return;
    auto small = rvk_imageByResizingToSize(m_processImage, kThumbnailSize, true, true);
    m_thumbnailQueue->async([weak = weakSelf<ImageProcessViewController>(), small, names = m_filtersArray] {
        kit::media::FilterContext context;
        for (const auto& name : names) {
            auto thumbnail = imageByApplyingFilterNamed(small, name, context);
            // A filter that gives no image leaves its cell without one; the rest still run.
            if (!thumbnail)
                continue;
            kit::RunLoop::main().post([weak, name, thumbnail] {
                if (auto self = weak.lock())
                    self->storeThumbnail(name, thumbnail);
            });
        }
    });
}

void ImageProcessViewController::storeThumbnail(const std::string& filterName, std::shared_ptr<kit::ui::Image> thumbnail)
{
    // Stored before the table is looked at, so a row that has no cell now gets its picture from
    // cellForRowAtIndexPath later.
    m_progressIconDic[filterName] = thumbnail;
    if (!m_filtersTableView)
        return;
    for (size_t row = 0; row < m_filtersArray.size(); ++row) {
        if (m_filtersArray[row] != filterName)
            continue;
        if (auto cell = m_filtersTableView->cellForRowAtIndexPath(kit::ui::IndexPath::indexPathForRow(static_cast<int>(row), 0)))
            std::dynamic_pointer_cast<kit::ui::ImageView>(cell->viewWithTag(kThumbnailTag))->setImage(thumbnail);
    }
}

void ImageProcessViewController::beginProcessImage(const std::string& filterName)
{
    // The name is copied into the job: didSelectRowAtIndexPath passes m_currentFilterName by
    // reference, and the next tap changes it.
    m_pictureQueue->async([weak = weakSelf<ImageProcessViewController>(), image = m_processImage, context = m_gpuContext,
                              filterName] {
        auto filtered = imageByApplyingFilterNamed(image, filterName, *context);
        if (!filtered)
            return;
        kit::RunLoop::main().post([weak, filterName, filtered] {
            if (auto self = weak.lock())
                self->setProcessImageWithFilterImage(filterName, filtered);
        });
    });
}

void ImageProcessViewController::setProcessImageWithFilterImage(const std::string& filterName,
    std::shared_ptr<kit::ui::Image> image)
{
    // Tapping CIFalseColor and then CIGammaAdjust queues two renders; if the first arrives after
    // the second tap, the names differ and the picture stays as it is.
    if (filterName == m_currentFilterName && m_filterImageView)
        m_filterImageView->setImage(std::move(image));
}

// Does not close the screen itself. A render still under way is not waited for, so the handler
// gets the picture showing at that moment, or the unfiltered one if the view has not been loaded.
void ImageProcessViewController::imagePickerFinish()
{
    if (m_finshHander)
        m_finshHander(m_filterImageView ? m_filterImageView->image() : m_processImage);
}

void ImageProcessViewController::dismissImageProcessController()
{
    if (m_cancelHander)
        m_cancelHander();
    // Looked up only after the handler has run, so any change it made to the stack counts here.
    auto navigation = navigationController();
    if (!navigation || navigation->viewControllers().size() < 2)
        return;
    // Goes back to the second screen, not the previous one: with root, A, B and this screen on the
    // stack it returns to A. When this screen is itself the second, it goes to the root instead.
    auto second = navigation->viewControllers()[1];
    if (second.get() == this)
        navigation->popToRootViewControllerAnimated(true);
    else
        navigation->popToViewController(second, true);
}

} // namespace zelmora
