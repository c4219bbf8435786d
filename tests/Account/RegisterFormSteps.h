#pragma once

// The registration form as the member works it: the profile table, the pickers its rows open (the
// property picker needs the search feature's screens registered), the birthday screen and Done.

#include "Account/RegisterForm.h"

#include "ScreenChecks.h"

#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/TableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zelmora::testing {

struct RegisterFormSteps {
    kit::ui::NavigationController& navigation; // Carries the form and the birthday screen.

    // Runs what is due, animations and the keyboard's slide included.
    static void settle()
    {
        kit::RunLoop::main().runUntilIdle();
        kit::RunLoop::main().advance(1.0);
    }
    static std::shared_ptr<kit::ui::TableView> profileTable(kit::ui::ViewController& form)
    {
        return kit::testing::UiDriver(form.view()).findByType<kit::ui::TableView>();
    }
    // The wheels of the picker open over the form; none while it is closed.
    static std::shared_ptr<kit::ui::PickerView> wheels(kit::ui::ViewController& form)
    {
        return kit::testing::UiDriver(form.view()).findByType<kit::ui::PickerView>();
    }

    void chooseRow(kit::ui::ViewController& form, int row) const
    {
        ASSERT_TRUE(done(kit::testing::UiDriver().selectRow(profileTable(form), { 0, row })));
        settle();
    }
    // Turns the open picker's wheel to the row showing `title`, then taps the picker's Done.
    void pick(kit::ui::ViewController& form, int component, const std::string& title, bool thenDone = true) const
    {
        auto shown = wheels(form);
        ASSERT_TRUE(shown);
        int row = 0;
        while (row < shown->numberOfRowsInComponent(component) && shown->titleForRow(row, component) != title)
            ++row;
        ASSERT_LT(row, shown->numberOfRowsInComponent(component)) << "no row " << title;
        shown->pickRowByUser(row, component);
        if (thenDone) {
            ASSERT_TRUE(done(kit::testing::UiDriver(form.view()).tapText("Done")));
            settle();
        }
    }
    // Opens the birthday row, turns the date wheels to `day` ("yyyy-MM-dd") and saves.
    void chooseBirthday(kit::ui::ViewController& form, const char* day) const
    {
        chooseRow(form, 1);
        auto screen = navigation.topViewController();
        auto date = kit::testing::UiDriver(screen->view()).findByType<kit::ui::DatePicker>();
        ASSERT_TRUE(date);
        date->pickDateByUser(*RegisterForm::dateFromString(day));
        screen->navigationItem()->rightBarButtonItem()->performAction();
        settle();
    }
    // Sex, birthday and height, the rows a registration needs.
    void chooseRequiredRows(kit::ui::ViewController& form) const
    {
        chooseRow(form, 0);
        pick(form, 0, "Female");
        chooseBirthday(form, "1990-03-05");
        chooseRow(form, 2);
        pick(form, 0, "165 cm");
    }
    void tapDone(kit::ui::ViewController& form) const
    {
        form.navigationItem()->rightBarButtonItem()->performAction();
        settle();
    }
};

} // namespace zelmora::testing
