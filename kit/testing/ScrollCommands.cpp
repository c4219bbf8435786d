/*
 * Adds a console command that picks the tallest vertical list a finger can reach, works out the
 * offset at which its content ends, and drags it there in equal steps.
 */
#include "kit/testing/ScrollCommands.h"

#include "kit/testing/Console.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>

namespace kit::testing {

namespace {

constexpr int kDragSteps = 4;

// The largest scroller a person can touch that scrolls up and down; pagers are the swipe's.
std::shared_ptr<ui::ScrollView> listInSight(UiDriver& driver)
{
    auto scrollers = driver.findAll([](const ui::View& view) {
        auto scroller = dynamic_cast<const ui::ScrollView*>(&view);
        return scroller && !scroller->isPagingEnabled() && scroller->isScrollEnabled();
    });
    std::shared_ptr<ui::ScrollView> found;
    for (const auto& view : scrollers) {
        auto scroller = std::static_pointer_cast<ui::ScrollView>(view);
        // The strict comparison keeps the first of two equally tall lists. The cast above is sound
        // because the search only matched scroll views.
        if (driver.isHittable(*scroller) && (!found || scroller->bounds().height() > found->bounds().height()))
            found = scroller;
    }
    return found;
}

} // namespace

void addScrollCommands(Console& console)
{
    console.addCommand("scroll", "scroll end   drag the list in sight until the end of its content shows",
        [](const std::vector<std::string>& arguments, UiDriver& driver) -> Status {
            if (arguments.size() != 1 || arguments[0] != "end")
                return makeError("scroll: end");
            auto list = listInSight(driver);
            if (!list)
                return makeError("scroll: no list in sight");
            const ui::Point start = list->contentOffset();
            // With content 1000 high, a bottom inset of 50 and bounds 400 high, the end is 650.
            // The maximum keeps a short list, or one already past its end, from being dragged
            // backwards.
            const double end =
                std::max(start.y, list->contentSize().height + list->contentInset().bottom - list->bounds().height());
            std::vector<ui::Point> offsets;
            // From 0 to 650 the offsets are 162.5, 325, 487.5 and 650.
            for (int step = 1; step <= kDragSteps; ++step)
                offsets.push_back({ start.x, start.y + (end - start.y) * step / kDragSteps });
            return driver.drag(list, offsets);
        });
}

} // namespace kit::testing
