/*
 * Builds a fixed page in viewDidLoad, then serves the table on it as both data source and
 * delegate. Whether a newer version is known is read from the shared device info at each use: when
 * the version row gets its accessory and again when that row is tapped. The flag decides between
 * plain version text and a badge whose row leads to the store. The other row pushes the update
 * log.
 */
#include "More/AboutViewController.h"

#include "Common/ShareData.h"
#include "More/MoreCellStyle.h"
#include "More/SetUpdataLogViewContrller.h"
#include "More/StoreAddress.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

namespace {

// Room for the two rows of the grouped table. Scrolling is off, so a further row needs a larger
// value here or it would be cut off.
constexpr double kTableHeight = 130;

} // namespace

std::shared_ptr<AboutViewController> AboutViewController::create()
{
    return std::make_shared<AboutViewController>();
}

AboutViewController::AboutViewController()
{
    setTitle(kit::localized("service_btn_about_text"));
}

bool AboutViewController::hasNewVersion()
{
    return ShareData::sharedInstance().deviceInfo()->hasNewVersion;
}

std::shared_ptr<kit::ui::Label> AboutViewController::textLabel(kit::ui::Rect frame, const char* key)
{
    auto label = kit::ui::Label::create(frame);
    label->setNumberOfLines(3);
    label->setFont(kit::ui::Font::systemFont(14));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setBackgroundColor(kit::ui::Color::clear());
    label->setShadowColor(kit::ui::Color::whiteColor());
    label->setShadowOffset({ 0, 1 });
    label->setText(kit::localized(key));
    return label;
}

void AboutViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // From version 7 on, content would otherwise run under the navigation bar, and the fixed
    // offsets below, which start at 20, would put the logo behind it.
    if (MoreCellStyle::isVersion7OrLater())
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    auto root = view();
    const auto bounds = root->bounds();
    root->setBackgroundColor(kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background.png")));

    auto logo = kit::ui::ImageView::create(kit::ui::Image::imageNamed("about_logo.png"));
    // On a page 320 wide the left edge is (320 - 195) / 2 = 62.5. The two flexible margins keep
    // the logo centred when the width changes.
    logo->setFrame({ (bounds.width() - 195) / 2, 20, 195, 50 });
    logo->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleLeftMargin | kit::ui::AutoresizingMask::FlexibleRightMargin);
    root->addSubview(logo);
    auto tip = textLabel({ 20, 80, bounds.width() - 40, 60 }, "about_tip1");
    tip->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    root->addSubview(tip);

    m_tableView = kit::ui::TableView::create({ 10, 150, bounds.width() - 20, kTableHeight }, kit::ui::TableViewStyle::Grouped);
    m_tableView->setScrollEnabled(false);
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    // sharedSelf needs an object that a shared_ptr already owns, as create() provides, so this
    // could not be done in the constructor.
    m_tableView->setDataSource(sharedSelf<AboutViewController>());
    m_tableView->setDelegate(sharedSelf<AboutViewController>());
    root->addSubview(m_tableView);

    // Placed from the bottom edge: in a view 480 high it spans 420 to 470. The flexible top margin
    // keeps the 10-point gap below it when the height changes.
    auto copyright = textLabel({ 20, bounds.height() - 60, bounds.width() - 40, 50 }, "copyright_desc");
    copyright->setTextColor(kit::ui::Color::rgb255(146, 146, 146));
    copyright->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin | kit::ui::AutoresizingMask::FlexibleWidth);
    root->addSubview(copyright);
}

std::shared_ptr<kit::ui::View> AboutViewController::versionAccessory()
{
    if (hasNewVersion()) {
        // The caps of 16 and 6 points stay unstretched, so the corners of the badge hold their
        // shape at 70 by 24.
        auto badge = kit::ui::ImageView::create(
            kit::ui::Image::imageNamed("more_about_update")->stretchableImageWithLeftCapWidth(16, 6));
        badge->setFrame({ 0, 0, 70, 24 });
        auto label = kit::ui::Label::create(badge->bounds());
        label->setFont(kit::ui::Font::systemFont(12));
        label->setTextAlignment(kit::ui::TextAlignment::Center);
        label->setBackgroundColor(kit::ui::Color::clear());
        label->setText(kit::localized("more_about_update"));
        badge->addSubview(label);
        return badge;
    }
    auto version = kit::ui::Label::create({ 0, 0, 60, 24 });
    version->setTextAlignment(kit::ui::TextAlignment::Center);
    version->setBackgroundColor(kit::ui::Color::clear());
    version->setText(ShareData::sharedInstance().deviceInfo()->appVer);
    return version;
}

std::shared_ptr<kit::ui::TableViewCell> AboutViewController::cellForRowAtIndexPath(kit::ui::TableView&,
    kit::ui::IndexPath indexPath)
{
    // A new cell is made on each call, so no accessory left by the other row has to be cleared.
    auto cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Subtitle, "aboutCell");
    cell->setBackgroundColor(kit::ui::Color::whiteColor());
    if (indexPath.row == 0) {
        cell->textLabel()->setText(kit::localized("more_about_version"));
        cell->setAccessoryView(versionAccessory());
    } else {
        cell->textLabel()->setText(kit::localized("more_about_newfunction"));
        cell->setAccessoryType(kit::ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    return cell;
}

void AboutViewController::didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    // Done before the rows are told apart, so the highlight also goes when the version row has
    // nothing to open.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row == 0) {
        if (hasNewVersion())
            kit::ui::Application::sharedApplication().openURL(StoreAddress::applicationPage());
        return;
    }
    if (auto navigation = navigationController())
        navigation->pushViewController(SetUpdataLogViewContrller::create(), true);
}

} // namespace zelmora
