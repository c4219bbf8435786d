/*
 * Builds a four-row search form and turns what was entered into a JSON condition text. Age and
 * place are kept as numbers: tapping their row opens the picker with the current pair, the answer
 * arrives in didSelectValue, and the stored pair then feeds both the row text and
 * getSearchConditionsResult. The nickname stays in its text field and is read from there. Keyboard
 * and picker take turns, since editing hides the picker and tapping a row gives up the keyboard.
 * loadView must run before the row methods, which use the field unchecked.
 */
#include "Search/SearchByNicknameViewController.h"

#include "Common/ShareData.h"
#include "Modal/UserInfo.h"
#include "Search/PropertyPickerViewController.h"
#include "Search/SearchConditionRowText.h"
#include "Search/SearchConditionText.h"
#include "Search/SearchFormStyle.h"
#include "Search/SearchsConfigViewController.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"

namespace zelmora {

using namespace kit::ui;

namespace {

// The values index kRowTitles, so this order, the titles and the row count of 4 have to change
// together. The sex row returns its own cell before a title is looked up, but its entry keeps
// "age" at index 2.
enum Row { NicknameRow, SexRow, AgeRow, PlaceRow };
// openPicker hands the tag to the picker and didSelectValue compares the one that comes back, so
// the two must differ.
constexpr int kAgeTag = 127;
constexpr int kPlaceTag = 100;
constexpr double kFieldX = 110;
constexpr double kFieldRightMargin = 20;
const char* const kRowTitles[] = { "reg_nickname", "sex", "age", "location" };

unsigned codeNumber(const std::string& text)
{
    // Negative numbers become 0 before the cast, because -1 as a 32-bit unsigned would be stored
    // as 4294967295.
    int number = kit::intValueOfText(text);
    return number > 0 ? unsigned(number) : 0;
}

} // namespace

std::shared_ptr<SearchByNicknameViewController> SearchByNicknameViewController::create()
{
    return std::make_shared<SearchByNicknameViewController>();
}

SearchByNicknameViewController::SearchByNicknameViewController()
{
    setTitle(kit::localized("search_by_nickname"));
}

void SearchByNicknameViewController::loadView()
{
    ATViewController::loadView();
    auto root = view();
    m_tableView = SearchFormStyle::makeTable(*root);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(sharedSelf<SearchByNicknameViewController>()));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(sharedSelf<SearchByNicknameViewController>()));
    root->addSubview(m_tableView);
    m_nicknameField = SearchFormStyle::makeField(kFieldX, root->bounds().width() - kFieldX - kFieldRightMargin,
        "search_placehold_nickname");
    m_nicknameField->setReturnKeyType(ReturnKeyType::Search);
    m_nicknameField->setEnablesReturnKeyAutomatically(true);
    m_nicknameField->setDelegate(std::static_pointer_cast<TextFieldDelegate>(sharedSelf<SearchByNicknameViewController>()));
    // The form owns the field and the field keeps this handler, so a strong capture would make a
    // cycle that keeps both alive.
    m_nicknameField->addTarget(ControlEvent::EditingChanged, [weak = weakSelf<SearchByNicknameViewController>()] {
        if (auto self = weak.lock())
            self->textChanged();
    });
}

void SearchByNicknameViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    auto member = ShareData::sharedInstance().curUserInfo();
    // Groups as (no member, or a man) ? 1 : 0, so having no current member gives the same default
    // as a man.
    m_sex = !member || member->isMan() ? 1 : 0;
    m_properPickerViewCtr = PropertyPickerViewController::create();
    m_properPickerViewCtr->setDelegate(std::static_pointer_cast<PropertyPickerDelegate>(sharedSelf<SearchByNicknameViewController>()));
}

void SearchByNicknameViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    // Edits are the only other trigger for the container's button, so its state is sent again for
    // the text the field already holds.
    textChanged();
}

bool SearchByNicknameViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::Portrait;
}

void SearchByNicknameViewController::textChanged()
{
    if (auto container = searchsConfigViewController())
        container->setSearchBarButtonItemEnabled(SearchFormStyle::trimmedText(*m_nicknameField));
}

std::string SearchByNicknameViewController::nickname() const
{
    return m_nicknameField ? m_nicknameField->text() : std::string();
}

std::optional<std::string> SearchByNicknameViewController::getSearchConditionsResult()
{
    // The %@ places carry no quote marks because quoted() supplies them. Place codes are padded
    // with zeros: location 5 and sublocation 501 go out as "05" and "0501", an unset place as "00"
    // and "0000".
    return kit::format(R"({"sex":%@,"nickname":%@,"min_age":"%d","max_age":"%d","work_location":"%.2d","work_sublocation":"%.4d"})",
        SearchConditionText::quoted(m_sex == 0 ? "m" : "f"), SearchConditionText::quoted(nickname()), m_min_age, m_max_age,
        m_work_location, m_work_sublocation);
}

// Rows

double SearchByNicknameViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return SearchFormStyle::kRowHeight;
}

std::shared_ptr<TableViewCell> SearchByNicknameViewController::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    constexpr int rowCount = 4;
    if (indexPath.row == SexRow) {
        // The choice goes straight into m_sex without a row reload, and the weak capture covers a
        // cell that outlives the form.
        return SearchFormStyle::sexCell(tableView, indexPath.row, rowCount, int(m_sex),
            [weak = weakSelf<SearchByNicknameViewController>()](int selected) {
                if (auto self = weak.lock())
                    self->m_sex = unsigned(selected);
            });
    }
    auto cell = SearchFormStyle::valueCell(tableView, indexPath.row, rowCount);
    cell->textLabel()->setFont(Font::boldSystemFont(15));
    cell->textLabel()->setText(kit::localized(kRowTitles[indexPath.row]));
    if (indexPath.row == NicknameRow) {
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->detailTextLabel()->setText("");
        // The form holds a single field, so it is added only while it has no parent; later passes
        // leave it in place with its text.
        if (!m_nicknameField->superview())
            cell->contentView()->addSubview(m_nicknameField);
    } else if (indexPath.row == AgeRow) {
        cell->detailTextLabel()->setText(SearchConditionRowText::rangeText(int(m_min_age), int(m_max_age), "age_desc"));
    } else {
        cell->detailTextLabel()->setText(
            SearchConditionRowText::placeText(kit::format("%.2d", m_work_location), kit::format("%.4d", m_work_sublocation)));
    }
    return cell;
}

void SearchByNicknameViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The keyboard goes before the picker takes the bottom of the form. The nickname and sex rows
    // match neither branch below, so they open nothing.
    m_nicknameField->resignFirstResponder();
    if (indexPath.row == AgeRow)
        openPicker(kAgeTag, m_min_age, m_max_age);
    else if (indexPath.row == PlaceRow)
        openPicker(kPlaceTag, m_work_location, m_work_sublocation);
}

void SearchByNicknameViewController::openPicker(int tag, unsigned first, unsigned second)
{
    auto root = view();
    auto bounds = root->bounds();
    // The table is cut to the space above the picker: with a form 400 high and a picker 200 high,
    // the table ends and the picker starts at 200.
    double pickerTop = bounds.height() - PropertyPickerViewController::kHeight;
    auto pickerView = m_properPickerViewCtr->view();
    pickerView->setFrame({ 0, pickerTop, bounds.width(), PropertyPickerViewController::kHeight });
    root->addSubview(pickerView);
    m_tableView->setFrame({ 0, 0, bounds.width(), pickerTop });
    m_properPickerViewCtr->quickSetupDataSource(tag, true, std::to_string(first), std::to_string(second));
}

void SearchByNicknameViewController::hidePropertyPicker()
{
    // Editing can start before the picker was ever opened, and asking for view() then would build
    // it just to remove it. Restoring the full bounds undoes the cut made in openPicker.
    if (m_properPickerViewCtr && m_properPickerViewCtr->isViewLoaded())
        m_properPickerViewCtr->view()->removeFromSuperview();
    if (m_tableView)
        m_tableView->setFrame(view()->bounds());
}

void SearchByNicknameViewController::didSelectValue(const std::string& value, const std::string& secondValue,
    int propertyTag)
{
    // The pair is stored before the reload, which reads it back through cellForRowAtIndexPath.
    // Reloading one row leaves the nickname cell alone, and the picker stays open for further
    // choices. Other tags are ignored.
    if (propertyTag == kPlaceTag) {
        m_work_location = codeNumber(value);
        m_work_sublocation = codeNumber(secondValue);
        m_tableView->reloadRowsAtIndexPaths({ { 0, PlaceRow } }, TableViewRowAnimation::None);
    } else if (propertyTag == kAgeTag) {
        m_min_age = codeNumber(value);
        m_max_age = codeNumber(secondValue);
        m_tableView->reloadRowsAtIndexPaths({ { 0, AgeRow } }, TableViewRowAnimation::None);
    }
}

void SearchByNicknameViewController::didCloseByUser()
{
    hidePropertyPicker();
}

void SearchByNicknameViewController::textFieldDidBeginEditing(TextField&)
{
    hidePropertyPicker();
}

bool SearchByNicknameViewController::textFieldShouldReturn(TextField&)
{
    // Without a container the key starts no search; the answer is true either way.
    if (auto container = searchsConfigViewController())
        container->doSearch();
    return true;
}

} // namespace zelmora
