/*
 * Drives a search form whose values live in m_searchConditionDic, keyed by property code. Each
 * table row except the "more" toggle stands for one code, and codeAt and indexPathOf translate
 * between the two. A tapped value row opens the one shared picker at the bottom of the screen,
 * whose reports come back through didSelectValue, are stored and redraw the row. The search button
 * builds the condition text, stores the set and only then informs the delegate and pops the form.
 * While m_lock is set, the house and car rows lead to a product offer instead of the picker.
 */
#include "Search/SearchByConditionViewController.h"

#include "Common/ShareData.h"
#include "Modal/UserInfo.h"
#include "Search/PropertyPickerViewController.h"
#include "Search/SearchConditionModle.h"
#include "Search/SearchConditionRowText.h"
#include "Search/SearchConfigDelegate.h"
#include "Search/SearchFormStyle.h"
#include "Search/SearchsConfigViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <algorithm>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

// Property numbers as text, the form in which the row lists hold them. Rows with two values keep
// the second one under the next number.
constexpr const char* kSexCode = "2";
constexpr const char* kPlaceCode = "100";
constexpr const char* kAgeCode = "127";
constexpr const char* kHeightCode = "129";
constexpr const char* kHomePlaceCode = "102";
constexpr const char* kZodiacCode = "117";
constexpr const char* kHouseCode = "121";
constexpr const char* kCarCode = "122";

// A missing default becomes "0", the picker's code for unlimited.
std::string defaultsCode(std::string_view key)
{
    return kit::UserDefaults::standard().stringForKey(key).value_or("0");
}

// Gives the key of a pair's second value: "100" leads to "101" and "127" to "128". The code must
// be a decimal number, as std::stoi throws otherwise.
std::string conditionNextCode(const std::string& code)
{
    return std::to_string(std::stoi(code) + 1);
}

// A missing code gives the size of the list, not -1, so callers compare the result with the size.
int conditionRowOf(const std::vector<std::string>& codes, const std::string& code)
{
    return int(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

} // namespace

std::shared_ptr<SearchByConditionViewController> SearchByConditionViewController::create()
{
    return std::make_shared<SearchByConditionViewController>();
}

// The set begins with the stored location, which stays in force if takeStartingSet finds nothing
// better. The lock is read once here; after that only a successful purchase changes it.
SearchByConditionViewController::SearchByConditionViewController()
    : m_searchConditionDic(defaultsCode("Location"), defaultsCode("SubLocation"))
    , m_lock(ShareData::sharedInstance().hasInterceptProducts(kSearchcKind))
{
    setTitle(kit::localized("search_by_condition"));
}

void SearchByConditionViewController::loadView()
{
    ATViewController::loadView();
    auto root = view();
    root->setBackgroundColor(kit::ui::Color::whiteColor());
    m_tableView = SearchFormStyle::makeTable(*root);
    m_tableView->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<SearchByConditionViewController>()));
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<SearchByConditionViewController>()));
    root->addSubview(m_tableView);
}

void SearchByConditionViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("tabbar_title_search"),
        kit::ui::BarButtonItemStyle::Bordered, [weak = weakSelf<SearchByConditionViewController>()](auto&) {
            if (auto self = weak.lock())
                self->doSearch();
        }));
    m_refrenceDic = SearchConditionModle::getSearchConditionByPlist();
    // Only the controller is made here. Its view is loaded when a row first opens the picker.
    m_properPickerViewCtr = PropertyPickerViewController::create();
    m_properPickerViewCtr->setDelegate(std::static_pointer_cast<PropertyPickerDelegate>(sharedSelf<SearchByConditionViewController>()));
    takeStartingSet();
}

// Stored conditions win. Without them the match settings of a signed-in member are taken, and
// without a member (none, or uid 0) the set keeps what the constructor gave it.
void SearchByConditionViewController::takeStartingSet()
{
    if (!loadDefaultSearchCondition()) {
        auto member = ShareData::sharedInstance().curUserInfo();
        if (member && member->uid != 0)
            m_searchConditionDic.takeMatchSettings(member->infoDic, member->sex);
    }
    // The file keeps house and car until the form writes it again.
    m_searchConditionDic.clearLockedConditions();
    // Opens the extra rows when one of them already holds a value, so no active condition is
    // hidden. It runs after the clearing, so values just cleared do not count.
    m_showMore = m_searchConditionDic.holdsAnyOf(SearchConditionSet::searchMoreArray());
}

void SearchByConditionViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    if (auto container = searchsConfigViewController())
        container->setSearchBarButtonItemEnabled(std::nullopt);
}

bool SearchByConditionViewController::loadDefaultSearchCondition()
{
    return m_searchConditionDic.loadDefaultSearchCondition();
}

std::string SearchByConditionViewController::generateSearchCondition() const
{
    return m_searchConditionDic.generateSearchCondition(m_refrenceDic);
}

kit::Status SearchByConditionViewController::saveSearchCondition() const
{
    return m_searchConditionDic.saveSearchCondition();
}

// Gives nothing when storing fails. The alert has been shown by then, so the caller only has to
// stop.
std::optional<std::string> SearchByConditionViewController::getSearchConditionsResult()
{
    auto condition = generateSearchCondition();
    auto saved = saveSearchCondition();
    if (saved.isError()) {
        // The search would otherwise run on the conditions stored before.
        kit::log::warning("search: conditions not stored: " + saved.error().message);
        showFailedAlert(kit::localized("search_condition_save_err"));
        return std::nullopt;
    }
    return condition;
}

void SearchByConditionViewController::doSearch()
{
    auto condition = getSearchConditionsResult();
    if (!condition)
        return;
    auto keepAlive = shared_from_this(); // The delegate may reload and pop screens.
    if (auto delegate = m_delegate.lock())
        delegate->didFinishSearchConfig(*condition, getSearchType());
    // Asked for after the delegate has run, since by then the form may already be off the
    // navigation stack.
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Rows

int SearchByConditionViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section == kBasicSection)
        return int(SearchConditionSet::searchBasicArray().size());
    // The toggle takes row 0 and is there even when the section is closed, hence one row closed
    // and one more than the list when open.
    return 1 + (m_showMore ? int(SearchConditionSet::searchMoreArray().size()) : 0);
}

double SearchByConditionViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return SearchFormStyle::kRowHeight;
}

// No code marks the toggle row. The rows after it are shifted by one, so row 1 of the second
// section is entry 0 of the list.
std::optional<std::string> SearchByConditionViewController::codeAt(IndexPath indexPath) const
{
    if (indexPath.section == kBasicSection)
        return SearchConditionSet::searchBasicArray().at(size_t(indexPath.row));
    if (indexPath.row == 0)
        return std::nullopt;
    return SearchConditionSet::searchMoreArray().at(size_t(indexPath.row - 1));
}

// The reverse of codeAt, adding the toggle row back: entry 0 of the second list is row 1. Gives
// nothing for a code without a visible row, such as one in the closed section.
std::optional<IndexPath> SearchByConditionViewController::indexPathOf(const std::string& code) const
{
    const auto& basic = SearchConditionSet::searchBasicArray();
    const auto& more = SearchConditionSet::searchMoreArray();
    if (int row = conditionRowOf(basic, code); row < int(basic.size()))
        return IndexPath { kBasicSection, row };
    if (int row = conditionRowOf(more, code); m_showMore && row < int(more.size()))
        return IndexPath { kMoreSection, row + 1 };
    return std::nullopt;
}

bool SearchByConditionViewController::isLockedRow(const std::string& code) const
{
    return m_lock && (code == kHouseCode || code == kCarCode);
}

std::string SearchByConditionViewController::descriptionValueFor(const std::string& code) const
{
    const auto& set = m_searchConditionDic;
    if (code == kPlaceCode)
        return SearchConditionRowText::placeText(set.valueFor(code), set.valueFor(conditionNextCode(code)));
    // Both ends are read as numbers from neighbouring codes, 127 and 128 for age, 129 and 130 for
    // height.
    if (code == kAgeCode || code == kHeightCode) {
        return SearchConditionRowText::rangeText(kit::intValueOfText(set.valueFor(code)),
            kit::intValueOfText(set.valueFor(conditionNextCode(code))), code == kAgeCode ? "age_desc" : "cm_desc");
    }
    // The home place has no texts under its own code; its values are provinces, which are listed
    // under 100.
    return SearchConditionRowText::valueText(code == kHomePlaceCode ? kPlaceCode : code, set.valueFor(code));
}

std::shared_ptr<TableViewCell> SearchByConditionViewController::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    int rowCount = numberOfRowsInSection(tableView, indexPath.section);
    auto code = codeAt(indexPath);
    if (code && *code == kSexCode) {
        // Any value other than "m" shows the second segment. The choice is written straight into
        // the set, without the picker and without redrawing the row.
        int segment = m_searchConditionDic.valueFor(kSexCode) == "m" ? 0 : 1;
        return SearchFormStyle::sexCell(tableView, indexPath.row, rowCount, segment,
            [weak = weakSelf<SearchByConditionViewController>()](int selected) {
                if (auto self = weak.lock())
                    self->m_searchConditionDic.setValue(kSexCode, selected == 0 ? "m" : "f");
            });
    }
    auto cell = SearchFormStyle::valueCell(tableView, indexPath.row, rowCount);
    if (!code) {
        cell->textLabel()->setText(kit::localized(m_showMore ? "search_condition_unmore" : "search_condition_more"));
        cell->textLabel()->setFont(kit::ui::Font::boldSystemFont(15));
        cell->textLabel()->setTextAlignment(kit::ui::TextAlignment::Center);
        cell->detailTextLabel()->setText("");
        return cell;
    }
    // Font and alignment are set here as well as for the toggle, so that a cell used for one kind
    // of row looks right as the other.
    cell->textLabel()->setFont(kit::ui::Font::boldSystemFont(15));
    cell->textLabel()->setTextAlignment(kit::ui::TextAlignment::Left);
    cell->textLabel()->setText(SearchConditionRowText::propertyName(*code));
    bool locked = isLockedRow(*code);
    // A locked row shows no value, only the lock.
    cell->detailTextLabel()->setText(locked ? std::string() : descriptionValueFor(*code));
    if (locked)
        cell->setAccessoryView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("searchlock")));
    return cell;
}

// The tests run from special to general: the toggle has no code, the sex row is handled by its own
// segments, and a locked row offers the products without opening the picker.
void SearchByConditionViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto code = codeAt(indexPath);
    if (!code)
        return toggleMore();
    if (*code == kSexCode)
        return;
    if (isLockedRow(*code))
        return popupProductsToBuyFor(kSearchcKind, 0);
    reportPickerEvent(*code);
    openPicker(*code, indexPath);
}

// Only the zodiac, house and car rows are counted; the others open the picker without an event.
void SearchByConditionViewController::reportPickerEvent(const std::string& code)
{
    if (code == kZodiacCode)
        statTrackerEvent("SearchFilterZodia", "SearchFilterZodia");
    else if (code == kHouseCode)
        statTrackerEvent("SearchFilterHouse", "SearchFilterZodia");
    else if (code == kCarCode)
        statTrackerEvent("SearchFilterCar", "SearchFilterZodia");
}

// Passes true to get the unlimited rows. For a pair the second wheel starts from the next code's
// value, so age hands over the values of 127 and 128.
void SearchByConditionViewController::openPicker(const std::string& code, IndexPath indexPath)
{
    showPropertyPicker();
    int tag = std::stoi(code);
    std::optional<std::string> second;
    if (SearchConditionSet::isPairTag(tag))
        second = m_searchConditionDic.valueFor(conditionNextCode(code));
    m_properPickerViewCtr->quickSetupDataSource(tag, true, m_searchConditionDic.valueFor(code), second);
    // Must follow showPropertyPicker, which shortens the table; only then does the bottom position
    // keep the tapped row visible above the picker.
    m_tableView->scrollToRowAtIndexPath(indexPath, kit::ui::TableViewScrollPosition::Bottom, true);
}

// The picker is closed first, because the row it edits may be about to disappear, and the reload
// comes before the scroll so that the table knows its new rows. Opening brings the toggle to the
// top to make room for the rows below it.
void SearchByConditionViewController::toggleMore()
{
    m_showMore = !m_showMore;
    hidePropertyPicker();
    m_tableView->reloadData();
    IndexPath toggle { kMoreSection, 0 };
    if (m_showMore) {
        statTrackerEvent("SearchFilterMore", "SearchFilterMore");
        m_tableView->scrollToRowAtIndexPath(toggle, kit::ui::TableViewScrollPosition::Top, true);
    } else {
        m_tableView->scrollToRowAtIndexPath(toggle, kit::ui::TableViewScrollPosition::Bottom, true);
    }
}

// Picker

void SearchByConditionViewController::showPropertyPicker()
{
    auto root = view();
    auto bounds = root->bounds();
    // In a view 500 high the picker starts at 240, and the table shrinks to the 240 above it.
    // Tapping another row with the picker open runs this again with the same view.
    double pickerTop = bounds.height() - PropertyPickerViewController::kHeight;
    auto pickerView = m_properPickerViewCtr->view();
    pickerView->setFrame({ 0, pickerTop, bounds.width(), PropertyPickerViewController::kHeight });
    root->addSubview(pickerView);
    m_tableView->setFrame({ 0, 0, bounds.width(), pickerTop });
}

void SearchByConditionViewController::hidePropertyPicker()
{
    // Asking isViewLoaded first avoids loading the picker's view just to remove it.
    if (m_properPickerViewCtr && m_properPickerViewCtr->isViewLoaded())
        m_properPickerViewCtr->view()->removeFromSuperview();
    // Gives the table back the height that showPropertyPicker took from it.
    if (m_tableView)
        m_tableView->setFrame(view()->bounds());
}

void SearchByConditionViewController::didSelectValue(const std::string& value, const std::string& secondValue,
    int propertyTag)
{
    // Runs on each turn of a wheel, not just on done, so the set is current while the picker is
    // still open. A pair is redrawn through its first code, as the second has no row of its own.
    m_searchConditionDic.didSelectValue(value, secondValue, propertyTag);
    if (auto indexPath = indexPathOf(std::to_string(propertyTag)))
        m_tableView->reloadRowsAtIndexPaths({ *indexPath }, kit::ui::TableViewRowAnimation::None);
}

void SearchByConditionViewController::didCloseByUser()
{
    // Nothing is left to store, because the picker reports the values once more before it calls
    // this.
    hidePropertyPicker();
}

// Purchase of the locked rows

void SearchByConditionViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // Cleared before the reload, since the cells read it to decide between the lock and the value.
    m_lock = false;
    if (m_tableView)
        m_tableView->reloadData();
    ATViewController::purchaseSuccessed(engine, std::move(product));
}

void SearchByConditionViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    // The table may not exist yet if the view was never loaded. The lock stays as it was, so
    // locked rows are drawn locked again.
    if (m_tableView)
        m_tableView->reloadData();
    ATViewController::purchaseFailed(engine, std::move(product), error);
}

} // namespace zelmora
