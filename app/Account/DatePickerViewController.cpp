/*
 * Lets the user turn date wheels to one day and passes it to whoever asked. The owner sets the
 * property name, key, date and source before the screen is shown; viewDidLoad builds the controls
 * and their limits, and viewWillAppear loads the date into the wheels. A turn of the wheels only
 * rewrites the text field, and the date reaches the source through setValue when save() runs.
 */
#include "Account/DatePickerViewController.h"

#include "Account/RegisterScreens.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/TimeZone.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TextField.h"

namespace zelmora {

namespace {

// Uses the same zone as yearsBefore, so that the text and the limits agree on where a day begins.
std::string dayText(kit::Date date)
{
    return kit::DateFormatter("yyyy-MM-dd", kit::TimeZone::process()).stringFromDate(date);
}

} // namespace

std::shared_ptr<DatePickerViewController> DatePickerViewController::create()
{
    return std::make_shared<DatePickerViewController>();
}

void DatePickerViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(m_editedPropertyDisplayName);
    RegisterScreens::layOutBelowBars(*this);
    buildControls();
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::Save,
        [weak = weakSelf<DatePickerViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->save();
        }));
    // The picker must exist before its limits are set. Opened on 2024-05-10, the wheels run from
    // 1924-05-10 to 2006-05-10.
    kit::Date now = kit::Date::now();
    m_datePicker->setMinimumDate(yearsBefore(now, kOldestAge));
    m_datePicker->setMaximumDate(yearsBefore(now, kYoungestAge));
}

void DatePickerViewController::buildControls()
{
    auto root = view();
    root->setBackgroundColor(kit::ui::Color::white(0.94));
    m_propertyLabel = kit::ui::Label::create({ 20, 20, 280, 24 });
    m_propertyLabel->setBackgroundColor(kit::ui::Color::clear());
    m_propertyLabel->setText(kit::localized("birthday"));
    root->addSubview(m_propertyLabel);
    m_textField = kit::ui::TextField::create({ 20, 50, 280, 31 });
    m_textField->setBorderStyle(kit::ui::TextBorderStyle::RoundedRect);
    m_textField->setUserInteractionEnabled(false);
    root->addSubview(m_textField);
    m_datePicker = kit::ui::DatePicker::create({ 0, 100, 320, 216 });
    m_datePicker->setDatePickerMode(kit::ui::DatePickerMode::Date);
    if (RegisterScreens::isVersion7OrLater())
        m_datePicker->setBackgroundColor(kit::ui::Color::whiteColor());
    m_datePicker->addTarget(kit::ui::ControlEvent::ValueChanged, kit::bindWeak(this, &DatePickerViewController::dateChanged));
    root->addSubview(m_datePicker);
}

void DatePickerViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_datePicker->setDate(m_editedDate.value_or(kit::Date::now()));
    // Read back from the picker rather than from m_editedDate, so that the text shows the day the
    // wheels really hold.
    m_textField->setText(dayText(m_datePicker->date()));
}

void DatePickerViewController::dateChanged()
{
    m_textField->setText(dayText(m_datePicker->date()));
}

void DatePickerViewController::save()
{
    // The source is held weakly: if it has gone, the date is dropped and the screen still closes.
    // The key goes back unchanged so that the source knows which property to set.
    if (auto source = m_sourceController.lock())
        source->setValue(m_datePicker->date(), m_editedPropertyKey);
    goBack();
}

void DatePickerViewController::cancel()
{
    goBack();
}

void DatePickerViewController::goBack()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

kit::Date DatePickerViewController::yearsBefore(kit::Date date, int years)
{
    auto zone = kit::TimeZone::process();
    auto day = zone.components(date);
    day.year -= years;
    return zone.date(day).value_or(date);
}

} // namespace zelmora
