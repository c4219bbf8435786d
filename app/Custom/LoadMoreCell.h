#pragma once

// The load-more row that list screens put at the end of a paged list; its LoadMoreView fills the
// content view.

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace zelmora {

class LoadMoreView;

class LoadMoreCell final : public kit::ui::TableViewCell {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<LoadMoreCell> initWithStyle(kit::ui::TableViewCellStyle style, std::string reuseIdentifier);
    LoadMoreCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void doLoading();
    void finishedLoad();

private:
    std::shared_ptr<LoadMoreView> m_moreView;
};

} // namespace zelmora
