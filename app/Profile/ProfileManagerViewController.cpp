/*
 * Shows the member's own profile as a list of field groups with finished or unfinished marks,
 * under a header with the avatar and a completeness bar. The rows come from the bundled
 * profile_list_me plist; a row's "profile" codes drive its mark and, for most editors, the fields
 * offered. The detail editors save into the shared member, so viewWillAppear recomputes the bar
 * and reloads the row that was tapped. A picked avatar takes another path: it shows in the header
 * at once, is uploaded, and is stored in the member when the reply's retcode is 1.
 */
#include "Profile/ProfileManagerViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/TUpLoadImageAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/AppDelegateServices.h"
#include "Modal/UserInfo.h"
#include "Profile/NoteManagerViewController.h"
#include "Profile/ProfileCellStyle.h"
#include "Profile/ProfileManagerBasicInfoViewController.h"
#include "Profile/ProfileManagerDetailViewController.h"
#include "Profile/ProfileManagerHeaderView.h"
#include "Profile/ProfileRequests.h"
#include "Profile/StatusManagerViewController.h"
#include "Profile/UserInfoViewController.h"
#include "Profile/ZMImageProcessController.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <array>
#include <cmath>

namespace zelmora {

namespace {

using kit::ui::Color;

constexpr const char* kManagerCellIdentifier = "profileManagerCellIdentify";
// viewWillAppear treats an avatar URL containing this text like an empty one.
constexpr const char* kAvatarPlaceholderMark = "xxzgxz";
constexpr int kIconTag = 1;
constexpr int kTitleTag = 2;
constexpr int kMatchRow = 1;
// Weights in the completeness formula: an avatar counts as much as ten filled fields, and the
// floor of 7 keeps an empty profile above zero.
constexpr double kAvatarWeight = 10;
constexpr double kFloor = 7;

// These 34 codes count equally towards completeness. Their number, kCompletenessCodes, is also
// part of the divisor, so adding or removing a code means changing that constant with it.
constexpr std::array<const char*, ProfileManagerViewController::kCompletenessCodes> kCompletenessFields { "114", "121",
    "122", "124", "149", "148", "123", "146", "147", "113", "181", "145", "185", "102", "111", "116", "117", "118",
    "119", "163", "156", "150", "151", "153", "179", "184", "107", "180", "182", "120", "187", "154", "155", "106" };

const Color kUnfinishedColour = Color::rgb255(219, 154, 154);

// Given by editorFor to the match editor in place of codes from the plist.
const std::vector<std::string> kMatchConditionCodes { "127", "129", "132", "133", "136", "135", "131" };

std::vector<std::string> codesOf(const kit::Value& row)
{
    std::vector<std::string> codes;
    const kit::Value* profile = kit::findValue(row, "profile");
    // A row without a "profile" array yields no codes, which fillMark then takes as finished (0 of
    // 0).
    if (!profile || !profile->is_array())
        return codes;
    for (const auto& code : *profile) {
        if (code.is_string())
            codes.push_back(code.get<std::string>());
    }
    return codes;
}

std::string rowText(const kit::Value& row, const char* key)
{
    return getStringValueForKey(row, key, "");
}

bool rowFlag(const kit::Value& row, const char* key)
{
    const kit::Value* flag = kit::findValue(row, key);
    // A missing flag, or one that does not read as a boolean, counts as false.
    return flag && kit::boolValue(*flag).value_or(false);
}

bool filled(const kit::Value& infoDic, const std::string& code)
{
    // An absent field and a value of 0 mean the same here: not filled in.
    return getIntValueForKey(infoDic, code, 0) != 0;
}

std::vector<std::vector<kit::Value>> loadEntries()
{
    std::vector<std::vector<kit::Value>> entries;
    auto path = kit::Bundle::main().pathForResource("profile_list_me", "plist");
    auto list = path ? kit::Archive::read(*path) : std::nullopt;
    // A missing or unreadable plist leaves the list empty and raises no error.
    if (!list || !list->is_array())
        return entries;
    for (const auto& section : *list) {
        std::vector<kit::Value> rows;
        if (section.is_array()) {
            for (const auto& row : section) {
                if (row.is_object())
                    rows.push_back(row);
            }
        }
        // Added even when the section was not an array, so later sections keep their index, on
        // which kNoteSection and kStatusSection depend. Rows that are not dictionaries are
        // dropped, and the rows after them move up.
        entries.push_back(std::move(rows));
    }
    return entries;
}

} // namespace

std::shared_ptr<ProfileManagerViewController> ProfileManagerViewController::initWithStyle(kit::ui::TableViewStyle style)
{
    return std::make_shared<ProfileManagerViewController>(Private {}, style);
}

ProfileManagerViewController::ProfileManagerViewController(Private, kit::ui::TableViewStyle style)
    : STTableViewController(style)
{
    setTitle(kit::localized("more_modify_profile"));
    setAdTag(kScreenCode);
}

ProfileManagerViewController::~ProfileManagerViewController()
{
    // An avatar upload still running is stopped with the screen.
    actionQueue()->stopAllActions();
}

double ProfileManagerViewController::profileCompleteProcess(const UserInfo& member)
{
    unsigned count = 0;
    for (const char* code : kCompletenessFields) {
        if (filled(member.infoDic, code))
            ++count;
    }
    double avatar = member.hasAvatar ? kAvatarWeight : 0;
    // The divisor is 34 + 10 + 7 = 51. An avatar and 17 fields give (17 + 10 + 7) / 51, about
    // 0.667; nothing filled gives 7 / 51, about 0.137; everything filled gives 1.
    return (count + avatar + kFloor) / (kCompletenessCodes + kAvatarWeight + kFloor);
}

unsigned ProfileManagerViewController::getProfileCompleteProcessFor(const std::vector<std::string>& codes)
{
    auto member = ShareData::sharedInstance().curUserInfo();
    unsigned count = 0;
    for (const auto& code : codes) {
        // Without a member nothing counts, so a row with codes reads as unfinished. A code listed
        // twice counts twice, matching codes.size() in fillMark.
        if (member && filled(member->infoDic, code))
            ++count;
    }
    return count;
}

void ProfileManagerViewController::initData()
{
    m_entries = loadEntries();
}

void ProfileManagerViewController::viewDidLoad()
{
    STTableViewController::viewDidLoad();
    initData();
    auto table = tableView();
    table->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("preview"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<ProfileManagerViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->previewProfile();
        }));
    // viewWillAppear and the avatar methods use the header without a null check, so it has to be
    // made here, before the view appears.
    m_profileHeaderView = ProfileManagerHeaderView::initWithFrame({ 0, 0, 320, ProfileManagerHeaderView::kHeight });
    m_profileHeaderView->setCurUser(ShareData::sharedInstance().curUserInfo());
    m_profileHeaderView->photoBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
        kit::bindWeak(this, &ProfileManagerViewController::selectAvatar));
    table->setTableHeaderView(m_profileHeaderView);
}

void ProfileManagerViewController::viewWillAppear(bool animated)
{
    STTableViewController::viewWillAppear(animated);
    if (std::floor(kit::ui::foundationVersionNumber()) > 993) {
        if (auto services = AppDelegateServices::current())
            services->setNavigationBarStyle(1);
    }
    if (const auto& shown = m_profileHeaderView->curUser()) {
        // An empty URL is also what uploadAvatarReturn leaves behind, so the check strip is put up
        // again when the screen is opened anew after an upload.
        if (shown->avatarURL.empty() || shown->avatarURL.find(kAvatarPlaceholderMark) != std::string::npos)
            avatarAddCheckState();
    }
    updateProfileCompleteProcess();
    // Set by didSelectRowAtIndexPath. Reloading that row runs fillMark against the member's
    // current fields; the path is then cleared, so coming back from the preview reloads nothing.
    if (m_editingIndexPath) {
        tableView()->reloadRowsAtIndexPaths({ *m_editingIndexPath }, kit::ui::TableViewRowAnimation::None);
        m_editingIndexPath.reset();
    }
}

void ProfileManagerViewController::updateProfileCompleteProcess()
{
    auto member = ShareData::sharedInstance().curUserInfo();
    // 51 is the divisor of profileCompleteProcess written out, so without a member the bar matches
    // an empty profile: 7 / 51, shown as 13%.
    m_profileHeaderView->setCompleteProcess(float(member ? profileCompleteProcess(*member) : kFloor / 51));
}

void ProfileManagerViewController::previewProfile()
{
    // The page gets a new UserInfo holding just the uid, so whatever is written to that object
    // does not reach the shared member.
    auto member = std::make_shared<UserInfo>();
    member->uid = ShareData::sharedInstance().currentUid();
    auto page = UserInfoViewController::init();
    page->setCome_from(kScreenCode);
    page->setCurUser(member);
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}

int ProfileManagerViewController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    // An index outside the loaded sections gives 0 rows. The row counts come from m_entries
    // itself, so the at() calls in cellForRowAtIndexPath stay in range for the rows announced
    // here.
    return section >= 0 && size_t(section) < m_entries.size() ? int(m_entries[size_t(section)].size()) : 0;
}

std::shared_ptr<kit::ui::TableViewCell> ProfileManagerViewController::tableviewCellWithReuseIdentifier(
    const std::string& identifier)
{
    auto cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Value1, identifier);
    auto icon = kit::ui::ImageView::create(kit::ui::Rect { 19, 14, 22, 22 });
    // The tags let cellForRowAtIndexPath find the icon and the title again in a reused cell, which
    // keeps no other reference to them.
    icon->setTag(kIconTag);
    cell->contentView()->addSubview(icon);
    auto title = kit::ui::Label::create({ 61, 10, 250, 25 });
    title->setTag(kTitleTag);
    title->setBackgroundColor(Color::clear());
    title->setFont(kit::ui::Font::boldSystemFont(14));
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumFontSize(10);
    title->setTextColor(ProfileCellStyle::nameColour());
    title->setHighlightedTextColor(Color::whiteColor());
    cell->contentView()->addSubview(title);
    ProfileCellStyle::setArrow(*cell);
    auto detail = cell->detailTextLabel();
    detail->setTextAlignment(kit::ui::TextAlignment::Right);
    detail->setFont(kit::ui::Font::systemFont(12));
    detail->setAdjustsFontSizeToFitWidth(true);
    detail->setMinimumFontSize(10);
    detail->setBackgroundColor(Color::clear());
    detail->setHighlightedTextColor(Color::whiteColor());
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> ProfileManagerViewController::cellForRowAtIndexPath(kit::ui::TableView& table,
    kit::ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kManagerCellIdentifier);
    if (!cell)
        cell = tableviewCellWithReuseIdentifier(kManagerCellIdentifier);
    const auto& rows = m_entries.at(size_t(indexPath.section));
    const auto& row = rows.at(size_t(indexPath.row));
    // Title, icon, mark and background are written on every call, because a reused cell still
    // shows those of its former row.
    if (auto title = std::dynamic_pointer_cast<kit::ui::Label>(cell->contentView()->viewWithTag(kTitleTag)))
        title->setText(kit::localized(rowText(row, "title")));
    if (auto icon = std::dynamic_pointer_cast<kit::ui::ImageView>(cell->contentView()->viewWithTag(kIconTag)))
        icon->setImage(kit::ui::Image::imageNamed(getWholeStringValueForKey(row, "image", "")));
    fillMark(*cell, row, indexPath);
    ProfileCellStyle::setBackground(*cell, indexPath.row, int(rows.size()));
    return cell;
}

void ProfileManagerViewController::fillMark(kit::ui::TableViewCell& cell, const kit::Value& row,
    kit::ui::IndexPath indexPath)
{
    auto detail = cell.detailTextLabel();
    // The match row carries no mark. Its text is cleared explicitly, as a reused cell may still
    // hold another row's.
    if (indexPath.section == kNoteSection && indexPath.row == kMatchRow) {
        detail->setText({});
        return;
    }
    auto codes = codesOf(row);
    // The row is finished when its filled count equals its number of codes: 4 of 5 is unfinished,
    // and a row with no codes passes as 0 == 0. A row flagged isMatch is finished whatever its
    // codes hold.
    if (rowFlag(row, "isMatch") || getProfileCompleteProcessFor(codes) == codes.size()) {
        detail->setTextColor(Color::lightGrayColor());
        detail->setText(kit::localized("finished"));
        auto member = ShareData::sharedInstance().curUserInfo();
        // In the status section the description of the first code replaces "finished". The
        // emptiness test guards codes.front(), since a row without codes also reaches this branch.
        if (indexPath.section == kStatusSection && !codes.empty() && member)
            detail->setText(ShareData::sharedInstance().getDesForProperty(codes.front(), member->infoDic));
        return;
    }
    detail->setTextColor(kUnfinishedColour);
    detail->setText(kit::localized("unfinished"));
}

void ProfileManagerViewController::didSelectRowAtIndexPath(kit::ui::TableView& table, kit::ui::IndexPath indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    const auto& row = m_entries.at(size_t(indexPath.section)).at(size_t(indexPath.row));
    // Remembered for viewWillAppear, which refreshes this row's mark on return.
    m_editingIndexPath = indexPath;
    auto editor = editorFor(row, indexPath);
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}

std::shared_ptr<kit::ui::ViewController> ProfileManagerViewController::editorFor(const kit::Value& row,
    kit::ui::IndexPath indexPath)
{
    if (indexPath.section == kNoteSection && indexPath.row == 0) {
        auto note = NoteManagerViewController::initWithNibName();
        note->setTitle(kit::localized("user_info_section_0"));
        return note;
    }
    // Row 0 was handled above, so the section's other rows come here. Setting isMatch makes the
    // editor save through updateMatch instead of updateUserInfo.
    if (indexPath.section == kNoteSection) {
        auto match = ProfileManagerDetailViewController::init();
        match->setTitle(kit::localized("more_choosen_condition"));
        match->setProfilesArray(kMatchConditionCodes);
        match->setIsMatch(true);
        match->setIsFromRegister(false);
        return match;
    }
    if (indexPath.section == kStatusSection) {
        auto status = StatusManagerViewController::init();
        status->setTitle(kit::localized("user_info_section_9"));
        status->setProfilesArray(codesOf(row));
        return status;
    }
    // Both arms convert to a shared_ptr to ProfileManagerDetailViewController, the base class, so
    // the setters below serve either editor. A group other than "Basic", or none, gets the plain
    // one.
    auto editor = getWholeStringValueForKey(row, "group", "") == "Basic" ? ProfileManagerBasicInfoViewController::init()
                                                                         : ProfileManagerDetailViewController::init();
    editor->setTitle(kit::localized(rowText(row, "title")));
    editor->setProfilesArray(codesOf(row));
    editor->setIsMatch(rowFlag(row, "isMatch"));
    return editor;
}

void ProfileManagerViewController::selectAvatar()
{
    auto picker = ZMImageProcessController::create(); // Keeps itself alive while picking.
    picker->setRootViewController(weakSelf<ProfileManagerViewController>());
    picker->setActionSheetTitle(kit::localized("upload_avatar_title"));
    picker->setCancelPickImage([] {});
    // The picker can outlive this screen, so the handler holds it weakly; a photo picked after the
    // screen is gone is dropped.
    picker->setFinishPickImage(
        [weak = weakSelf<ProfileManagerViewController>()](std::shared_ptr<kit::ui::Image> image) {
            if (auto self = weak.lock())
                self->didPickAvatar(std::move(image));
        });
    picker->pickPhoto();
}

void ProfileManagerViewController::didPickAvatar(std::shared_ptr<kit::ui::Image> image)
{
    m_myAvatarImage = std::move(image);
    // Shown before the upload has an answer. m_myAvatarImage keeps the picture for the request and
    // later for the member's record.
    m_profileHeaderView->setAvatarImage(m_myAvatarImage);
    uploadAvatar();
}

void ProfileManagerViewController::uploadAvatar()
{
    showWaitingView(kit::localized("connect_update_user_info"));
    // The action is built from the request's parts, because the picture has to travel along with
    // the url and parameters.
    auto request = ProfileRequests::uploadOwnAvatar(ProfileRequester::current());
    (void)actionQueue()->addTAction(TUpLoadImageAction::create(request.url, request.parameters, m_myAvatarImage,
        request.catalog, actionDelegate()));
}

void ProfileManagerViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    STTableViewController::tHttpAsyncActionSucess(catalog, value);
    // Closed before uploadAvatarReturn puts up its alert.
    closeWaitingAlertView();
    if (catalog == ProfileRequests::CATALOG_UPLOAD_OWN_AVATAR)
        uploadAvatarReturn(value);
}

void ProfileManagerViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The base handler is not called here, so this method removes the action and closes the
    // waiting view itself, before the error is shown.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == ProfileRequests::CATALOG_UPLOAD_OWN_AVATAR)
        uploadAvatarFailed(err);
}

void ProfileManagerViewController::uploadAvatarReturn(const kit::Value& reply)
{
    auto member = ShareData::sharedInstance().curUserInfo();
    if (ActionReply::read(reply).retcode != 1 || !member)
        return showFailedAlert(kit::localized("photo_upload_err"));
    // From here on hasAvatar adds its 10 points whenever the completeness is computed, and the
    // picture is at hand for a new header without a download.
    member->hasAvatar = true;
    member->avatarImage = m_myAvatarImage;
    member->avatarURL.clear();
    avatarAddCheckState();
    showSucessAlert(kit::localized("photo_upload_ok"));
}

void ProfileManagerViewController::uploadAvatarFailed(const std::string& err)
{
    showFailedAlert(err);
    auto member = ShareData::sharedInstance().curUserInfo();
    // Takes back the preview set by didPickAvatar: the header returns to the member's stored
    // image, or to a placeholder when there is none.
    m_profileHeaderView->setAvatarImage(member ? member->avatarImage : nullptr);
}

void ProfileManagerViewController::avatarAddCheckState()
{
    m_profileHeaderView->setNeedsDisplay();
    // The strip is made once; further calls just ask for a redraw.
    if (m_checkStateLabel)
        return;
    // Covers the bottom 10 points of the avatar, which the header draws at (12, 8) with a size of
    // 56 by 69: both end at y = 77, since 8 + 69 = 67 + 10.
    m_checkStateLabel = kit::ui::Label::create({ 12, 67, 56, 10 });
    m_checkStateLabel->setBackgroundColor(Color::lightGrayColor());
    m_checkStateLabel->setTextColor(Color::whiteColor());
    m_checkStateLabel->setFont(kit::ui::Font::systemFont(8));
    m_checkStateLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_checkStateLabel->setText(kit::localized("more_avatar_checkState"));
    m_profileHeaderView->addSubview(m_checkStateLabel);
}

} // namespace zelmora
