#pragma once

// The drawn row of a conversation partner: avatar, nickname with a red badge counting the unread
// messages, the time of the latest message and a one-line preview of it. Voice, picture and gift
// messages preview as a fixed text followed by their icon, whatever text they carry. The fixed
// entries of the conversation list (uid 3 or less) draw their own square icon, unscaled.

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class DrawingContext;
}

namespace zelmora {

class UserInfo;

class UnReadUserView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr uint32_t kLastFixedEntryUid = 3;

    struct Preview {
        std::string text;
        const char* icon = nullptr; // No icon for a plain text message.
    };
    // What the row previews of a latest message of this type.
    static Preview previewFor(uint32_t msgType, const std::string& mostRecentMessage);

    static std::shared_ptr<UnReadUserView> initWithFrame(kit::ui::Rect frame);
    UnReadUserView(Private, kit::ui::Rect frame);

    void setUser(std::shared_ptr<UserInfo> user);
    void setHighlighted(bool highlighted);

    void draw(kit::ui::DrawingContext& context) override;

private:
    void drawAvatar(kit::ui::DrawingContext& context) const;
    double drawNickname(kit::ui::DrawingContext& context) const;
    void drawBadge(kit::ui::DrawingContext& context, double nameWidth) const;
    void drawPreview(kit::ui::DrawingContext& context) const;

    std::shared_ptr<UserInfo> m_user;
    bool m_highlighted = false;
};

} // namespace zelmora
