/*
 * Lets the member pick one of a few status values and sends the choice to the service. init loads
 * the member's fields into m_tmpDic, a tap changes only that working dictionary, and the table
 * draws its checkmark from it. Save sends the dictionary, and updateLocalData writes it back to
 * the shared member after a reply with retcode 1. The field being edited is the first code given
 * to setProfilesArray, which has to be set before the view is shown.
 */
#include "Profile/StatusManagerViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Modal/UserInfo.h"
#include "Profile/ProfileCellStyle.h"
#include "Profile/ProfileRequests.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

namespace {

constexpr const char* kStatusManagerCellIdentifier = "Cell";
constexpr double kFooterX = 15;
constexpr double kFooterY = 3;
constexpr double kFooterFontSize = 12;

std::string footerText(int section)
{
    // The key carries the zero-based section, so the first footer is user_status_section_0, while
    // the value stored for that section is "1".
    return kit::localized(kit::format("user_status_section_%d", section));
}

std::string statusValueOf(int section)
{
    // Values count from 1 and are strings: section 0 stands for "1" and section 2 for "3". The
    // checkmark test and the tap handler both rely on this mapping.
    return kit::format("%d", section + 1);
}

} // namespace

std::shared_ptr<StatusManagerViewController> StatusManagerViewController::init()
{
    auto screen = std::make_shared<StatusManagerViewController>(Private {});
    screen->initData();
    return screen;
}

StatusManagerViewController::StatusManagerViewController(Private)
{
}

StatusManagerViewController::~StatusManagerViewController()
{
    // Replies are handled by this screen, so its pending actions end with it.
    actionQueue()->stopAllActions();
}

void StatusManagerViewController::initData()
{
    auto member = ShareData::sharedInstance().curUserInfo();
    // With no current member, or fields that are not an object, the edit starts from an empty
    // object, so that a tap can still store its value under a key.
    m_tmpDic = member && member->infoDic.is_object() ? member->infoDic : kit::Value::object();
}

void StatusManagerViewController::updateLocalData()
{
    // The member is looked up again at this moment, and with none present nothing is written. The
    // whole dictionary is replaced, not just the status field.
    if (auto member = ShareData::sharedInstance().curUserInfo())
        member->infoDic = m_tmpDic;
}

std::string StatusManagerViewController::statusCode() const
{
    // An empty result means that no codes were set; didSelectRowAtIndexPath then ignores taps.
    return m_profilesArray.empty() ? std::string() : m_profilesArray.front();
}

void StatusManagerViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_tableView = kit::ui::TableView::create(view()->bounds(), kit::ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    m_tableView->setDataSource(
        std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<StatusManagerViewController>()));
    m_tableView->setDelegate(
        std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<StatusManagerViewController>()));
    view()->addSubview(m_tableView);
    // The button is reachable from this screen's own navigation item, so its handler holds the
    // screen weakly; a strong reference would form a cycle.
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Save,
        [weak = weakSelf<StatusManagerViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->saveUserInfo();
        }));
}

std::shared_ptr<kit::ui::TableViewCell> StatusManagerViewController::cellForRowAtIndexPath(kit::ui::TableView& table,
    kit::ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kStatusManagerCellIdentifier);
    // Styling is done once per created cell. Text and checkmark are set on every call below,
    // because a reused cell still carries those of its former section.
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kStatusManagerCellIdentifier);
        cell->textLabel()->setFont(kit::ui::Font::boldSystemFont(14));
        cell->textLabel()->setTextColor(ProfileCellStyle::nameColour());
        cell->textLabel()->setBackgroundColor(kit::ui::Color::clear());
        ProfileCellStyle::setBackground(*cell, 0, 1);
    }
    auto value = statusValueOf(indexPath.section);
    cell->textLabel()->setText(ShareData::sharedInstance().quickGetUserinfoDesFor(kit::Value(value), statusCode(), ""));
    // A value the service sent as a number, or none at all, checks no row.
    const kit::Value* current = kit::findValue(m_tmpDic, statusCode());
    bool chosen = current && current->is_string() && current->get<std::string>() == value;
    cell->setAccessoryType(
        chosen ? kit::ui::TableViewCellAccessoryType::Checkmark : kit::ui::TableViewCellAccessoryType::None);
    return cell;
}

void StatusManagerViewController::didSelectRowAtIndexPath(kit::ui::TableView& table, kit::ui::IndexPath indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    // Without a field code the choice would be stored under an empty key.
    if (statusCode().empty())
        return;
    m_tmpDic[statusCode()] = statusValueOf(indexPath.section);
    // Redraws every section, since the previously checked row has to lose its mark as well.
    table.reloadData();
}

double StatusManagerViewController::footerTextHeight(int section)
{
    auto text = footerText(section);
    if (text.empty())
        return 0;
    // The margin is taken off both sides: a view 320 wide leaves 290 for the text. The height
    // limit of 10000 only has to exceed any real footer, so that wrapping alone decides the
    // result.
    double width = view()->bounds().width() - 2 * kFooterX;
    return kit::ui::TextMeasurer::sizeOfText(text, kit::ui::Font::systemFont(kFooterFontSize), { width, 10000 },
        kit::ui::LineBreakMode::WordWrap)
        .height;
}

std::shared_ptr<kit::ui::View> StatusManagerViewController::viewForFooterInSection(kit::ui::TableView&, int section)
{
    double width = view()->bounds().width() - 2 * kFooterX;
    // Uses the same measurement as heightForFooterInSection, so the view built here matches the
    // height the table is told.
    double height = footerTextHeight(section);
    auto footer = kit::ui::View::create({ 0, 0, view()->bounds().width(), height });
    auto label = kit::ui::Label::create({ kFooterX, kFooterY, width, height });
    label->setBackgroundColor(kit::ui::Color::clear());
    label->setFont(kit::ui::Font::systemFont(kFooterFontSize));
    label->setTextColor(kit::ui::Color::grayColor());
    label->setNumberOfLines(0);
    label->setText(footerText(section));
    footer->addSubview(label);
    return footer;
}

double StatusManagerViewController::heightForFooterInSection(kit::ui::TableView&, int section)
{
    return footerTextHeight(section);
}

void StatusManagerViewController::setSaveEnabled(bool enabled)
{
    if (auto save = navigationItem()->rightBarButtonItem())
        save->setEnabled(enabled);
}

void StatusManagerViewController::saveUserInfo()
{
    // Keeps a second save from starting while one is under way. Both reply handlers switch the
    // button on again, so a new way of ending the request must do so too.
    setSaveEnabled(false);
    showWaitingView(kit::localized("connect_update_user_info"));
    updateUserInfo();
}

void StatusManagerViewController::updateUserInfo()
{
    // The text is built from the working dictionary, because the shared member still holds the old
    // values at this point.
    auto request = ProfileRequests::updateUserInfo(ProfileRequester::current(),
        ProfileRequests::userInfoText(m_profilesArray, m_tmpDic));
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void StatusManagerViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    setSaveEnabled(true);
    if (catalog == ProfileRequests::CATALOG_UPDATE_USER_INFO)
        updateUserInfoReturn(value);
}

void StatusManagerViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATViewController::tHttpAsyncActionFailed(catalog, err);
    setSaveEnabled(true);
}

void StatusManagerViewController::updateUserInfoReturn(const kit::Value& reply)
{
    // A delivered reply can still be a refusal; only retcode 1 accepts the change. Otherwise the
    // member keeps the old status, while m_tmpDic keeps the new choice for another Save.
    if (ActionReply::read(reply).retcode != 1)
        return showFailedAlert(kit::localized("personal_update_err"));
    updateLocalData();
    showSucessAlert(kit::localized("personal_update_ok"));
}

} // namespace zelmora
