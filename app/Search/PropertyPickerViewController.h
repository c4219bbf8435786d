#pragma once

// The bottom picker of one profile property, whose view its owner places: a bar with cancel and OK
// over the wheels. The place (100) has a second column of the chosen province's cities; the height
// (112) offers whole centimetres; every other property lists its values from the code dictionary
// of the shared state. OK reports the selected values and then that the picker may close; cancel
// does nothing.

#include "Handoff/PropertyPicker.h"

#include "kit/ui/PickerView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit::ui {
class BarButtonItem;
}

namespace zelmora {

class PropertyPickerViewController final : public kit::ui::ViewController,
                                           public PropertyPicker,
                                           public kit::ui::PickerViewDataSource,
                                           public kit::ui::PickerViewDelegate {
public:
    static constexpr double kHeight = 260;
    static constexpr int kLocationProperty = 100;
    static constexpr int kHeightProperty = 112;
    static constexpr int kLowestHeight = 130;
    static constexpr int kHighestHeight = 230;

    static std::shared_ptr<PropertyPickerViewController> create();
    PropertyPickerViewController() = default;

    void loadView() override;

    std::shared_ptr<PropertyPickerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PropertyPickerDelegate> delegate) override { m_delegate = std::move(delegate); }

    // A value that is not offered selects the first row.
    void quickSetupDataSource(int propertyCode, bool hasExtraInfo, const std::string& firstValue,
        const std::optional<std::string>& secondValue) override;
    // OK and cancel.
    void done();
    void cancel();

    int numberOfComponentsInPickerView(kit::ui::PickerView&) override;
    int numberOfRowsInComponent(kit::ui::PickerView&, int component) override;
    std::string titleForRow(kit::ui::PickerView&, int row, int component) override;
    void didSelectRow(kit::ui::PickerView&, int row, int component) override;

    const std::shared_ptr<kit::ui::PickerView>& pickerView() const { return m_pickerView; }
    const std::shared_ptr<kit::ui::BarButtonItem>& doneItem() const { return m_doneItem; }
    const std::shared_ptr<kit::ui::BarButtonItem>& cancelItem() const { return m_cancelItem; }

private:
    // Value code and shown text of each row.
    using Column = std::vector<std::pair<std::string, std::string>>;
    Column valuesOf(int propertyCode) const;
    Column citiesOf(const std::string& province) const;
    void select(int component, const std::string& value);
    std::string selectedValue(int component) const;

    std::weak_ptr<PropertyPickerDelegate> m_delegate;
    std::shared_ptr<kit::ui::PickerView> m_pickerView;
    std::shared_ptr<kit::ui::BarButtonItem> m_doneItem;
    std::shared_ptr<kit::ui::BarButtonItem> m_cancelItem;
    std::vector<Column> m_columns;
    int m_propertyCode = 0;
};

} // namespace zelmora
