#pragma once

// The screen that hosts a page of the member's own page: the me page, or a plain screen that shows
// one page across its whole table (the life photos of jump 602). A page works through the owner's
// request queue, tip box, purchases and navigation, and takes over its table while it is active.
// The me page alone answers the refresh and scroll hooks; the defaults do nothing.

#include <cstdint>
#include <memory>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class ATViewController;

class PersonalPageOwner {
public:
    static constexpr int32_t kPhotosPage = 1;

    virtual ~PersonalPageOwner() = default;

    virtual ATViewController& pageScreen() = 0;
    virtual std::shared_ptr<kit::ui::TableView> pageTableView() const = 0;

    virtual bool isPersonalViewController() const { return false; }
    // The active page of the me page, 1 for the photos.
    virtual int32_t tableStyle() const { return kPhotosPage; }
    // The page's refresh (pull-to-refresh) has its reply or failure.
    virtual void endRefreshData() { }
    virtual void updateImg() { }
    virtual void personalTableDidEndDragging() { }
};

} // namespace zelmora
