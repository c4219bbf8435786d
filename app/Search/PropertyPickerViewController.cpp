/*
 * Runs the wheels from lists of value codes. The wheels know only row numbers: m_firstArray and
 * m_secondArray turn a row into a code, and m_firstDic and m_secondDic turn a code into its
 * display text. quickSetupDataSource is the way in; it loads the view, fills the columns and then
 * turns the wheels to the current values. A turn arrives in didSelectRow, which first brings the
 * other wheel into line and then reports through pickerValueChanged, which reads both wheels back.
 * When a column's codes change, its wheel has to be reloaded before a row is selected in it.
 */
#include "Search/PropertyPickerViewController.h"

#include "Common/ShareData.h"
#include "Search/PropertyPickerSource.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/TimeZone.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/Toolbar.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr double kWidth = 320;
constexpr double kToolbarAlpha = 0.85;
constexpr double kLeadingSpace = 42;

// Read in the process's time zone, so around new year it can differ from the year in UTC.
int currentYear() { return kit::TimeZone::process().components(kit::Date::now()).year; }

// Gives -1 for a value that is not listed. Callers either clamp that to row 0 or test the sign
// where a missing value must be told apart from the first row.
int rowOf(const std::vector<std::string>& codes, const std::string& value)
{
    auto found = std::find(codes.begin(), codes.end(), value);
    return found == codes.end() ? -1 : int(found - codes.begin());
}

} // namespace

std::shared_ptr<PropertyPickerViewController> PropertyPickerViewController::create()
{
    return std::make_shared<PropertyPickerViewController>();
}

// m_titleLabel and m_pickerView exist only once this has run, so methods that touch them need the
// view loaded first.
void PropertyPickerViewController::loadView()
{
    ViewController::loadView();
    layOutBelowTheBars(); // Shown as a screen of its own, its toolbar starts below the bars.
    auto root = view();
    root->setFrame({ 0, 0, kWidth, kHeight });
    root->setBackgroundColor(kit::ui::Color::whiteColor());
    root->addSubview(makeToolbar());
    double top = kit::ui::Toolbar::barHeight;
    // The wheels get what the toolbar leaves of kHeight, so both together fill the root view
    // exactly.
    m_pickerView = kit::ui::PickerView::create({ 0, top, kWidth, kHeight - top });
    m_pickerView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    m_pickerView->setShowsSelectionIndicator(true);
    m_pickerView->setDataSource(weakSelf<PropertyPickerViewController>());
    m_pickerView->setDelegate(weakSelf<PropertyPickerViewController>());
    root->addSubview(m_pickerView);
}

// Also creates m_titleLabel, left without text until quickSetupDataSource knows the property.
std::shared_ptr<kit::ui::Toolbar> PropertyPickerViewController::makeToolbar()
{
    bool version7 = kit::ui::isVersion7OrLater();
    auto bar = kit::ui::Toolbar::create({ 0, 0, kWidth, kit::ui::Toolbar::barHeight });
    bar->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    bar->setBarStyle(kit::ui::BarStyle::Black);
    bar->setAlpha(kToolbarAlpha);
    if (version7)
        bar->setBarTintColor(kit::ui::Color::rgb255(246, 208, 208));
    // Leaves 60 points free on both sides: 320 - 120 gives a width of 200, from 60 to 260.
    m_titleLabel = kit::ui::Label::create({ 60, 7, kWidth - 120, 30 });
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    // Follows the bar's colour: dark text on the light tint set above, white on the plain black
    // bar of earlier systems.
    m_titleLabel->setTextColor(version7 ? kit::ui::Color::rgb255(130, 59, 59) : kit::ui::Color::whiteColor());
    m_titleLabel->setBackgroundColor(kit::ui::Color::clear());
    m_titleLabel->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    auto space = kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(kLeadingSpace);
    // The button ends up inside the controller's own view, so a strong capture here would keep the
    // controller alive for good.
    auto doneItem = kit::ui::BarButtonItem::create(kit::localized("myphoto_rightBarButtonItem_done"),
        kit::ui::BarButtonItemStyle::Done, [weak = weakSelf<PropertyPickerViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->toggleOK();
        });
    auto flexible = [] { return kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::FlexibleSpace); };
    // The two flexible spaces share the free width, which puts the title midway between the fixed
    // space and the done button.
    bar->setItems({ space, flexible(), kit::ui::BarButtonItem::create(m_titleLabel), flexible(), doneItem });
    return bar;
}

// The second value has two uses: forTag reads it as the base year of tag 160, and for two-column
// properties it is the code the second wheel turns to. With a single column the selection step
// ignores it.
void PropertyPickerViewController::quickSetupDataSource(int propertyCode, bool hasExtraInfo,
    const std::string& firstValue, const std::optional<std::string>& secondValue)
{
    (void)view(); // The title goes into the toolbar.
    m_titleLabel->setText(kit::localized("picker") + PropertyPickerSource::propertyName(propertyCode));
    auto source = PropertyPickerSource::forTag(propertyCode, secondValue,
        ShareData::sharedInstance().userDictionary(), currentYear());
    // Has to come before the selection, which looks the values up in the arrays filled here.
    setupPickerDatasource(std::move(source.first), std::move(source.second), hasExtraInfo, propertyCode);
    setSelectedForDependentCommentPicker(firstValue, secondValue.value_or(""), propertyCode);
}

// Replaces the data only; the wheels show it after the reload in
// setSelectedForDependentCommentPicker. The codes come out of a map, hence their text order. With
// codes 1 and 2 and withUnlimited set, the first column becomes 0, 1, 2.
void PropertyPickerViewController::setupPickerDatasource(Codes firstSource, std::optional<Codes> secondSource,
    bool withUnlimited, int infoTag)
{
    m_numberOfDatasource = secondSource ? 2 : 1;
    m_firstDic = std::move(firstSource);
    m_secondDic = secondSource ? std::move(*secondSource) : Codes();
    m_propertyTag = infoTag;
    // Set before the columns are built, because withUnlimitedRow reads it.
    m_hasExtraData = withUnlimited;
    std::vector<std::string> codes;
    for (const auto& entry : m_firstDic)
        codes.push_back(entry.first);
    m_firstArray = withUnlimitedRow(std::move(codes));
    // A one-column property must not keep the second column of the property shown before.
    m_secondArray.clear();
    if (m_numberOfDatasource == 2)
        setupSecondDataSource();
}

// Lists the whole second dictionary, for a place the cities of all provinces. For places and
// ranges rebuildSecondColumn then narrows the list to what the first wheel allows.
void PropertyPickerViewController::setupSecondDataSource()
{
    std::vector<std::string> codes;
    for (const auto& entry : m_secondDic)
        codes.push_back(entry.first);
    m_secondArray = withUnlimitedRow(std::move(codes));
}

void PropertyPickerViewController::setSelectedForDependentCommentPicker(const std::string& firstValue,
    const std::string& secondValue, int properTag)
{
    m_propertyTag = properTag;
    // Also keeps the indexing below within bounds, as row 0 does not exist in an empty column.
    if (m_firstArray.empty())
        return m_pickerView->reloadAllComponents(); // Shows the empty column rather than the last property's.
    int row = std::max(rowOf(m_firstArray, firstValue), 0);
    // Takes the code of the row that will be shown, not firstValue, so an unknown first value
    // still gets a second column that fits the wheel.
    rebuildSecondColumn(m_firstArray[size_t(row)]);
    m_pickerView->reloadAllComponents();
    m_pickerView->selectRow(row, 0, true);
    // Looked up only now, in the rebuilt column. With province 11 the city 1105 is found there,
    // while 3101 is not and falls back to row 0.
    if (m_numberOfDatasource == 2)
        m_pickerView->selectRow(std::max(rowOf(m_secondArray, secondValue), 0), 1, true);
}

// Turns the wheels within the columns as they are. Unlike setSelectedForDependentCommentPicker it
// does not rebuild the second column for the new first value.
void PropertyPickerViewController::setCurrentSelect(const std::string& firstValue, const std::string& secondValue)
{
    selectRow(0, firstValue, true);
    if (m_numberOfDatasource == 2)
        selectRow(1, secondValue, true);
}

// Other tags leave m_secondArray as it is. The wheel is not reloaded here; that is up to the
// caller.
void PropertyPickerViewController::rebuildSecondColumn(const std::string& firstValue)
{
    if (PropertyPickerSource::isPlaceTag(m_propertyTag))
        initSubLocation(firstValue);
    else if (m_propertyTag == PropertyPickerSource::kTagAgeRange)
        initMaxAge(firstValue);
    else if (m_propertyTag == PropertyPickerSource::kTagHeightRange)
        initMaxHeight(firstValue);
}

// Filters m_secondDic, which keeps the cities of all provinces, so each turn of the province wheel
// can start again from the full set.
void PropertyPickerViewController::initSubLocation(const std::string& province)
{
    m_secondArray = withUnlimitedRow(PropertyPickerSource::citiesOf(m_secondDic, province));
}

// The unlimited "0" reads as 0 and is raised to 18, giving 18 to 98. A lowest age of 25 gives 25
// to 98, and 99 gives no numbers, which leaves at most the unlimited row.
void PropertyPickerViewController::initMaxAge(const std::string& lowestAge)
{
    rebuildRangeColumn(std::max(kit::intValueOfText(lowestAge), PropertyPickerSource::kLowestAge),
        PropertyPickerSource::kHighestAge - 1);
}

// Works as for ages: "0" gives 130 to 259, "175" gives 175 to 259, and "260" gives no numbers.
void PropertyPickerViewController::initMaxHeight(const std::string& lowestHeight)
{
    rebuildRangeColumn(std::max(kit::intValueOfText(lowestHeight), PropertyPickerSource::kLowestHeight),
        PropertyPickerSource::kHighestHeight - 1);
}

// The highest end stops one short of the lowest end's last value.
void PropertyPickerViewController::rebuildRangeColumn(int lowest, int highest)
{
    m_secondArray = withUnlimitedRow(PropertyPickerSource::numbers(lowest, highest));
}

// The extra row goes to the front, so row 0, where failed lookups land, means unlimited whenever
// that row is offered.
std::vector<std::string> PropertyPickerViewController::withUnlimitedRow(std::vector<std::string> codes) const
{
    if (m_hasExtraData)
        codes.insert(codes.begin(), kUnlimited);
    return codes;
}

// A wheel without a valid row, such as that of an empty column, counts as unlimited instead of
// indexing past the list.
std::string PropertyPickerViewController::selectedCode(int component) const
{
    const auto& codes = component == 0 ? m_firstArray : m_secondArray;
    int row = m_pickerView->selectedRowInComponent(component);
    return row >= 0 && size_t(row) < codes.size() ? codes[size_t(row)] : kUnlimited;
}

void PropertyPickerViewController::selectRow(int component, const std::string& value, bool animated)
{
    const auto& codes = component == 0 ? m_firstArray : m_secondArray;
    if (!codes.empty())
        m_pickerView->selectRow(std::max(rowOf(codes, value), 0), component, animated);
}

// Corrects the reported pair only; the wheels stay where they are.
void PropertyPickerViewController::pickerValueChanged()
{
    std::string first = selectedCode(0);
    std::string second = m_numberOfDatasource == 2 ? selectedCode(1) : kUnlimited;
    // The length test lets the unlimited "0" through. Province 11 with city 3101 differs in the
    // first two characters and is reported as 11 and 1101.
    if (PropertyPickerSource::isPlaceTag(m_propertyTag) && second.size() >= 2 && second.compare(0, 2, first) != 0)
        second = first + "01"; // Never a city of another province.
    // A lowest height of 170 with a highest of 165 is reported as 170 and 170. A highest of 0
    // means unlimited and stays.
    if (PropertyPickerSource::isRangeTag(m_propertyTag)) {
        int highest = kit::intValueOfText(second);
        if (highest != 0 && highest < kit::intValueOfText(first))
            second = first;
    }
    if (auto delegate = m_delegate.lock())
        delegate->didSelectValue(first, second, m_propertyTag);
}

void PropertyPickerViewController::toggleOK()
{
    auto keepAlive = sharedSelf<PropertyPickerViewController>(); // The owner may drop the picker when it closes.
    pickerValueChanged();
    // Locked afresh, because the report just made may have led the owner to let go of its
    // delegate.
    if (auto delegate = m_delegate.lock())
        delegate->didCloseByUser();
}

void PropertyPickerViewController::toggleCancel()
{
}

int PropertyPickerViewController::numberOfComponentsInPickerView(kit::ui::PickerView&)
{
    return m_numberOfDatasource;
}

// Counts the code arrays, not the dictionaries: only the arrays hold the unlimited row and the
// narrowed second column.
int PropertyPickerViewController::numberOfRowsInComponent(kit::ui::PickerView&, int component)
{
    return int(component == 0 ? m_firstArray.size() : m_secondArray.size());
}

std::string PropertyPickerViewController::titleForRow(kit::ui::PickerView&, int row, int component)
{
    const auto& codes = component == 0 ? m_firstArray : m_secondArray;
    const auto& texts = component == 0 ? m_firstDic : m_secondDic;
    if (row < 0 || size_t(row) >= codes.size())
        return {};
    auto text = texts.find(codes[size_t(row)]);
    // The "0" row normally has no dictionary entry, which is how it gets the unlimited text; an
    // entry for "0" would take precedence.
    return text == texts.end() ? kit::localized("unlimited_desc") : text->second;
}

void PropertyPickerViewController::didSelectRow(kit::ui::PickerView&, int row, int component)
{
    // The handlers below index the arrays with this row without checking it again.
    if (row < 0 || row >= numberOfRowsInComponent(*m_pickerView, component))
        return;
    if (component == 0 && PropertyPickerSource::isPlaceTag(m_propertyTag))
        provinceTurned(row);
    else if (component == 0 && PropertyPickerSource::isRangeTag(m_propertyTag))
        lowestTurned();
    else if (component == 1 && PropertyPickerSource::isRangeTag(m_propertyTag))
        highestTurned(row);
    else if (component == 1 && PropertyPickerSource::isPlaceTag(m_propertyTag))
        cityTurned(row);
    // Comes last, since it reads both wheels and must see the one the handlers have just moved.
    pickerValueChanged();
}

// The old city row means nothing in the new list, so the city wheel returns to the first row:
// unlimited if offered, otherwise the province's first city.
void PropertyPickerViewController::provinceTurned(int provinceRow)
{
    initSubLocation(m_firstArray[size_t(provinceRow)]);
    m_pickerView->reloadComponent(1);
    m_pickerView->selectRow(0, 1, true);
}

// Keeps the highest value when the new lowest still offers it.
void PropertyPickerViewController::lowestTurned()
{
    // The code is remembered, not the row, because rows shift with the lowest value. With the
    // unlimited row, age 30 is row 13 when the column starts at 18 and row 11 when it starts at
    // 20.
    int highestRow = m_pickerView->selectedRowInComponent(1);
    std::optional<std::string> highest;
    if (highestRow >= 0 && size_t(highestRow) < m_secondArray.size())
        highest = m_secondArray[size_t(highestRow)];
    rebuildSecondColumn(selectedCode(0));
    m_pickerView->reloadComponent(1);
    int row = highest ? rowOf(m_secondArray, *highest) : -1;
    if (row >= 0)
        m_pickerView->selectRow(row, 1, false);
    else
        m_pickerView->selectRow(0, 1, true);
}

// Pulls the lowest wheel down to a highest value that lies below it: lowest 180 with highest 170
// becomes 170 and 170. An unlimited highest moves nothing.
void PropertyPickerViewController::highestTurned(int row)
{
    const std::string& highest = m_secondArray[size_t(row)];
    int value = kit::intValueOfText(highest);
    if (value != 0 && value < kit::intValueOfText(selectedCode(0)))
        m_pickerView->selectRow(std::max(rowOf(m_firstArray, highest), 0), 0, false);
}

// City 1105 turns the province wheel to 11. The unlimited row keeps the province while cities are
// listed beside it; when it is the only row, the province wheel goes back to its first row too.
void PropertyPickerViewController::cityTurned(int row)
{
    const std::string& city = m_secondArray[size_t(row)];
    if (city.size() >= 2) {
        int provinceRow = rowOf(m_firstArray, city.substr(0, 2));
        if (provinceRow >= 0)
            m_pickerView->selectRow(provinceRow, 0, false);
    } else if (m_secondArray.size() == 1) {
        m_pickerView->selectRow(0, 0, false);
    }
}

} // namespace zelmora
