#pragma once

// A view that only carries the member it belongs to; it draws nothing.

#include "kit/ui/View.h"

#include <memory>

namespace zelmora {

class UserInfo;

class UserInfoHeaderView final : public kit::ui::View {
public:
    static std::shared_ptr<UserInfoHeaderView> create(kit::ui::Rect frame) { return std::make_shared<UserInfoHeaderView>(frame); }
    explicit UserInfoHeaderView(kit::ui::Rect frame)
        : View(frame)
    {
    }

    const std::shared_ptr<UserInfo>& userInfo() const { return m_userInfo; }
    void setUserInfo(std::shared_ptr<UserInfo> userInfo) { m_userInfo = std::move(userInfo); }

private:
    std::shared_ptr<UserInfo> m_userInfo;
};

} // namespace zelmora
