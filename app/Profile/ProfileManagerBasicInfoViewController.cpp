/*
 * Shows a member's basic data in two sections: starred rows that cannot be changed here, and rows
 * that open the inherited editor. Both kinds start from the parent's fieldCell, after which the
 * title moves from the cell's own text label into a separate label further right. A tap on a
 * read-only row closes the property picker and offers to call or mail customer service instead.
 * The sheet's answer comes back to clickedButtonAtIndex, which also reloads the table.
 */
#include "Profile/ProfileManagerBasicInfoViewController.h"

#include "Common/AppSettings.h"
#include "Common/ShareData.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Profile/ProfileCellStyle.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

namespace {

// Two identifiers keep the reuse pools apart, so a cell with a star never turns up as an editable
// row.
constexpr const char* kReadOnlyIdentifier = "ReadOnlyCellIdentifier";
constexpr const char* kModifyIdentifier = "ModifyCellIdentifier";
constexpr int kStarTag = 1;
constexpr int kNameTag = 2;
// These follow the order of the titles given to the sheet in notifyNeedContactWithZelmora.
constexpr int kCallButton = 0;
constexpr int kMailButton = 1;

std::shared_ptr<kit::ui::Label> nameLabel()
{
    // Starts at x = 20, where the star's label (x = 10, width 10) ends.
    auto label = kit::ui::Label::create({ 20, 10, 250, 25 });
    label->setTag(kNameTag);
    label->setBackgroundColor(kit::ui::Color::clear());
    label->setFont(kit::ui::Font::boldSystemFont(14));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(10);
    label->setTextColor(ProfileCellStyle::nameColour());
    return label;
}

} // namespace

std::shared_ptr<ProfileManagerBasicInfoViewController> ProfileManagerBasicInfoViewController::init()
{
    return std::make_shared<ProfileManagerBasicInfoViewController>(Private {});
}

ProfileManagerBasicInfoViewController::ProfileManagerBasicInfoViewController(Private p)
    : ProfileManagerDetailViewController(p)
    , m_readonlyProfilesArray { "3", "1000", "112", "104", "105" }
{
}

int ProfileManagerBasicInfoViewController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    return int(section == kReadonlySection ? m_readonlyProfilesArray.size() : profilesArray().size());
}

std::shared_ptr<kit::ui::TableViewCell>
ProfileManagerBasicInfoViewController::cellForRowAtIndexPath(kit::ui::TableView& table, kit::ui::IndexPath indexPath)
{
    if (indexPath.section == kReadonlySection)
        return readonlyCell(table, indexPath.row);
    auto cell = fieldCell(table, kModifyIdentifier, profilesArray().at(size_t(indexPath.row)), indexPath.row,
        int(profilesArray().size()));
    // The name sits where the read-only rows put it, beside their star.
    auto label = std::dynamic_pointer_cast<kit::ui::Label>(cell->contentView()->viewWithTag(kNameTag));
    // A reused cell already carries the label; adding another would draw two names on top of each
    // other.
    if (!label) {
        label = nameLabel();
        cell->contentView()->addSubview(label);
    }
    // The text has to be copied before the cell's own label is emptied, or the name would be lost.
    label->setText(cell->textLabel()->text());
    cell->textLabel()->setText({});
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> ProfileManagerBasicInfoViewController::readonlyCell(kit::ui::TableView& table,
    int row)
{
    const auto& code = m_readonlyProfilesArray.at(size_t(row));
    auto cell = fieldCell(table, kReadOnlyIdentifier, code, row, int(m_readonlyProfilesArray.size()));
    // Star and name label are added together, so finding the star means the name label is there
    // too, and the lookup by kNameTag below succeeds.
    if (!cell->contentView()->viewWithTag(kStarTag)) {
        auto star = kit::ui::Label::create({ 10, 10, 10, 25 });
        star->setTag(kStarTag);
        star->setBackgroundColor(kit::ui::Color::clear());
        star->setFont(kit::ui::Font::boldSystemFont(14));
        star->setTextColor(kit::ui::Color::redColor());
        star->setText("*");
        cell->contentView()->addSubview(star);
        cell->contentView()->addSubview(nameLabel());
    }
    auto label = std::dynamic_pointer_cast<kit::ui::Label>(cell->contentView()->viewWithTag(kNameTag));
    label->setText(cell->textLabel()->text());
    cell->textLabel()->setText({});
    // Replaces whatever detail text fieldCell left, since nickname and age are read straight from
    // the member.
    cell->detailTextLabel()->setText(readonlyValueText(code));
    return cell;
}

std::string ProfileManagerBasicInfoViewController::readonlyValueText(const std::string& code) const
{
    // Without a current member the nickname is empty and the age reads "0".
    auto member = ShareData::sharedInstance().curUserInfo();
    if (code == "3")
        return member ? member->nickName : std::string();
    if (code == "1000")
        return kit::format("%d", member ? member->age : 0);
    return valueText(code);
}

void ProfileManagerBasicInfoViewController::didSelectRowAtIndexPath(kit::ui::TableView& table,
    kit::ui::IndexPath indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    // The inherited editor gets the path with section 0, while the row stays the index into
    // profilesArray().
    if (indexPath.section == kEditableSection)
        return dealEditTableViewCellAtIndexPath({ 0, indexPath.row });
    hidePropertyPicker();
    notifyNeedContactWithZelmora();
}

void ProfileManagerBasicInfoViewController::notifyNeedContactWithZelmora()
{
    auto sheet = kit::ui::ActionSheet::create(kit::localized("Contact Customer Service"),
        weakSelf<ProfileManagerBasicInfoViewController>(), kit::localized("cancel"), {},
        { kit::localized("Call Customer Service"), kit::localized("Mail to Customer Service") });
    auto parent = parentViewController();
    // Prefers the first subview of the parent controller's view as host, and falls back to this
    // screen's own view when there is no parent or it has no subviews.
    auto host = parent && parent->view()->subviews().size() > 0 ? parent->view()->subviews().front() : view();
    sheet->showInView(host);
}

void ProfileManagerBasicInfoViewController::clickedButtonAtIndex(kit::ui::ActionSheet&, int buttonIndex)
{
    if (buttonIndex == kCallButton) {
        kit::ui::Application::sharedApplication().openURL("tel://" + AppSettings::shared().customerServicePhone);
    } else if (buttonIndex == kMailButton) {
        auto feedback = ScreenRegistry::shared().makeScreen(ScreenRequest("FeedBackViewController"));
        // The screen is pushed only if the registry returned one and this controller sits in a
        // navigation controller.
        if (auto navigation = navigationController(); feedback && navigation)
            navigation->pushViewController(feedback, true);
    }
    // Runs whichever button was tapped, cancel included.
    if (tableView())
        tableView()->reloadData();
}

} // namespace zelmora
