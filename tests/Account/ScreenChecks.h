#pragma once

// What the Account screen tests read off a screen, the alert window and the usage statistics.

#include "Common/WaitingAlertViewController.h"
#include "Parent/ATViewController.h"
#include "tests/Parent/OverlayTestSupport.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::testing {

// The text of the tip box while it is up; "" while it is hidden.
inline std::string notice(const ATViewController& screen)
{
    return shownTip(&screen);
}

// A notice covers the screen until it closes by itself; the member waits for that to go on.
inline void letNoticeClose()
{
    kit::RunLoop::main().advance(3.0);
}

// The input on the screen whose placeholder reads the text of `key`; none while it is hidden.
inline std::shared_ptr<kit::ui::TextField> input(kit::ui::ViewController& screen, const char* key)
{
    auto found =
        kit::testing::UiDriver(screen.view()).find([placeholder = kit::localized(key)](const kit::ui::View& view) {
            auto field = dynamic_cast<const kit::ui::TextField*>(&view);
            return field && field->placeholder() == placeholder;
        });
    return std::static_pointer_cast<kit::ui::TextField>(found);
}

// The screen's shown text field at `index`, in the order of the view tree (the number before the
// code, the new password before its repeat); none past the last.
inline std::shared_ptr<kit::ui::TextField> field(kit::ui::ViewController& screen, size_t index)
{
    return kit::testing::UiDriver(screen.view()).findByType<kit::ui::TextField>(index);
}

// The button on the screen (not on its bars) that shows `title`, on itself or on a label of its own.
inline std::shared_ptr<kit::ui::Button> button(kit::ui::ViewController& screen, const std::string& title)
{
    auto view = kit::testing::UiDriver(screen.view()).findByText(title);
    while (view && !dynamic_cast<kit::ui::Button*>(view.get()))
        view = view->superview();
    return std::static_pointer_cast<kit::ui::Button>(view);
}

// The texts of a table's rows, each row scrolled into sight and read off its cell.
inline std::vector<std::string> rowTexts(kit::ui::TableView& table, int section = 0)
{
    std::vector<std::string> texts;
    for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
        table.scrollToRowAtIndexPath({ section, row }, kit::ui::TableViewScrollPosition::None, false);
        table.layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath({ section, row });
        texts.push_back(cell ? cell->textLabel()->text() : "(no cell)");
    }
    return texts;
}

using kit::testing::formField;

// A driver's step as a check, failing with the driver's reason.
inline ::testing::AssertionResult done(const kit::Status& status)
{
    if (!status.isError())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << status.error().message;
}

// The alert on top of the alert window, if any.
inline std::shared_ptr<kit::ui::AlertView> shownAlert()
{
    return std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
}

// The events counted so far, as "name/label".
inline std::vector<std::string> events()
{
    std::vector<std::string> names;
    for (const auto& entry : kit::services::UsageStatistics::shared().log()) {
        if (entry.kind == kit::services::StatisticsEntry::Kind::Event)
            names.push_back(entry.name + "/" + entry.label);
    }
    return names;
}

} // namespace zelmora::testing
