/*
 * Adds a console command that finds a paging scroller a finger can reach and drags it sideways by
 * exactly the width of its bounds, in equal steps from its present offset.
 */
#include "kit/testing/SwipeCommands.h"

#include "kit/testing/Console.h"
#include "kit/ui/ScrollView.h"

namespace kit::testing {

namespace {

constexpr int kSwipeSteps = 4;

std::shared_ptr<ui::ScrollView> pagingScrollerInSight(UiDriver& driver)
{
    auto pagers = driver.findAll([](const ui::View& view) {
        auto scroller = dynamic_cast<const ui::ScrollView*>(&view);
        return scroller && scroller->isPagingEnabled() && scroller->isScrollEnabled();
    });
    // The first hittable pager in the order of the search wins, whatever its size, so an outer
    // pager comes before one nested in it.
    for (const auto& pager : pagers) {
        if (driver.isHittable(*pager))
            return std::static_pointer_cast<ui::ScrollView>(pager);
    }
    return nullptr;
}

} // namespace

void addSwipeCommands(Console& console)
{
    console.addCommand("swipe", "swipe left|right   drag the paging scroller in sight one page on or back",
        [](const std::vector<std::string>& arguments, UiDriver& driver) -> Status {
            if (arguments.size() != 1 || (arguments[0] != "left" && arguments[0] != "right"))
                return makeError("swipe: left or right");
            auto scroller = pagingScrollerInSight(driver);
            if (!scroller)
                return makeError("swipe: no paging scroller in sight");
            const ui::Point start = scroller->contentOffset();
            // A finger moving left raises the offset. With pages 320 wide and a start at 320, left
            // gives 400, 480, 560 and 640, and right gives 240, 160, 80 and 0.
            const double page = scroller->bounds().width() * (arguments[0] == "left" ? 1 : -1);
            std::vector<ui::Point> offsets;
            for (int step = 1; step <= kSwipeSteps; ++step)
                offsets.push_back({ start.x + page * step / kSwipeSteps, start.y });
            return driver.drag(scroller, offsets);
        });
}

} // namespace kit::testing
