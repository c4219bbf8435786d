/*
 * Fills the me page's table from the signed-in member: section 0 is the honour row, section 1 the
 * self-introduction, and each later section one group of fields from a bundled list. The first
 * startWork loads the groups and measures the note; after that the table asks for cells, which
 * read the shared member anew. An edit button hands its section number to editorFor, which picks
 * the screen to push. A refresh goes through the host screen's queue, and its reply updates the
 * member's avatar address and field 238.
 */
#include "Profile/PersonalInfoController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Profile/AuthenticateViewController.h"
#include "Profile/HonorView.h"
#include "Profile/NoteManagerViewController.h"
#include "Profile/PersonalHeaderView.h"
#include "Profile/PersonalRequests.h"
#include "Profile/PersonalViewController.h"
#include "Profile/ProfileManagerBasicInfoViewController.h"
#include "Profile/ProfileManagerDetailViewController.h"
#include "Profile/StatusManagerViewController.h"
#include "Profile/TrustViewController.h"
#include "Profile/UserInfoNoteExpandView.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

namespace {

using kit::ui::Color;

constexpr const char* kHonorCellIdentifier = "personalHonorCell";
constexpr const char* kNoteCellIdentifier = "personalNoteCell";
constexpr const char* kFieldCellIdentifier = "personalFieldCell";
constexpr int kHonorViewTag = 100;
constexpr int kNoteLabelTag = 101;
constexpr int kNoteSection = 1;
// Group n of m_showsAllKeys stands in section n + 2, so lookups into the list subtract this first.
constexpr int kFirstGroupSection = 2;
constexpr double kNoteInset = 20;
constexpr double kNoteExtra = 10;
constexpr double kFoldControlExtra = 15;
constexpr double kEditRightMargin = 15;
constexpr double kEditIconSide = 25;
// Added to the uid for the number on display: uid 42 reads 1000042.
constexpr uint64_t kInfoMemberNumberBase = 1000000;

// The position in the table below is the badge's place, while viewType is what the authentication
// screen receives. The two differ: place 0 has type 1 and place 2 has type 0.
struct AuthBadge {
    const char* title;
    const char* desc;
    int viewType;
};

// By the badge's place in the honour row: education, property, identity.
const AuthBadge kAuthBadges[] = {
    { "personal_auth_education_title", "personal_auth_education_desc", 1 },
    { "personal_auth_money_title", "personal_auth_money_desc", 2 },
    { "personal_auth_indentifier_title", "personal_auth_indentifier_desc", 0 },
};

// Returns a copy, and a default Value when the key is missing, so callers need no null check.
kit::Value valueOf(const kit::Value& dictionary, std::string_view key)
{
    const kit::Value* value = kit::findValue(dictionary, key);
    return value ? *value : kit::Value();
}

// A file that is missing, unreadable or not a list gives no groups, which leaves the table with
// its two fixed sections. Entries that are not dictionaries are dropped, and the groups after them
// move up a section.
std::vector<kit::Value> loadGroups()
{
    std::vector<kit::Value> groups;
    auto path = kit::Bundle::main().pathForResource("profile_list_me_new", "plist");
    auto list = path ? kit::Archive::read(*path) : std::nullopt;
    if (!list || !list->is_array())
        return groups;
    for (const auto& entry : *list) {
        if (entry.is_object())
            groups.push_back(entry);
    }
    return groups;
}

std::shared_ptr<kit::ui::View> sectionHeader(double width, const std::string& title, int section,
    std::function<void(int)> onEdit)
{
    auto header = kit::ui::View::create({ 0, 0, width, PersonalInfoController::kSectionHeaderHeight });
    header->setBackgroundColor(Color::whiteColor());
    auto line = kit::ui::View::create({ 0, 0, width, 0.5 });
    line->setBackgroundColor(Color::rgb255(210, 210, 210));
    header->addSubview(line);
    auto label = kit::ui::Label::create({ 20, 0, width - 40, PersonalInfoController::kSectionHeaderHeight });
    label->setBackgroundColor(Color::clear());
    label->setFont(kit::ui::Font::boldSystemFont(16));
    label->setTextColor(Color::rgb255(178, 24, 60));
    label->setText(title);
    header->addSubview(label);

    const auto editTitle = kit::localized("Edit");
    const auto textSize = kit::ui::TextMeasurer::sizeOfText(editTitle, kit::ui::Font::systemFont(13));
    // Room for the icon beside the text: a title 30 wide gives a button of 55, which on a table of
    // 320 starts at 320 - 15 - 55 = 250.
    const double buttonWidth = textSize.width + kEditIconSide;
    const double buttonHeight = std::max(kEditIconSide, textSize.height);
    auto edit = kit::ui::Button::create({ width - kEditRightMargin - buttonWidth,
        (PersonalInfoController::kSectionHeaderHeight - buttonHeight) / 2, buttonWidth, buttonHeight });
    edit->setTag(section);
    edit->setImage(kit::ui::Image::imageNamed("personal_edit"));
    edit->setTitle(editTitle);
    edit->setTitleColor(Color::rgb255(66, 111, 178));
    edit->titleLabel()->setFont(kit::ui::Font::systemFont(13));
    // The section is captured by value, so the tap reports the section this header was built for.
    edit->addTarget(kit::ui::ControlEvent::TouchUpInside, [onEdit = std::move(onEdit), section] { onEdit(section); });
    // Added after the label, whose frame reaches under it, so the button lies on top.
    header->addSubview(edit);
    return header;
}

} // namespace

// The limit is tested before the fold control's share is added. A measured height of 100 becomes
// 110; if that is above kFoldedNoteHeight, it grows to 125 and the footer with the fold button is
// offered. A height equal to the limit gets no button.
PersonalInfoController::NoteLayout PersonalInfoController::noteLayoutFor(double measured)
{
    NoteLayout layout { measured + kNoteExtra, false };
    if (layout.noteHeight > kFoldedNoteHeight) {
        layout.noteHeight += kFoldControlExtra;
        layout.hasMoreNote = true;
    }
    return layout;
}

// Null when there is no host or the host is another kind of screen, so callers have to test the
// result.
std::shared_ptr<PersonalViewController> PersonalInfoController::meScreen() const
{
    return std::dynamic_pointer_cast<PersonalViewController>(personalViewController());
}

// A missing host or navigation counts as not alone. The tap handlers ask this first, so a second
// tap that comes after a push does not push another screen.
bool PersonalInfoController::meScreenIsAlone() const
{
    auto host = personalViewController();
    auto navigation = host ? host->navigationController() : nullptr;
    return navigation && navigation->viewControllers().size() == 1;
}

// Ignores a null screen, which lets callers pass on the result of editorFor or the registry
// unchecked.
void PersonalInfoController::pushOnMeScreen(std::shared_ptr<kit::ui::ViewController> screen)
{
    auto host = personalViewController();
    auto navigation = host ? host->navigationController() : nullptr;
    if (!navigation || !screen)
        return;
    navigation->pushViewController(std::move(screen), true);
    // Shows the bar for the pushed screen, in case the screen below had it hidden.
    navigation->setNavigationBarHidden(false, true);
}

void PersonalInfoController::startWork()
{
    PersonalSwitchController::startWork();
    // Keeps the list from being read and the footer from being built again on later starts.
    if (!haveStarted()) {
        createData();
        setHaveStarted(true);
    }
    if (auto tableView = table()) {
        tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::SingleLine);
        tableView->reloadData();
    }
}

void PersonalInfoController::personalViewWillAppear()
{
    // Cells take their text from the shared member, so what was changed on a pushed screen appears
    // on return.
    if (auto tableView = table())
        tableView->reloadData();
}

void PersonalInfoController::createData()
{
    m_showsAllKeys = loadGroups();
    auto host = personalViewController();
    // Without a host there is no view to measure, and 320 stands in for the width.
    const double width = host ? host->view()->bounds().width() : 320;
    m_noteFooterView = UserInfoNoteExpandView::create({ 0, 0, width, kNoteFooterHeight });
    m_noteFooterView->actionBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
        kit::bindWeak(this, &PersonalInfoController::clickNoteMore));
    // Must follow the creation of the footer view, since it does nothing while there is none.
    showFoldPicture();
    auto member = ShareData::sharedInstance().curUserInfo();
    const std::string note = member ? member->shortNote : std::string();
    // The font and the side insets have to match the label in noteCell, or the row's height will
    // not suit its text. At a width of 320 the note wraps at 280; the 1e6 leaves its height
    // practically unlimited.
    const double measured = note.empty() ? 0
                                         : kit::ui::TextMeasurer::sizeOfText(note, kit::ui::Font::systemFont(14),
                                             { width - 2 * kNoteInset, 1e6 }, kit::ui::LineBreakMode::WordWrap)
                                               .height;
    const auto layout = noteLayoutFor(measured);
    m_noteHeight = layout.noteHeight;
    m_hasMoreNote = layout.hasMoreNote;
}

// The picture shows what a tap will do: note_close while the whole note is out, note_open while it
// is folded.
void PersonalInfoController::showFoldPicture()
{
    if (m_noteFooterView)
        m_noteFooterView->showImageView()->setImage(
            kit::ui::Image::imageNamed(m_hasShowAllNote ? "note_close" : "note_open"));
}

int PersonalInfoController::numberOfSectionsInTableView(kit::ui::TableView&)
{
    return kFirstGroupSection + int(m_showsAllKeys.size());
}

// Callers pass "profile" for the codes to show and "edit" for those to edit. A missing key gives
// an empty list, and codes that are not strings are skipped. The bounds test also catches a
// negative number cast to size_t, which turns into a huge one.
std::vector<std::string> PersonalInfoController::codesOf(size_t entry, const char* key) const
{
    std::vector<std::string> codes;
    if (entry >= m_showsAllKeys.size())
        return codes;
    for (const auto& code : getArrayValueForKey(m_showsAllKeys[entry], key, kit::Value::array())) {
        if (code.is_string())
            codes.push_back(code.get<std::string>());
    }
    return codes;
}

int PersonalInfoController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    if (section < kFirstGroupSection)
        return 1;
    // Counts through codesOf, as fieldCell does, so skipped codes cannot put the row numbers out
    // of step.
    return int(codesOf(size_t(section - kFirstGroupSection), "profile").size());
}

double PersonalInfoController::heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    if (indexPath.section == 0)
        return kHonorRowHeight;
    // noteCell makes the same choice for its label, and the two must agree for the label to fill
    // the row.
    if (indexPath.section == kNoteSection)
        return m_hasShowAllNote ? m_noteHeight : kFoldedNoteHeight;
    return kFieldRowHeight;
}

double PersonalInfoController::heightForHeaderInSection(kit::ui::TableView&, int section)
{
    return section == 0 ? 0 : kSectionHeaderHeight;
}

double PersonalInfoController::heightForFooterInSection(kit::ui::TableView&, int section)
{
    // Uses the same condition as viewForFooterInSection, so there is no gap without a view and no
    // view without room.
    return section == kNoteSection && m_hasMoreNote ? kNoteFooterHeight : 0;
}

std::shared_ptr<kit::ui::View> PersonalInfoController::viewForHeaderInSection(kit::ui::TableView& table, int section)
{
    if (section == 0)
        return nullptr;
    // Stands for the note section; the group sections replace it with the title from their own
    // entry.
    std::string title = kit::localized("user_info_section_0");
    if (section >= kFirstGroupSection && size_t(section - kFirstGroupSection) < m_showsAllKeys.size())
        title = kit::localized(getStringValueForKey(m_showsAllKeys[size_t(section - kFirstGroupSection)], "title", ""));
    return sectionHeader(table.bounds().width(), title, section, [weak = weakSelf<PersonalInfoController>()](int tag) {
        if (auto self = weak.lock())
            self->sectionEditAction(tag);
    });
}

std::shared_ptr<kit::ui::View> PersonalInfoController::viewForFooterInSection(kit::ui::TableView&, int section)
{
    if (section != kNoteSection || !m_hasMoreNote)
        return nullptr;
    // One footer view serves every request, so its picture is brought up to date before it is
    // handed out.
    showFoldPicture();
    return m_noteFooterView;
}

std::shared_ptr<kit::ui::TableViewCell> PersonalInfoController::cellForRowAtIndexPath(kit::ui::TableView& table,
    kit::ui::IndexPath indexPath)
{
    if (indexPath.section == 0)
        return honorCell(table);
    if (indexPath.section == kNoteSection)
        return noteCell(table);
    return fieldCell(table, indexPath);
}

std::shared_ptr<kit::ui::TableViewCell> PersonalInfoController::honorCell(kit::ui::TableView& table)
{
    auto member = ShareData::sharedInstance().curUserInfo();
    // An empty object stands in when nobody is signed in, so the honour row can still be built.
    const kit::Value infoDic = member ? member->infoDic : kit::Value::object();
    auto cell = table.dequeueReusableCellWithIdentifier(kHonorCellIdentifier);
    // The honour view is built and its buttons are wired only for a new cell. Doing it for a
    // reused one would stack a second view on the first.
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kHonorCellIdentifier);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        auto honor = HonorView::initWithFrame({ 0, 0, table.bounds().width(), kHonorRowHeight }, infoDic, true);
        honor->setTag(kHonorViewTag);
        honor->setDelegate(std::static_pointer_cast<HonorViewDelegate>(sharedSelf<PersonalInfoController>()));
        honor->charmBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            kit::bindWeak(this, &PersonalInfoController::clickCharmBtn));
        honor->trustBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            kit::bindWeak(this, &PersonalInfoController::clickTrustBtn));
        cell->contentView()->addSubview(honor);
    }
    // Runs for new and reused cells alike and finds the view by its tag, so a reused row does not
    // show old data.
    if (auto honor = std::dynamic_pointer_cast<HonorView>(cell->contentView()->viewWithTag(kHonorViewTag)))
        honor->setUserInfoDic(infoDic);
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> PersonalInfoController::noteCell(kit::ui::TableView& table)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kNoteCellIdentifier);
    const double height = m_hasShowAllNote ? m_noteHeight : kFoldedNoteHeight;
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kNoteCellIdentifier);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        auto label = kit::ui::Label::create({});
        label->setTag(kNoteLabelTag);
        label->setBackgroundColor(Color::clear());
        label->setTextColor(Color::darkGrayColor());
        label->setFont(kit::ui::Font::systemFont(14));
        // Zero lifts the limit on lines, so the label's height alone decides how much of the note
        // is seen.
        label->setNumberOfLines(0);
        cell->contentView()->addSubview(label);
    }
    if (auto label = std::dynamic_pointer_cast<kit::ui::Label>(cell->contentView()->viewWithTag(kNoteLabelTag))) {
        // Set for reused cells too, because the height changes each time the note is folded or
        // opened.
        label->setFrame({ kNoteInset, 0, table.bounds().width() - 2 * kNoteInset, height });
        auto member = ShareData::sharedInstance().curUserInfo();
        label->setText(member ? getStringValueForKey(member->infoDic, "231", "") : std::string());
    }
    return cell;
}

// Builds the text at the right of a field row. Without a filled dictionary it is empty, apart from
// the member number. Field 124 of a man is described under the code 2124, and the remaining fields
// under their own code.
std::string PersonalInfoController::fieldText(const std::string& code, const UserInfo& member)
{
    const auto& info = member.infoDic;
    std::string text;
    if (!info.is_object() || info.empty())
        text.clear();
    else if (code == "124" && member.isMan())
        text = ShareData::sharedInstance().quickGetUserinfoDesFor(valueOf(info, "124"), "2124",
            kit::localized("unfilled"));
    else {
        text = ShareData::sharedInstance().getDesForProperty(code, info);
        // Field 106 has its description added to that of 105: values of 2 for 105 and 1 for 106
        // give both, joined by a comma, while a 105 of 1 stands alone.
        if (code == "105" && getIntValueForKey(info, "105", 0) > 1 && getIntValueForKey(info, "106", 0) > 0)
            text += "," + ShareData::sharedInstance().getDesForProperty("106", info);
    }
    // Comes last so that it replaces whatever was found above. The number is made from the uid and
    // needs no dictionary.
    if (kit::intValueOfText(code) == 1)
        text = std::to_string(uint64_t(member.uid) + kInfoMemberNumberBase);
    return text;
}

std::shared_ptr<kit::ui::TableViewCell> PersonalInfoController::fieldCell(kit::ui::TableView& table,
    kit::ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kFieldCellIdentifier);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Value1, kFieldCellIdentifier);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(Color::whiteColor());
        cell->textLabel()->setFont(kit::ui::Font::systemFont(14));
        cell->detailTextLabel()->setFont(kit::ui::Font::systemFont(14));
    }
    const auto codes = codesOf(size_t(indexPath.section - kFirstGroupSection), "profile");
    // The call to at throws for a row past the end; the row is in range as long as it comes from
    // numberOfRowsInSection, which counts the same list.
    const auto& code = codes.at(size_t(indexPath.row));
    const auto& names = ShareData::sharedInstance().propertyDictionary();
    // The names may not be there, in which case the left label stays empty.
    cell->textLabel()->setText(names ? getStringValueForKey(*names, code, "") : std::string());
    auto member = ShareData::sharedInstance().curUserInfo();
    cell->detailTextLabel()->setText(member ? fieldText(code, *member) : std::string());
    return cell;
}

void PersonalInfoController::clickNoteMore()
{
    // Flipped before the reload, because the height and cell methods read it while the row is
    // being rebuilt.
    m_hasShowAllNote = !m_hasShowAllNote;
    showFoldPicture();
    if (auto tableView = table())
        tableView->reloadRowsAtIndexPaths({ { kNoteSection, 0 } }, kit::ui::TableViewRowAnimation::Fade);
}

void PersonalInfoController::sectionEditAction(int tag)
{
    // A tag without a group yields no editor, and then nothing is pushed.
    pushOnMeScreen(editorFor(tag));
}

std::shared_ptr<kit::ui::ViewController> PersonalInfoController::editorFor(int tag) const
{
    if (tag == kNoteSection) {
        auto note = NoteManagerViewController::initWithNibName();
        note->setTitle(kit::localized("user_info_section_0"));
        return note;
    }
    const int entry = tag - kFirstGroupSection;
    // Catches tags below the first group and past the last one, such as 0 for the honour section.
    if (entry < 0 || size_t(entry) >= m_showsAllKeys.size())
        return nullptr;
    const auto& group = m_showsAllKeys[size_t(entry)];
    const auto title = kit::localized(getStringValueForKey(group, "title", ""));
    // True for the last group only: its entry is size - 1 and its tag two more, so size + 1. With
    // three groups that is tag 4, entry 2. The order of the groups in the list therefore decides
    // which one opens the status screen.
    if (size_t(tag) == m_showsAllKeys.size() + 1) {
        auto status = StatusManagerViewController::init();
        status->setTitle(title);
        status->setProfilesArray(codesOf(size_t(entry), "profile"));
        return status;
    }
    auto codes = codesOf(size_t(entry), "edit");
    // A group marked "Basic" gets the basic editor; another mark, or none, gets the detail editor.
    auto editor = getWholeStringValueForKey(group, "group", "") == "Basic"
        ? ProfileManagerBasicInfoViewController::init()
        : ProfileManagerDetailViewController::init();
    editor->setTitle(title);
    // A group without codes of its own for editing offers the ones it shows.
    editor->setProfilesArray(codes.empty() ? codesOf(size_t(entry), "profile") : std::move(codes));
    editor->setIsMatch(getBoolValueForKey(group, "isMatch", false));
    editor->setIsFromRegister(false);
    return editor;
}

void PersonalInfoController::clickCharmBtn()
{
    if (!meScreenIsAlone())
        return;
    auto member = ShareData::sharedInstance().curUserInfo();
    // The screen is asked for by name. If the registry has none to give, the null result ends in
    // pushOnMeScreen.
    ScreenRequest request("CharmViewController");
    request.member = member;
    request.memberId = member ? member->uid : 0;
    // 1 for a man, 0 for anyone else and also when nobody is signed in.
    request.sortType = member && member->isMan() ? 1 : 0;
    pushOnMeScreen(ScreenRegistry::shared().makeScreen(request));
}

void PersonalInfoController::clickTrustBtn()
{
    if (!meScreenIsAlone())
        return;
    auto page = TrustViewController::init();
    page->setTheUser(ShareData::sharedInstance().curUserInfo());
    pushOnMeScreen(page);
}

void PersonalInfoController::honorView(HonorView&, int goCer)
{
    auto host = personalViewController();
    if (!host || !meScreenIsAlone())
        return;
    // The number has two uses. Above 1000 it completes the key of a message, so 1001 shows
    // personal_auth_1001 and opens nothing. From 0 to 2 it is a place in kAuthBadges, and other
    // values open the authentication screen with type 0 and no texts set.
    if (goCer > 1000)
        return host->showFailedAlert(kit::localized(kit::format("personal_auth_%d", goCer)));
    const AuthBadge* badge = goCer >= 0 && goCer < 3 ? &kAuthBadges[goCer] : nullptr;
    auto screen = AuthenticateViewController::init();
    screen->setAuthType(badge ? badge->viewType : 0);
    if (badge) {
        screen->setComfortString(kit::localized(badge->desc));
        screen->setAuthTitle(kit::localized(badge->title));
    }
    screen->setContainer(host);
    // The info page shows the new state after its next refresh; a change sets off nothing here.
    screen->setObserveObj(weakSelf<PersonalInfoController>(), [](int) {});
    // Pushed directly, so unlike pushOnMeScreen this leaves the navigation bar's visibility alone.
    if (auto navigation = host->navigationController())
        navigation->pushViewController(screen, true);
}

void PersonalInfoController::startRefreshData()
{
    getUserInfo();
}

void PersonalInfoController::getUserInfo()
{
    auto host = personalViewController();
    if (!host)
        return;
    auto member = ShareData::sharedInstance().curUserInfo();
    // The queue is the host's, but this page is named as the receiver, so the answer comes to the
    // two callbacks below. It is passed weakly, so a waiting request does not keep the page alive.
    auto request =
        PersonalRequests::getUserInfo(ProfileRequester::current(), member ? member->trackInfoForServer : std::string());
    (void)host->actionQueue()->addTAction(request.action(weakSelf<PersonalInfoController>()));
}

void PersonalInfoController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // The answer comes here and not to the host, so this page takes the finished action off the
    // host's queue, whatever its catalog.
    if (auto host = personalViewController())
        host->actionQueue()->removeFinishedAction(catalog);
    if (catalog == PersonalRequests::CATALOG_USER_INFO)
        getUserInfoReturn(value);
}

void PersonalInfoController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    if (auto host = personalViewController())
        host->actionQueue()->removeFinishedAction(catalog);
    if (catalog == PersonalRequests::CATALOG_USER_INFO)
        getUserInfoFailed(err);
}

void PersonalInfoController::getUserInfoReturn(const kit::Value& reply)
{
    auto host = personalViewController();
    // Ended before the checks below, so a refused reply also brings the refresh to a close.
    if (host)
        host->endRefreshData(*this);
    auto answer = ProfileReply::read(reply);
    auto member = ShareData::sharedInstance().curUserInfo();
    // Nothing is written unless the reply succeeded and a member is still signed in.
    if (!answer.succeeded() || !member)
        return;
    // Stored before the header is called, because the header reads the address from the member. A
    // reply without field 221 leaves the address empty, which makes the header show its check
    // strip.
    member->avatarURL = getWholeStringValueForKey(answer.userinfo, "221", "");
    // The true forces a load even if the member already has an image, as the address may have
    // changed.
    if (auto me = meScreen())
        me->personalHeaderView()->rootControllerViewWillAppear(true);
    const kit::Value* states = kit::findValue(answer.userinfo, "238");
    // Without a dictionary in field 238 the old states stay, and the row needs no reload.
    if (!states || !states->is_object())
        return;
    // Works on a copy and puts it back whole, so the other fields are kept. Something that is not
    // a dictionary is replaced by an empty one, which can take the key.
    kit::Value info = member->infoDic.is_object() ? member->infoDic : kit::Value::object();
    info["238"] = *states;
    member->infoDic = std::move(info);
    auto tableView = table();
    // Reloads only while the info page is the one shown; on another page, section 0 row 0 would be
    // that page's own row.
    if (host && tableView && host->tableStyle() == PersonalViewController::kInfo)
        tableView->reloadRowsAtIndexPaths({ { 0, 0 } }, kit::ui::TableViewRowAnimation::None);
}

// The error text is not used: the refresh is ended and the data on show stays.
void PersonalInfoController::getUserInfoFailed(const std::string&)
{
    if (auto host = personalViewController())
        host->endRefreshData(*this);
}

} // namespace zelmora
