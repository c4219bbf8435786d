#pragma once

// A picker of dates and times. A choice made by the user (pickDateByUser) is kept within the
// minimum and maximum dates and sends value-changed; setting the date in code sends nothing.

#include "kit/foundation/Date.h"
#include "kit/ui/Control.h"

#include <optional>

namespace kit::ui {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

class DatePicker : public Control {
public:
    static std::shared_ptr<DatePicker> create(Rect frame = {});
    explicit DatePicker(Rect frame = {});

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode) { m_mode = mode; }
    Date date() const { return m_date; }
    void setDate(Date date, bool animated = false);
    const std::optional<Date>& minimumDate() const { return m_minimumDate; }
    void setMinimumDate(std::optional<Date> date);
    const std::optional<Date>& maximumDate() const { return m_maximumDate; }
    void setMaximumDate(std::optional<Date> date);
    int minuteInterval() const { return m_minuteInterval; }
    void setMinuteInterval(int minutes) { m_minuteInterval = minutes > 0 ? minutes : 1; }
    double countDownDuration() const { return m_countDownDuration; }
    void setCountDownDuration(double seconds) { m_countDownDuration = seconds; }

    // What turning the wheels to `date` does.
    void pickDateByUser(Date date);

    std::vector<std::string> debugAttributes() const override;

private:
    Date clamped(Date date) const;

    std::optional<Date> m_minimumDate;
    std::optional<Date> m_maximumDate;
    Date m_date = Date::now();
    DatePickerMode m_mode = DatePickerMode::DateAndTime;
    double m_countDownDuration = 0;
    int m_minuteInterval = 1;
};

} // namespace kit::ui
