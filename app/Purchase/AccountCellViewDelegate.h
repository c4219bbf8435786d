#pragma once

namespace zelmora {

class AccountCellView;

// Told when a row's action button is pressed.
class AccountCellViewDelegate {
public:
    virtual ~AccountCellViewDelegate() = default;
    virtual void accountCellViewGo(AccountCellView& cellView) = 0;
};

} // namespace zelmora
