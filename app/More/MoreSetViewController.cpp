/*
 * Shows the settings list and carries out the tapped row. One table holds the sections, their text
 * keys and the method behind each row; both the list's contents and the tap handling read it, so
 * they cannot drift apart. Several rows push another screen. Sharing and signing out first ask
 * through a sheet or an alert, whose answer comes back to this class as delegate. Clearing the
 * cache locks the view and shows a progress box until the work reports its end.
 */
#include "More/MoreSetViewController.h"

#include "Common/ShareData.h"
#include "Common/ZMProgressView.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/ScreenRegistry.h"
#include "Handoff/ShareService.h"
#include "More/AboutViewController.h"
#include "More/CacheClearing.h"
#include "More/FeedBackViewController.h"
#include "More/HowToViewController.h"
#include "More/MemberSignOut.h"
#include "More/MoreCellStyle.h"
#include "More/SetPushViewController.h"
#include "More/SettingViewController.h"
#include "More/StoreAddress.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/services/MessageComposer.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

namespace {

// Two identifiers keep the two kinds of cell apart, so a reused sign-out cell with its button
// picture does not turn up as a setting row.
constexpr const char* kSettingCellIdentifier = "moreModelCellIdentify";
constexpr const char* kSignOutCellIdentifier = "Cell";
// Positions of the two sign-out buttons, in the order askSignOut lists them. Another index, such
// as that of cancel, leads to nothing.
constexpr int kSignOutButtonKeep = 1;
constexpr int kSignOutButtonForget = 2;
constexpr double kProgressBoxSide = 110;

std::shared_ptr<kit::ui::ImageView> imageViewNamed(const char* name)
{
    return kit::ui::ImageView::create(kit::ui::Image::imageNamed(name));
}

// The sign-out row lies across the whole table, as grouped rows do from version 7: its button picture
// keeps the margins of the screens' other buttons, stretched between its caps, rather than spreading
// its rounded ends to the screen's edges.
std::shared_ptr<kit::ui::View> buttonBackground(const char* name)
{
    constexpr double margin = 10;
    // Only a starting size: the button gets x 10 and width 300, and its flexible width keeps the
    // 10-point margins when the background is resized, for example 355 in a row of 375.
    const kit::ui::Rect row { 0, 0, 320, 44 };
    auto background = kit::ui::View::create(row);
    background->setBackgroundColor(kit::ui::Color::clear());
    auto picture = kit::ui::Image::imageNamed(name);
    // A picture that cannot be found leaves the button without an image instead of being
    // dereferenced.
    auto button = kit::ui::ImageView::create(picture ? picture->stretchableImageWithLeftCapWidth(20, 20) : nullptr);
    button->setFrame(row.insetBy(margin, 0));
    button->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    background->addSubview(button);
    return background;
}

} // namespace

// Puts the object under a shared_ptr from the start, which the later uses of sharedSelf and
// weakSelf rely on.
std::shared_ptr<MoreSetViewController> MoreSetViewController::create()
{
    return std::make_shared<MoreSetViewController>();
}

MoreSetViewController::MoreSetViewController()
{
    setTitle(kit::localized("more_set"));
    setAdTag(kAdTag);
}

// The order here is the order on screen. The sign-out row has to stay alone in the last section,
// because isSignOutSection and signOutCell find it by position; other rows can be added or moved
// by editing this table only. It is built on first use and shared by the instances.
const std::vector<std::vector<MoreSetViewController::Row>>& MoreSetViewController::rows()
{
    static const std::vector<std::vector<Row>> table = {
        { { "more_set_push", &MoreSetViewController::openPushSettings },
            { "more_location_set", &MoreSetViewController::openLocationSettings },
            { "more_match_set", &MoreSetViewController::openMatchSettings } },
        { { "more_pingfen", &MoreSetViewController::rateApplication },
            { "more_share", &MoreSetViewController::shareApplication },
            { "more_feedback", &MoreSetViewController::openFeedback } },
        { { "more_howto", &MoreSetViewController::openHowTo }, { "more_about", &MoreSetViewController::openAbout } },
        { { "more_clearcache", &MoreSetViewController::clearCache } },
        { { "more_exit", &MoreSetViewController::askSignOut } },
    };
    return table;
}

bool MoreSetViewController::isSignOutSection(int section)
{
    // With the five sections of the table this is section 4.
    return section == int(rows().size()) - 1;
}

void MoreSetViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_tableView = kit::ui::TableView::create(view()->bounds(), kit::ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(imageViewNamed("home_background"));
    m_tableView->setDataSource(sharedSelf<MoreSetViewController>());
    m_tableView->setDelegate(sharedSelf<MoreSetViewController>());
    view()->addSubview(m_tableView);
    // Anything that was already in the view stays above the table, which fills the whole area.
    view()->sendSubviewToBack(m_tableView);
}

int MoreSetViewController::numberOfSectionsInTableView(kit::ui::TableView&)
{
    return int(rows().size());
}

int MoreSetViewController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    // A section outside the table answers 0 rather than reading past its end.
    return section >= 0 && section < int(rows().size()) ? int(rows()[section].size()) : 0;
}

std::shared_ptr<kit::ui::TableViewCell> MoreSetViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    if (isSignOutSection(indexPath.section))
        return signOutCell(tableView);
    return settingCell(tableView, indexPath);
}

std::shared_ptr<kit::ui::TableViewCell> MoreSetViewController::settingCell(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kSettingCellIdentifier);
    // What is the same for each setting row is set once, when the cell is made. The text and the
    // drawn background are set on every use below, since a reused cell still carries those of its
    // former row.
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kSettingCellIdentifier);
        cell->textLabel()->setFont(kit::ui::Font::boldSystemFont(14));
        cell->textLabel()->setTextColor(kit::ui::Color::white(0.33));
        cell->textLabel()->setBackgroundColor(kit::ui::Color::clear());
        cell->setAccessoryType(kit::ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    const auto& section = rows()[indexPath.section];
    cell->textLabel()->setText(kit::localized(section[indexPath.row].textKey));
    if (!MoreCellStyle::isVersion7OrLater()) {
        // The push, location and match rows get 1, 2 and 3; the cache row, alone in its section,
        // gets 0.
        auto name = MoreCellStyle::backgroundName("more_cell_bg_", indexPath.row, int(section.size()));
        cell->setBackgroundView(imageViewNamed(name.c_str()));
    }
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> MoreSetViewController::signOutCell(kit::ui::TableView& tableView)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kSignOutCellIdentifier);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kSignOutCellIdentifier);
        cell->setBackgroundColor(kit::ui::Color::clear());
        cell->setBackgroundView(buttonBackground("btn_normal"));
        cell->setSelectedBackgroundView(buttonBackground("btn_pressed"));
        auto label = cell->textLabel();
        label->setTextAlignment(kit::ui::TextAlignment::Center);
        label->setTextColor(kit::ui::Color::whiteColor());
        label->setFont(kit::ui::Font::boldSystemFont(17));
        label->setBackgroundColor(kit::ui::Color::clear());
    }
    // Reads the same table entry that a tap on this row runs.
    cell->textLabel()->setText(kit::localized(rows().back().front().textKey));
    return cell;
}

void MoreSetViewController::didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    // Comes first, so the row does not stay highlighted when the screen is shown again after an
    // action has pushed another one.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section < 0 || indexPath.section >= int(rows().size()))
        return;
    const auto& section = rows()[indexPath.section];
    // The table stores pointers to member functions, so the chosen one is called on this instance.
    // A row outside the section is ignored, as is a section outside the table above.
    if (indexPath.row >= 0 && indexPath.row < int(section.size()))
        (this->*section[indexPath.row].action)();
}

void MoreSetViewController::pushScreen(std::shared_ptr<kit::ui::ViewController> screen)
{
    auto navigation = navigationController();
    // Without a navigation controller, or with a null screen, the tap has no effect.
    if (navigation && screen)
        navigation->pushViewController(std::move(screen), true);
}

void MoreSetViewController::openPushSettings() { pushScreen(SetPushViewController::create()); }
void MoreSetViewController::openLocationSettings() { pushScreen(SettingViewController::create()); }
void MoreSetViewController::openFeedback() { pushScreen(FeedBackViewController::create()); }
void MoreSetViewController::openHowTo() { pushScreen(HowToViewController::create()); }
void MoreSetViewController::openAbout() { pushScreen(AboutViewController::create()); }

void MoreSetViewController::openMatchSettings()
{
    // The greeting-message settings belong to the matching feature, which registers them by name.
    pushScreen(ScreenRegistry::shared().makeScreen(ScreenRequest("SetMatchViewController")));
}

void MoreSetViewController::rateApplication()
{
    kit::ui::Application::sharedApplication().openURL(StoreAddress::ratingPage());
}

void MoreSetViewController::shareApplication()
{
    // On a device that cannot send texts the SMS choice is left out, so the sheet has four buttons
    // with cancel instead of five. shareChoiceForButtonIndex relies on that number, and a further
    // button here would need a change there.
    const bool offersSms = kit::services::MessageComposer::canSendText();
    auto sheet = kit::ui::ActionSheet::create(kit::localized("share_action_title"),
        std::static_pointer_cast<kit::ui::ActionSheetDelegate>(sharedSelf<MoreSetViewController>()),
        kit::localized("cancel"), offersSms ? kit::localized("share_by_sms") : std::string(),
        { kit::localized("share_by_sina_weibo"), kit::localized("share_by_qq_weibo"), kit::localized("share_by_email") });
    sheet->showInView(view());
}

std::optional<MoreSetViewController::ShareChoice> MoreSetViewController::shareChoiceForButtonIndex(int buttonIndex,
    int numberOfButtons, int cancelIndex)
{
    // Compared before the shift below, because cancelIndex uses the sheet's own numbering.
    if (buttonIndex == cancelIndex)
        return std::nullopt;
    // Without the SMS button the others move up by one, and adding 1 undoes that. Sina Weibo is
    // index 0 of four buttons or 1 of five, and both give position 1; e-mail is index 2 of four or
    // 3 of five, and both give position 3.
    const int position = numberOfButtons == 4 ? buttonIndex + 1 : buttonIndex;
    // The first value is the share manager's target number, which does not follow the order of the
    // buttons: e-mail is last on the sheet but has target 1. SMS and e-mail share one text, the
    // two Weibo services another.
    switch (position) {
    case 0: return ShareChoice { 0, "share_sms_body" };
    case 1: return ShareChoice { 2, "share_soft_weibo" };
    case 2: return ShareChoice { 3, "share_soft_weibo" };
    case 3: return ShareChoice { 1, "share_sms_body" };
    default: return std::nullopt;
    }
}

// Answers the share sheet; the overload that takes an AlertView answers the sign-out alert.
void MoreSetViewController::clickedButtonAtIndex(kit::ui::ActionSheet& actionSheet, int buttonIndex)
{
    auto choice = shareChoiceForButtonIndex(buttonIndex, actionSheet.numberOfButtons(), actionSheet.cancelButtonIndex());
    if (choice)
        shareWithMsg(*choice);
}

void MoreSetViewController::shareWithMsg(const ShareChoice& choice)
{
    auto frame = AppDelegateServices::current();
    // Either the application's services or their share manager may be absent, and then the choice
    // is logged and dropped.
    auto manager = frame ? frame->shareManager() : nullptr;
    if (!manager) {
        kit::log::info("settings: sharing is not part of this build");
        return;
    }
    // No delegate: the share manager's own alerts tell the member how it went.
    manager->shareWithMsg(kit::localized(choice.textKey), nullptr, 0, choice.target,
        sharedSelf<MoreSetViewController>(), {});
}

void MoreSetViewController::clearCache()
{
    statTrackerEvent("SetClearCache", std::nullopt);
    // The box must exist before the clearing starts, because the progress function takes its weak
    // pointer from m_zmProgressView at that moment.
    showProgressBox();
    // Keeps a second tap from starting another clearing while this one runs. dealClearCacheSucess
    // switches the view on again, so the finishing function has to reach it.
    view()->setUserInteractionEnabled(false);
    CacheClearing::start(
        [weakProgress = std::weak_ptr<ZMProgressView>(m_zmProgressView)](int handled, int total) {
            // Locked on the main loop only, so the box is never released on the clearing's thread.
            kit::RunLoop::main().invokeAndWait([weakProgress, handled, total] {
                if (auto progressView = weakProgress.lock()) {
                    // Both numbers are converted first, since dividing the integers would give 0
                    // until the very end: 3 of 12 gives a rate of 0.25 and the text "3/12".
                    progressView->setProgressRate(float(handled) / float(total));
                    progressView->setZmPrgressStr(kit::format("%d/%d", handled, total));
                }
            });
        },
        [weak = weakSelf<MoreSetViewController>()] {
            // If the screen has gone meanwhile there is nothing left to unlock or tidy, and the
            // clearing ends without a message.
            if (auto self = weak.lock())
                self->dealClearCacheSucess();
        });
}

void MoreSetViewController::showProgressBox()
{
    const auto bounds = view()->bounds();
    m_zmProgressView = ZMProgressView::create({ 0, 0, kProgressBoxSide, kProgressBoxSide });
    m_zmProgressView->setCenter({ bounds.width() / 2, bounds.height() / 2 });
    using Mask = kit::ui::AutoresizingMask;
    // Four flexible margins keep the box in the middle when the view changes its size.
    m_zmProgressView->setAutoresizingMask(Mask::FlexibleLeftMargin | Mask::FlexibleRightMargin
        | Mask::FlexibleTopMargin | Mask::FlexibleBottomMargin);
    m_zmProgressView->setZmDescStr(kit::localized("more_clearchche_desc"));
    // The label is filled here as well, from the text read back from the box; the dereference
    // relies on the line before having set it.
    m_zmProgressView->descLable()->setText(*m_zmProgressView->zmDescStr());
    view()->addSubview(m_zmProgressView);
}

void MoreSetViewController::dealClearCacheSucess()
{
    showSucessAlert(kit::localized("clear_cache_finish_sucess"));
    view()->setUserInteractionEnabled(true);
    if (m_zmProgressView) {
        m_zmProgressView->removeFromSuperview();
        // Gives up the screen's own reference too, so the box can be released and a late progress
        // step finds nothing to lock.
        m_zmProgressView = nullptr;
    }
}

void MoreSetViewController::askSignOut()
{
    statTrackerEvent("SetLogout", std::nullopt);
    // The button order matters: the first sign-out text belongs to kSignOutButtonKeep, the second
    // to kSignOutButtonForget.
    auto alert = kit::ui::AlertView::create(kit::localized("notice"), kit::localized("sign_out_tip"),
        std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<MoreSetViewController>()),
        kit::localized("cancel"), { kit::localized("sign_out_type_1"), kit::localized("sign_out_type_2") });
    alert->show();
}

void MoreSetViewController::clickedButtonAtIndex(kit::ui::AlertView&, int buttonIndex)
{
    // Forgetting is the same sign-out with a deletion before it. The deletion has to come first,
    // while the current member and login type can still be read; once the sign-out is announced
    // they may be gone, and clearUserInfo would then delete nothing.
    if (buttonIndex == kSignOutButtonForget)
        clearUserInfo();
    if (buttonIndex == kSignOutButtonKeep || buttonIndex == kSignOutButtonForget)
        signOut();
}

void MoreSetViewController::signOut()
{
    MemberSignOut::signOut();
}

void MoreSetViewController::clearUserInfo()
{
    auto& share = ShareData::sharedInstance();
    // Without a current member nothing is deleted, and the sign-out still follows. The login type
    // is passed along because it decides which stored credentials are removed.
    if (auto member = share.curUserInfo())
        MemberSignOut::clearUserInfo(*member, share.deviceInfo()->loginType);
}

} // namespace zelmora
