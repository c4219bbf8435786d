#pragma once

// The row of a conversation: an UnReadUserView over the whole content, following its size. The
// view reads the member anew at every draw, so an owner that changed the row's values redraws it
// (setUser() or reDisplay()).

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace zelmora {

class UnReadUserView;
class UserInfo;

class UnReadUserCell final : public kit::ui::TableViewCell {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kRowHeight = 87;

    static std::shared_ptr<UnReadUserCell> initWithStyle(kit::ui::TableViewCellStyle style,
        std::string reuseIdentifier);
    UnReadUserCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void setUser(std::shared_ptr<UserInfo> user);
    void reDisplay();
    void setHighlighted(bool highlighted, bool animated = false) override;

private:
    std::shared_ptr<UnReadUserView> m_unReadUserView;
};

} // namespace zelmora
