#include "Search/PropertyPickerViewController.h"

#include "Common/ShareData.h"

#include "kit/foundation/Localized.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Toolbar.h"

namespace zelmora {

std::shared_ptr<PropertyPickerViewController> PropertyPickerViewController::create()
{
    return std::make_shared<PropertyPickerViewController>();
}

void PropertyPickerViewController::loadView()
{
    ViewController::loadView();
    auto root = view();
    root->setFrame({ 0, 0, 320, kHeight });
    auto bar = kit::ui::Toolbar::create({ 0, 0, 320, kit::ui::Toolbar::barHeight });
    bar->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    m_cancelItem = kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Cancel,
        [weak = weakSelf<PropertyPickerViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->cancel();
        });
    m_doneItem = kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Done,
        [weak = weakSelf<PropertyPickerViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->done();
        });
    bar->setItems({ m_cancelItem, kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::FlexibleSpace), m_doneItem });
    root->addSubview(bar);
    m_pickerView = kit::ui::PickerView::create({ 0, kit::ui::Toolbar::barHeight, 320, kHeight - kit::ui::Toolbar::barHeight });
    m_pickerView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    m_pickerView->setShowsSelectionIndicator(true);
    m_pickerView->setDataSource(weakSelf<PropertyPickerViewController>());
    m_pickerView->setDelegate(weakSelf<PropertyPickerViewController>());
    root->addSubview(m_pickerView);
}

void PropertyPickerViewController::quickSetupDataSource(int propertyCode, bool hasExtraInfo, const std::string& firstValue,
    const std::optional<std::string>& secondValue)
{
    (void)view();
    m_propertyCode = propertyCode;
    m_columns = { valuesOf(propertyCode) };
    if (hasExtraInfo)
        m_columns[0].insert(m_columns[0].begin(), { "0", kit::localized("unlimited") });
    if (propertyCode == kLocationProperty)
        m_columns.push_back(citiesOf(firstValue));
    m_pickerView->reloadAllComponents();
    select(0, firstValue);
    if (m_columns.size() > 1)
        select(1, secondValue.value_or(""));
}

PropertyPickerViewController::Column PropertyPickerViewController::valuesOf(int propertyCode) const
{
    Column column;
    if (propertyCode == kHeightProperty) {
        auto unit = kit::localized("cm_desc");
        for (int height = kLowestHeight; height <= kHighestHeight; ++height)
            column.emplace_back(std::to_string(height), std::to_string(height) + unit);
        return column;
    }
    const auto& dictionaries = ShareData::sharedInstance().userDictionary();
    const kit::Value* values = dictionaries ? kit::findValue(*dictionaries, std::to_string(propertyCode)) : nullptr;
    if (!values || !values->is_object())
        return column;
    for (const auto& [code, text] : values->items())
        column.emplace_back(code, text.is_string() ? text.get<std::string>() : std::string());
    return column;
}

PropertyPickerViewController::Column PropertyPickerViewController::citiesOf(const std::string& province) const
{
    Column cities;
    for (auto& city : valuesOf(101)) {
        if (city.first.size() == province.size() + 2 && city.first.compare(0, province.size(), province) == 0)
            cities.push_back(std::move(city));
    }
    return cities;
}

void PropertyPickerViewController::select(int component, const std::string& value)
{
    const Column& column = m_columns.at(size_t(component));
    for (size_t row = 0; row < column.size(); ++row) {
        if (column[row].first == value)
            return m_pickerView->selectRow(int(row), component, false);
    }
    if (!column.empty())
        m_pickerView->selectRow(0, component, false);
}

std::string PropertyPickerViewController::selectedValue(int component) const
{
    if (size_t(component) >= m_columns.size())
        return {};
    int row = m_pickerView->selectedRowInComponent(component);
    const Column& column = m_columns[size_t(component)];
    return row >= 0 && size_t(row) < column.size() ? column[size_t(row)].first : std::string();
}

void PropertyPickerViewController::done()
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    auto keepAlive = sharedSelf<PropertyPickerViewController>(); // The owner may drop the picker when it closes.
    delegate->didSelectValue(selectedValue(0), m_columns.size() > 1 ? selectedValue(1) : "0", m_propertyCode);
    delegate->didCloseByUser();
}

void PropertyPickerViewController::cancel()
{
}

int PropertyPickerViewController::numberOfComponentsInPickerView(kit::ui::PickerView&)
{
    return int(m_columns.size());
}

int PropertyPickerViewController::numberOfRowsInComponent(kit::ui::PickerView&, int component)
{
    return size_t(component) < m_columns.size() ? int(m_columns[size_t(component)].size()) : 0;
}

std::string PropertyPickerViewController::titleForRow(kit::ui::PickerView&, int row, int component)
{
    if (size_t(component) >= m_columns.size() || row < 0 || size_t(row) >= m_columns[size_t(component)].size())
        return {};
    return m_columns[size_t(component)][size_t(row)].second;
}

void PropertyPickerViewController::didSelectRow(kit::ui::PickerView&, int, int component)
{
    if (m_propertyCode != kLocationProperty || component != 0 || m_columns.size() < 2)
        return;
    m_columns[1] = citiesOf(selectedValue(0));
    m_pickerView->reloadComponent(1);
    if (!m_columns[1].empty())
        m_pickerView->selectRow(0, 1, false);
}

} // namespace zelmora
