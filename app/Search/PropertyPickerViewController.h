#pragma once

// The one wheel picker of a coded property, whose view its owner lays at the bottom of a screen:
// one column for a plain property, two dependent columns for a place (province, then the cities
// of the chosen province) and for a range (lowest, then highest age or height). Every turn of a
// wheel reports the choice to the delegate, and the done button reports it once more before
// saying that the picker may close.
//
//   tag                    first column                      second column
//   100, 102, 136, 185     provinces (dictionary "100")      its cities (dictionary "101")
//   112                    heights 130-260 cm                -
//   113                    weights 20-120 kg                 -
//   127                    ages 18-99                        the lowest age chosen (at least 18) to 98
//   129                    heights 130-260 cm                the lowest height chosen (at least 130) to 259
//   160                    years from the base year + 10 to this year (the base is the second value)
//   any other              the tag's code dictionary         -
//
// Value codes are texts, listed in text order (weights run 100..120, then 20..99); with unlimited
// rows each column starts with "0". A report never pairs a province with another province's city
// (it becomes the province followed by "01") and never has a highest value below the lowest,
// except the unlimited "0".

#include "Handoff/PropertyPicker.h"

#include "kit/ui/PickerView.h"
#include "kit/ui/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Label;
class Toolbar;
} // namespace kit::ui

namespace zelmora {

class PropertyPickerViewController final : public kit::ui::ViewController,
                                           public PropertyPicker,
                                           public kit::ui::PickerViewDataSource,
                                           public kit::ui::PickerViewDelegate {
public:
    // Value code -> display text.
    using Codes = std::map<std::string, std::string>;

    static constexpr double kHeight = 260;
    static constexpr const char* kUnlimited = "0";

    static std::shared_ptr<PropertyPickerViewController> create();
    PropertyPickerViewController() = default;

    void loadView() override;

    std::shared_ptr<PropertyPickerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PropertyPickerDelegate> delegate) override { m_delegate = std::move(delegate); }

    // Fills the picker for the property and turns the wheels to the current values (an empty or
    // unknown value selects the first row). Tells the delegate nothing.
    void quickSetupDataSource(int propertyCode, bool hasExtraInfo, const std::string& firstValue,
        const std::optional<std::string>& secondValue) override;
    // Two columns when there is a second dictionary.
    void setupPickerDatasource(Codes firstSource, std::optional<Codes> secondSource, bool withUnlimited, int infoTag);
    void setSelectedForDependentCommentPicker(const std::string& firstValue, const std::string& secondValue, int properTag);
    void setCurrentSelect(const std::string& firstValue, const std::string& secondValue);
    void initSubLocation(const std::string& province);
    void initMaxAge(const std::string& lowestAge);
    void initMaxHeight(const std::string& lowestHeight);
    void setupSecondDataSource();

    void pickerValueChanged();
    void toggleOK();
    void toggleCancel();

    int numberOfComponentsInPickerView(kit::ui::PickerView&) override;
    int numberOfRowsInComponent(kit::ui::PickerView&, int component) override;
    std::string titleForRow(kit::ui::PickerView&, int row, int component) override;
    void didSelectRow(kit::ui::PickerView&, int row, int component) override;

    // The value codes behind the wheels' rows, which show only their texts.
    const std::vector<std::string>& firstArray() const { return m_firstArray; }
    const std::vector<std::string>& secondArray() const { return m_secondArray; }

private:
    std::shared_ptr<kit::ui::Toolbar> makeToolbar();
    void rebuildSecondColumn(const std::string& firstValue);
    void rebuildRangeColumn(int lowest, int highest);
    void provinceTurned(int row);
    void cityTurned(int row);
    void lowestTurned();
    void highestTurned(int row);
    std::vector<std::string> withUnlimitedRow(std::vector<std::string> codes) const;
    std::string selectedCode(int component) const;
    void selectRow(int component, const std::string& value, bool animated);

    std::weak_ptr<PropertyPickerDelegate> m_delegate;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::PickerView> m_pickerView;
    std::vector<std::string> m_firstArray;
    std::vector<std::string> m_secondArray;
    Codes m_firstDic;
    Codes m_secondDic;
    int m_propertyTag = 0;
    int m_numberOfDatasource = 1;
    bool m_hasExtraData = false;
};

} // namespace zelmora
