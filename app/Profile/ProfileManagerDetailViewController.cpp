/*
 * Runs an edit-then-save cycle over a list of field codes. Loading the view copies the signed-in
 * member's field dictionary into m_tmpDic; a row tap opens a picker preset from that copy, the
 * answer comes back through didSelectValue into the copy, and the table redraws from it. Save
 * queues one request, chosen by m_isMatch, and the reply handler writes the copy to the member
 * when the retcode is 1. m_isFromRegister has to be set before the view loads, as viewDidLoad
 * decides on the cancel button once.
 */
#include "Profile/ProfileManagerDetailViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/PropertyPicker.h"
#include "Handoff/SchoolPicker.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Profile/ProfileCellStyle.h"
#include "Profile/ProfileRequests.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

namespace {

constexpr const char* kProfileManagerDetailCellIdentifier = "Cell";
constexpr const char* kSchoolCode = "120";
constexpr const char* kAppearanceCode = "124";
// An int, unlike the text codes above, because the picker takes and returns its code as a number.
constexpr int kManAppearanceCode = 2124;

bool profileIsMan()
{
    // With nobody signed in this is false, and field 124 then keeps its plain code.
    auto member = ShareData::sharedInstance().curUserInfo();
    return member && member->isMan();
}

std::string workingText(const kit::Value& dictionary, const std::string& code)
{
    // A missing field and one without a text form both give an empty string, so the pickers get a
    // preset in either case.
    const kit::Value* value = kit::findValue(dictionary, code);
    return value ? kit::stringValue(*value).value_or("") : std::string();
}

} // namespace

std::shared_ptr<ProfileManagerDetailViewController> ProfileManagerDetailViewController::init()
{
    // make_shared needs a public constructor; the protected Private tag keeps outside callers from
    // using it directly, so they get a controller that a shared_ptr already owns.
    return std::make_shared<ProfileManagerDetailViewController>(Private {});
}

ProfileManagerDetailViewController::ProfileManagerDetailViewController(Private)
{
}

ProfileManagerDetailViewController::~ProfileManagerDetailViewController()
{
    // Stops what is still queued, since no screen is left to take a reply.
    actionQueue()->stopAllActions();
}

void ProfileManagerDetailViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    createTable();
    // The bar buttons belong to this controller's own navigation item, so their handlers hold it
    // weakly; a strong pointer would form a cycle and keep the controller alive.
    auto weak = weakSelf<ProfileManagerDetailViewController>();
    navigationItem()->setRightBarButtonItem(
        kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Save, [weak](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->saveUserInfo();
        }));
    if (m_isFromRegister) {
        navigationItem()->setLeftBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("cancel"),
            kit::ui::BarButtonItemStyle::Plain, [weak](kit::ui::BarButtonItem&) {
                if (auto self = weak.lock())
                    self->cancelBtnClicked();
            }));
    }
    initData();
    initSubView();
}

void ProfileManagerDetailViewController::createTable()
{
    m_tableView = kit::ui::TableView::create(view()->bounds(), kit::ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    m_tableView->setDataSource(
        std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<ProfileManagerDetailViewController>()));
    m_tableView->setDelegate(
        std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<ProfileManagerDetailViewController>()));
    view()->addSubview(m_tableView);
}

void ProfileManagerDetailViewController::initData()
{
    // Falls back to an empty object when nobody is signed in or infoDic is not an object, so
    // didSelectValue can index m_tmpDic by key in any case.
    auto member = ShareData::sharedInstance().curUserInfo();
    m_tmpDic = member && member->infoDic.is_object() ? member->infoDic : kit::Value::object();
}

void ProfileManagerDetailViewController::updateLocalData()
{
    // Replaces the whole dictionary, not just the saved codes; fields outside this group survive
    // because the copy began with them. Without a member nothing is stored.
    if (auto member = ShareData::sharedInstance().curUserInfo())
        member->infoDic = m_tmpDic;
}

void ProfileManagerDetailViewController::initSubView()
{
    // One object held two ways: as a view controller for its view and as a PropertyPicker for its
    // data. Afterwards both pointers are set or both are null, so other methods may test either
    // one.
    m_properPickerViewCtr = ScreenRegistry::shared().makeScreen(ScreenRequest("PropertyPickerViewController"));
    m_properPicker = std::dynamic_pointer_cast<PropertyPicker>(m_properPickerViewCtr);
    if (m_properPicker)
        m_properPicker->setDelegate(weakSelf<ProfileManagerDetailViewController>());
    else
        m_properPickerViewCtr.reset();
}

void ProfileManagerDetailViewController::cancelBtnClicked()
{
    if (m_isFromRegister)
        kit::NotificationCenter::defaultCenter().post(ZelmoraSignState, nullptr, { { "SignStatus", 1 } });
}

void ProfileManagerDetailViewController::showPropertyPicker()
{
    if (!m_properPickerViewCtr)
        return;
    auto pickerView = m_properPickerViewCtr->view();
    // Taken off and added again, so a picker that is already up gets a fresh frame and ends as the
    // topmost subview. In a view 480 points high it sits at y = 480 - 260 = 220.
    pickerView->removeFromSuperview();
    auto bounds = view()->bounds();
    pickerView->setFrame({ 0, bounds.height() - kPickerHeight, bounds.width(), kPickerHeight });
    view()->addSubview(pickerView);
}

void ProfileManagerDetailViewController::hidePropertyPicker()
{
    // Asking isViewLoaded first avoids building the picker's view just to remove it.
    if (m_properPickerViewCtr && m_properPickerViewCtr->isViewLoaded())
        m_properPickerViewCtr->view()->removeFromSuperview();
    // Undoes the shrinking done in editField.
    if (m_tableView)
        m_tableView->setFrame(view()->bounds());
}

int ProfileManagerDetailViewController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    return int(m_profilesArray.size());
}

std::shared_ptr<kit::ui::TableViewCell>
ProfileManagerDetailViewController::cellForRowAtIndexPath(kit::ui::TableView& table, kit::ui::IndexPath indexPath)
{
    return fieldCell(table, kProfileManagerDetailCellIdentifier, m_profilesArray.at(size_t(indexPath.row)),
        indexPath.row, int(m_profilesArray.size()));
}

std::shared_ptr<kit::ui::TableViewCell> ProfileManagerDetailViewController::fieldCell(kit::ui::TableView& table,
    const std::string& identifier, const std::string& code, int row, int rowCount)
{
    // The identifier is a parameter so that a subclass can keep its own pool of cells. Fonts,
    // colours and the arrow are set at creation; the texts and the background are set on every
    // call, since a reused cell still carries those of another row.
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Value1, identifier);
        cell->textLabel()->setBackgroundColor(kit::ui::Color::clear());
        cell->textLabel()->setFont(kit::ui::Font::boldSystemFont(14));
        cell->textLabel()->setTextColor(ProfileCellStyle::nameColour());
        cell->detailTextLabel()->setBackgroundColor(kit::ui::Color::clear());
        cell->detailTextLabel()->setFont(kit::ui::Font::boldSystemFont(14));
        ProfileCellStyle::setArrow(*cell);
    }
    cell->textLabel()->setText(nameText(code));
    cell->detailTextLabel()->setText(valueText(code));
    ProfileCellStyle::setBackground(*cell, row, rowCount);
    return cell;
}

std::string ProfileManagerDetailViewController::nameText(const std::string& code)
{
    const auto& names = ShareData::sharedInstance().propertyDictionary();
    // The name dictionary can be absent; the row then shows an empty name.
    const kit::Value* name = names ? kit::findValue(*names, code) : nullptr;
    return name ? kit::stringValue(*name).value_or("") : std::string();
}

std::string ProfileManagerDetailViewController::valueText(const std::string& code) const
{
    auto& share = ShareData::sharedInstance();
    if (code == kAppearanceCode && profileIsMan()) {
        // The value is stored under 124 but looked up among the texts of 2124, so value and code
        // are passed separately. An absent field goes in as a null Value, with "unfilled" as the
        // fallback text.
        const kit::Value* value = kit::findValue(m_tmpDic, code);
        return share.quickGetUserinfoDesFor(value ? *value : kit::Value(), std::to_string(kManAppearanceCode),
            kit::localized("unfilled"));
    }
    return share.getDesForProperty(code, m_tmpDic);
}

int ProfileManagerDetailViewController::pickerCode(const std::string& code)
{
    if (code == kAppearanceCode && profileIsMan())
        return kManAppearanceCode;
    return kit::intValueOfText(code);
}

void ProfileManagerDetailViewController::didSelectRowAtIndexPath(kit::ui::TableView& table,
    kit::ui::IndexPath indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    dealEditTableViewCellAtIndexPath(indexPath);
}

void ProfileManagerDetailViewController::dealEditTableViewCellAtIndexPath(kit::ui::IndexPath indexPath)
{
    // The cast also turns away a negative row: -1 becomes a huge size_t and fails the comparison.
    if (size_t(indexPath.row) < m_profilesArray.size())
        editField(m_profilesArray[size_t(indexPath.row)], indexPath);
}

void ProfileManagerDetailViewController::editField(const std::string& code, kit::ui::IndexPath indexPath)
{
    // Tested before m_properPicker, so the school list can open even when the property picker
    // could not be made.
    if (code == kSchoolCode)
        return openSchoolPicker();
    if (!m_properPicker)
        return;
    showPropertyPicker();
    std::optional<std::string> second;
    // A range code such as 127 has its other value under the pair code. For other codes second
    // stays nullopt, which differs from an empty string.
    if (ProfileRequests::isRangeType(code))
        second = workingText(m_tmpDic, ProfileRequests::pairCode(code));
    m_properPicker->quickSetupDataSource(pickerCode(code), m_isMatch, workingText(m_tmpDic, code), second);
    auto bounds = view()->bounds();
    // Shrunk first, then scrolled: the table's bottom edge is now the picker's top edge (220 in a
    // 480-point view), so the tapped row lands just above the picker. Scrolling at full height
    // could leave it behind the picker.
    m_tableView->setFrame({ 0, 0, bounds.width(), bounds.height() - kPickerHeight });
    m_tableView->scrollToRowAtIndexPath(indexPath, kit::ui::TableViewScrollPosition::Bottom, true);
}

void ProfileManagerDetailViewController::openSchoolPicker()
{
    auto screen = ScreenRegistry::shared().makeScreen(ScreenRequest("SchoolSelectViewController"));
    auto picker = std::dynamic_pointer_cast<SchoolPicker>(screen);
    auto navigation = navigationController();
    // Without a navigation controller there is nowhere to push the list, so the tap does nothing.
    if (!picker || !navigation)
        return;
    picker->setSelectedKey(workingText(m_tmpDic, kSchoolCode));
    picker->setDelegate(weakSelf<ProfileManagerDetailViewController>());
    navigation->pushViewController(screen, true);
}

void ProfileManagerDetailViewController::didSelectValue(const std::string& value, const std::string& secondValue,
    int propertyTag)
{
    // Reverses pickerCode: tag 2124 becomes key "124", while tag 127 stays "127". Otherwise a
    // man's choice would land under "2124", where valueText does not look.
    std::string key = std::to_string(
        propertyTag == kManAppearanceCode ? kit::intValueOfText(kAppearanceCode) : propertyTag);
    m_tmpDic[key] = value;
    if (ProfileRequests::isRangeType(key))
        m_tmpDic[ProfileRequests::pairCode(key)] = secondValue;
    if (m_tableView)
        m_tableView->reloadData();
}

void ProfileManagerDetailViewController::didCloseByUser()
{
    // Closing drops nothing, as the values picked so far are already in m_tmpDic.
    hidePropertyPicker();
}

void ProfileManagerDetailViewController::setSaveEnabled(bool enabled)
{
    if (auto save = navigationItem()->rightBarButtonItem())
        save->setEnabled(enabled);
}

void ProfileManagerDetailViewController::saveUserInfo()
{
    hidePropertyPicker();
    // Off until an answer or a failure comes back, so a second tap cannot queue the same save
    // again.
    setSaveEnabled(false);
    showWaitingView(kit::localized("connect_update_user_info"));
    if (m_isMatch)
        updateMatch();
    else
        updateUserInfo();
}

void ProfileManagerDetailViewController::updateUserInfo()
{
    auto request = ProfileRequests::updateUserInfo(ProfileRequester::current(),
        ProfileRequests::userInfoText(m_profilesArray, m_tmpDic));
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void ProfileManagerDetailViewController::updateMatch()
{
    auto request = ProfileRequests::updateMatch(ProfileRequester::current(), m_profilesArray, m_tmpDic);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

// Runs for an answered request, whether or not the service accepted it; the return handlers decide
// that from the retcode. The waiting view is closed before they put up their alerts.
void ProfileManagerDetailViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    setSaveEnabled(true);
    if (catalog == ProfileRequests::CATALOG_UPDATE_USER_INFO)
        updateUserInfoReturn(value);
    else if (catalog == ProfileRequests::CATALOG_UPDATE_MATCH)
        updateMatchReturn(value);
}

void ProfileManagerDetailViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATViewController::tHttpAsyncActionFailed(catalog, err);
    // m_tmpDic is untouched, so the same edits can be sent again.
    setSaveEnabled(true);
}

void ProfileManagerDetailViewController::updateUserInfoReturn(const kit::Value& reply)
{
    if (ActionReply::read(reply).retcode == 1) {
        updateLocalData();
        showSucessAlert(kit::localized("personal_update_ok"));
    } else {
        // The refused edits stay in m_tmpDic and on screen, while the member's own dictionary
        // keeps its old values.
        showFailedAlert(kit::localized("personal_update_err"));
    }
    finishRegistrationStep();
}

void ProfileManagerDetailViewController::updateMatchReturn(const kit::Value& reply)
{
    if (ActionReply::read(reply).retcode == 1) {
        updateLocalData();
        showSucessAlert(kit::localized("person_update_choose_condition_ok"));
    } else {
        showFailedAlert(kit::localized("person_get_choose_condition_err"));
    }
    finishRegistrationStep();
}

void ProfileManagerDetailViewController::finishRegistrationStep()
{
    if (m_isFromRegister)
        cancelBtnClicked();
}

} // namespace zelmora
