/*
 * Holds a date within optional limits: setDate and both limit setters pass it through clamped(),
 * and pickDateByUser adds the event on top of setDate.
 */
#include "kit/ui/DatePicker.h"

#include <cmath>

namespace kit::ui {

std::shared_ptr<DatePicker> DatePicker::create(Rect frame)
{
    return std::make_shared<DatePicker>(frame);
}

// A frame without a positive width keeps its origin but takes the size 320 by 216, whatever its
// height.
DatePicker::DatePicker(Rect frame)
    : Control(frame.size.width > 0 ? frame : Rect { frame.origin, { 320, 216 } })
{
}

Date DatePicker::clamped(Date date) const
{
    if (m_minimumDate && date < *m_minimumDate)
        return *m_minimumDate;
    if (m_maximumDate && date > *m_maximumDate)
        return *m_maximumDate;
    return date;
}

void DatePicker::setDate(Date date, bool)
{
    m_date = clamped(date);
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<Date> date)
{
    m_minimumDate = date;
    m_date = clamped(m_date);
}

void DatePicker::setMaximumDate(std::optional<Date> date)
{
    m_maximumDate = date;
    m_date = clamped(m_date);
}

void DatePicker::pickDateByUser(Date date)
{
    Date before = m_date;
    setDate(date);
    // Compares the date after clamping: with the date already at the maximum, picking a later one
    // sends nothing.
    if (m_date != before)
        sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::vector<std::string> DatePicker::debugAttributes() const
{
    auto words = Control::debugAttributes();
    words.insert(words.begin(), "date=" + std::to_string(std::llround(m_date.timeIntervalSince1970())));
    return words;
}

} // namespace kit::ui
