/*
 * Hosts the header view in a table cell and forwards the member and redraw requests to it, so the
 * page need not touch the view for either.
 */
#pragma once

// The profile page's head row: a UserHeaderView filling the cell.

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace zelmora {

class UserHeaderView;
class UserInfo;

class UserHeaderCell final : public kit::ui::TableViewCell {
    // Closes the constructor, public for std::make_shared, to outside callers; being explicit, it
    // refuses a bare {}.
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<UserHeaderCell> create(kit::ui::TableViewCellStyle style, std::string reuseIdentifier);
    UserHeaderCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void setUserInfo(std::shared_ptr<UserInfo> userInfo);
    void redisplay();
    const std::shared_ptr<UserHeaderView>& userHeaderView() const { return m_userHeaderView; }

private:
    void buildHeaderView();

    std::shared_ptr<UserHeaderView> m_userHeaderView;
};

} // namespace zelmora
