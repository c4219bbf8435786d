#pragma once

// Picks one date, the birthday of a registration: a label, the date as "yyyy-MM-dd" in a text
// field and the wheels, limited to the days from 100 years to 18 years before today. Save hands
// the date to the source and goes back; cancel only goes back. Dates are shown and read in the
// device's time zone.

#include "Account/DatePropertyEditing.h"

#include "kit/foundation/Date.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class DatePicker;
class Label;
class TextField;
}

namespace zelmora {

class DatePickerViewController final : public kit::ui::ViewController {
public:
    static constexpr int kOldestAge = 100;
    static constexpr int kYoungestAge = 18;

    static std::shared_ptr<DatePickerViewController> create();
    DatePickerViewController() = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void dateChanged();
    void save();
    void cancel();

    // The same day `years` years before the date, in the device's calendar.
    static kit::Date yearsBefore(kit::Date date, int years);

    void setEditedDate(std::optional<kit::Date> date) { m_editedDate = date; }
    void setEditedPropertyKey(std::optional<std::string> key) { m_editedPropertyKey = std::move(key); }
    void setEditedPropertyDisplayName(std::string name) { m_editedPropertyDisplayName = std::move(name); }
    void setSourceController(std::weak_ptr<DatePropertyEditing> source) { m_sourceController = std::move(source); }

private:
    void buildControls();
    void goBack();

    std::optional<kit::Date> m_editedDate;
    std::optional<std::string> m_editedPropertyKey;
    std::string m_editedPropertyDisplayName;
    std::weak_ptr<DatePropertyEditing> m_sourceController;
    std::shared_ptr<kit::ui::Label> m_propertyLabel;
    std::shared_ptr<kit::ui::TextField> m_textField;
    std::shared_ptr<kit::ui::DatePicker> m_datePicker;
};

} // namespace zelmora
