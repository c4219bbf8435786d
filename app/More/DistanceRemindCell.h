#pragma once

// The radius row of the location settings: a tip and a choice of 2 km, 1 km and 0.5 km. On channel
// 1 the smallest radius, which needs a paid service, is not offered.

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace kit::ui {
class Label;
class SegmentedControl;
}

namespace zelmora {

class DistanceRemindCell final : public kit::ui::TableViewCell {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kHeight = 130;

    static std::shared_ptr<DistanceRemindCell> create(std::string reuseIdentifier);
    DistanceRemindCell(Private, std::string reuseIdentifier);

    // Texts of the tip and the choices; show type 1 leaves out the third choice.
    void setShowType(int showType);

    const std::shared_ptr<kit::ui::SegmentedControl>& segmentedCtl() const { return m_segmentedCtl; }

private:
    void buildRow();

    std::shared_ptr<kit::ui::Label> m_tipLabel;
    std::shared_ptr<kit::ui::SegmentedControl> m_segmentedCtl;
};

} // namespace zelmora
