#pragma once

// The row of one recommended application: an AppItemView inset 20 points from the left over the
// row line picture.

#include "Promotion/AppInfo.h"

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace zelmora {

class AppItemView;

class AppItemCell final : public kit::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AppItemCell";

    static std::shared_ptr<AppItemCell> create();
    AppItemCell();

    void setInfo(std::shared_ptr<AppInfo> info);

private:
    void buildLayout();

    std::shared_ptr<AppItemView> m_itemView;
};

} // namespace zelmora
