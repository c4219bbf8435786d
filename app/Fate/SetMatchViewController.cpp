/*
 * Edits the greeting choice as a draft and commits it on Save. `m_systemSet` and the text view
 * hold the draft, while `ShareData` and `m_settingDic` hold what was last stored. Tapping a row or
 * starting to type goes through `choose`, which moves the checkmark without reloading the table.
 * `saveSetting` reads the draft, checks it and hands it to `store`; both `store` and `refuse`
 * reload the table, which refills the text row from `ShareData`. The typed text must therefore be
 * read before either of them runs.
 */
#include "Fate/SetMatchViewController.h"

#include "Common/ShareData.h"
#include "Common/TextViewCell.h"
#include "Common/ZelmoraLocalData.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TextView.h"

namespace zelmora {

namespace {

constexpr const char* kChoiceCellId = "CustomCellIdentifier";
constexpr const char* kContentCellId = "matchContentCell";
// Section 0 holds the system choice alone; section 1 holds the custom choice and, under it, the
// text row.
constexpr kit::ui::IndexPath kSystemRow { 0, 0 };
constexpr kit::ui::IndexPath kCustomRow { 1, 0 };
constexpr kit::ui::IndexPath kContentRow { 1, 1 };
constexpr double kChoiceRowHeight = 44;
constexpr double kContentRowHeight = 130;
// The picture's top gap of 10 plus its height of 100.
constexpr double kHeaderHeight = 110;
// Where the table rests while the keyboard is up: the text row just under the navigation bar.
constexpr double kKeyboardOffset = 130;

// A file that can't be read and one whose content isn't a dictionary both give nothing, which
// later makes `saveSetting` refuse.
std::optional<kit::Value> readSettings()
{
    auto settings = kit::Archive::read(ZelmoraLocalData::matchSettingPath());
    if (!settings || !settings->is_object())
        return std::nullopt;
    return settings;
}

std::shared_ptr<kit::ui::View> headerView(double width)
{
    auto header = kit::ui::View::create({ 0, 0, width, kHeaderHeight });
    auto picture = kit::ui::ImageView::create(kit::ui::Image::imageNamed("match_setting_bj"));
    picture->setFrame({ 0, 10, width, 100 });
    header->addSubview(picture);
    return header;
}

bool isEarlierThanVersion7()
{
    // The 6.1 constant itself counts as earlier, so the comparison includes it.
    return kit::ui::foundationVersionNumber() <= kit::ui::FoundationVersionNumber6_1;
}

} // namespace

std::shared_ptr<SetMatchViewController> SetMatchViewController::create()
{
    return std::make_shared<SetMatchViewController>();
}

// The choice comes from memory and the dictionary from the file, so the page can show a choice
// even when the file could not be read.
SetMatchViewController::SetMatchViewController()
    : m_systemSet(ShareData::sharedInstance().getMatchSetting())
    , m_settingDic(readSettings())
{
    setTitle(kit::localized("more_match_set"));
    setAdTag(kAdTag);
}

SetMatchViewController::~SetMatchViewController()
{
    cancelAllActions();
}

void SetMatchViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_tableView = kit::ui::TableView::create(view()->bounds(), kit::ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    m_tableView->setTableHeaderView(headerView(m_tableView->bounds().width()));
    m_tableView->setDataSource(weakSelf<SetMatchViewController>());
    m_tableView->setDelegate(weakSelf<SetMatchViewController>());
    view()->addSubview(m_tableView);
    view()->sendSubviewToBack(m_tableView);
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Save,
        [weak = weakSelf<SetMatchViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->saveSetting();
        }));
}

void SetMatchViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    // The page listens for the keyboard only while it is showing, so a keyboard raised on another
    // screen doesn't move this table. `viewWillDisappear` gives the token up.
    m_keyboardDidShow = kit::NotificationCenter::defaultCenter().addObserver(kit::ui::KeyboardDidShowNotification,
        [weak = weakSelf<SetMatchViewController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->keyboardDidShow();
        });
}

void SetMatchViewController::viewWillDisappear(bool animated)
{
    ATViewController::viewWillDisappear(animated);
    m_keyboardDidShow = {};
}

std::shared_ptr<kit::ui::TableViewCell> SetMatchViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    if (indexPath == kContentRow)
        return contentCell(tableView);
    bool isSystemRow = indexPath == kSystemRow;
    // The comparison checks exactly one of the two choice rows. With `m_systemSet` false, the
    // system row gives true == false, no mark, and the custom row gives false == false, a mark.
    return choiceCell(tableView, isSystemRow ? "match_system_set" : "match_custom_set", isSystemRow == m_systemSet);
}

std::shared_ptr<kit::ui::TableViewCell> SetMatchViewController::choiceCell(kit::ui::TableView& tableView,
    const char* textKey, bool chosen)
{
    auto cell = tableView.dequeueReusableCell<kit::ui::TableViewCell>(kChoiceCellId);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kChoiceCellId);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::Gray);
    }
    cell->textLabel()->setText(kit::format("  %@", kit::localized(textKey)));
    // Set both ways because a reused cell may still carry the other row's checkmark.
    cell->setAccessoryType(chosen ? kit::ui::TableViewCellAccessoryType::Checkmark : kit::ui::TableViewCellAccessoryType::None);
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> SetMatchViewController::contentCell(kit::ui::TableView& tableView)
{
    auto cell = tableView.dequeueReusableCell<TextViewCell>(kContentCellId);
    // The delegate, id and tag are the same at every use, so they are set once when the cell is
    // made; the text is refilled each time.
    if (!cell) {
        cell = TextViewCell::create(kContentCellId);
        cell->createLayout(false);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        cell->setContentDelegate(weakSelf<SetMatchViewController>());
        cell->setCellID(kContentCellId);
        cell->theTextView()->setTag(kContentTag);
    }
    // Any rebuild of this row replaces unsaved typing with the stored greeting, or with nothing
    // when there is none.
    cell->theTextView()->setText(ShareData::sharedInstance().getMatchSettingContent().value_or(""));
    // Kept up to date here because a reload may supply a different cell; typing is read from, and
    // the keyboard moved to, this view. It is null until the row is first built.
    m_beingEdingTextView = cell->theTextView();
    return cell;
}

double SetMatchViewController::heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    return indexPath == kContentRow ? kContentRowHeight : kChoiceRowHeight;
}

void SetMatchViewController::didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    // Choosing the system text puts the keyboard away, choosing the own text raises it. The text
    // row itself matches neither branch.
    if (indexPath == kSystemRow) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        choose(true);
        if (isEarlierThanVersion7())
            scrollToTop();
        if (m_beingEdingTextView)
            m_beingEdingTextView->resignFirstResponder();
    } else if (indexPath == kCustomRow) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        choose(false);
        if (m_beingEdingTextView)
            m_beingEdingTextView->becomeFirstResponder();
    }
}

void SetMatchViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    // A scroll that coasts to a stop puts the keyboard away.
    if (m_beingEdingTextView)
        m_beingEdingTextView->resignFirstResponder();
}

// Typing is choosing the own greeting, before any save.
void SetMatchViewController::textContentBegin(const std::string&, const std::string&)
{
    if (m_systemSet)
        choose(false);
}

// Changes the draft only; nothing is stored until Save. The two visible cells are marked directly,
// because reloading the table would refill the text row and lose what was typed.
void SetMatchViewController::choose(bool systemText)
{
    m_systemSet = systemText;
    if (!m_tableView)
        return;
    auto mark = [](bool chosen) {
        return chosen ? kit::ui::TableViewCellAccessoryType::Checkmark : kit::ui::TableViewCellAccessoryType::None;
    };
    // A row without a cell at the moment is skipped; `cellForRowAtIndexPath` marks it from
    // `m_systemSet` when it is built.
    if (auto cell = m_tableView->cellForRowAtIndexPath(kSystemRow))
        cell->setAccessoryType(mark(systemText));
    if (auto cell = m_tableView->cellForRowAtIndexPath(kCustomRow))
        cell->setAccessoryType(mark(!systemText));
}

void SetMatchViewController::keyboardDidShow()
{
    // Moves the table up so the text row stays in view above the keyboard; `scrollToTop` undoes
    // it.
    if (m_tableView)
        m_tableView->setContentOffset({ 0, kKeyboardOffset }, true);
}

void SetMatchViewController::saveSetting()
{
    if (m_beingEdingTextView)
        m_beingEdingTextView->resignFirstResponder();
    scrollToTop();
    // Copied out now, since every path below ends in a table reload that refills the text view.
    std::string typed = typedText();
    if (!m_systemSet) {
        // The own text is checked only when it is the one chosen. `refusal` owns the key and lives
        // until `refuse` returns, so the pointer passed on stays valid.
        if (auto refusal = refusalOf(typed))
            return refuse(refusal->c_str());
    }
    // Without the stored dictionary, a write would replace the file with these two keys alone, so
    // nothing is written.
    if (!m_settingDic)
        return refuse("match_save_err");
    // Works on a copy: a failed write leaves `m_settingDic` as it was, and the file's other keys
    // are written back unchanged.
    kit::Value settings = *m_settingDic;
    settings["SystemSetting"] = m_systemSet;
    // With the system text chosen, an empty text view keeps the own greeting stored before.
    if (!m_systemSet || !typed.empty())
        settings["CustomSetting"] = typed;
    store(std::move(settings), m_systemSet, typed);
}

// Returns the key of the message to show, or nothing when the text is acceptable.
std::optional<std::string> SetMatchViewController::refusalOf(const std::string& customText) const
{
    if (customText.empty())
        return "match_empty_tip";
    // Exactly 1024 units pass and 1025 are refused. A character outside the basic plane, such as
    // most emoji, counts as two, so 512 of those fill the limit.
    if (kit::text::utf16Length(customText) > kMaxCustomLength)
        return "match_more_characters_tip";
    return std::nullopt;
}

// The file first: memory follows only what is safely stored.
void SetMatchViewController::store(kit::Value settings, bool systemText, const std::string& typedText)
{
    auto written = kit::Archive::write(ZelmoraLocalData::matchSettingPath(), settings);
    if (written.isError()) {
        kit::log::warning("match settings not saved: " + written.error().message);
        return refuse("match_save_err");
    }
    // The next save on this page starts from what was just written.
    m_settingDic = std::move(settings);
    auto& share = ShareData::sharedInstance();
    share.setSystemSetting(systemText);
    share.setMatchSettingContent(typedText);
    // Must follow the `ShareData` updates, because the text row is refilled from there; reloading
    // earlier would bring back the previous greeting.
    m_tableView->reloadData();
    scrollToTop();
    showSucessAlert(kit::localized("match_success_tip"));
}

// Nothing changes; the text row shows the greeting last saved again.
void SetMatchViewController::refuse(const char* reasonKey)
{
    m_tableView->reloadData();
    showFailedAlert(kit::localized(reasonKey));
}

std::string SetMatchViewController::typedText() const
{
    // Empty while the text row has not been built. `saveSetting` then refuses an own greeting as
    // empty, or keeps the stored one if the system text is chosen.
    return m_beingEdingTextView ? m_beingEdingTextView->text() : std::string();
}

void SetMatchViewController::scrollToTop()
{
    if (m_tableView)
        m_tableView->setContentOffset({ 0, 0 }, true);
}

} // namespace zelmora
