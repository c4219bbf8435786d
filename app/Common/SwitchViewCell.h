#pragma once

// A settings row: a caption and a switch. The owner attaches its own action to the switch.

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace kit::ui {
class Switch;
}

namespace zelmora {

class SwitchViewCell : public kit::ui::TableViewCell {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<SwitchViewCell> create(std::string reuseIdentifier);
    SwitchViewCell(Private, std::string reuseIdentifier);

    // Shows the caption and sets the switch without animation.
    void setShowData(const std::string& caption, bool isOn);

    const std::shared_ptr<kit::ui::Switch>& switchView() const { return m_switchView; }

private:
    void buildRow();

    std::shared_ptr<kit::ui::Label> m_caption;
    std::shared_ptr<kit::ui::Switch> m_switchView;
};

} // namespace zelmora
