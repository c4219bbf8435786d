/*
 * Declares a reusable cell that remembers its broadcast, so that a finished download can check
 * whom the cell shows now before redrawing it.
 */
#pragma once

// The table cell of a broadcast row: a BroadcastCustomView filling the content view.

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace zelmora {

class BroadcaseUser;
class BroadcastCustomView;

class BroadcastCell final : public kit::ui::TableViewCell {
    // std::make_shared needs a public constructor; this private tag keeps outside code from
    // calling it and leaves create() as the way in.
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<BroadcastCell> create(std::string reuseIdentifier);
    BroadcastCell(Private, std::string reuseIdentifier);

    const std::shared_ptr<BroadcaseUser>& user() const { return m_user; }
    void setUser(std::shared_ptr<BroadcaseUser> user);
    const std::shared_ptr<BroadcastCustomView>& customView() const { return m_customView; }

private:
    std::shared_ptr<BroadcaseUser> m_user;
    std::shared_ptr<BroadcastCustomView> m_customView;
};

} // namespace zelmora
