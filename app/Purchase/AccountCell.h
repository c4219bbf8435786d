/*
 * Declares a cell that passes its row model on to the inner view and keeps a pointer to that view
 * for later access.
 */
#pragma once

// The account centre's table cell: an AccountCellView filling its content view.

#include "Purchase/AccountCellView.h"

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace zelmora {

class AccountCell final : public kit::ui::TableViewCell {
    // Code outside the class can't name this type, so cells are made through initWithStyle(),
    // which also sets m_cellView.
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<AccountCell> initWithStyle(kit::ui::TableViewCellStyle style, std::string reuseIdentifier,
        std::shared_ptr<AccountRowModel> rowModel, kit::ui::Size size);
    AccountCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<AccountCellView>& cellView() const { return m_cellView; }

private:
    std::shared_ptr<AccountCellView> m_cellView;
};

} // namespace zelmora
