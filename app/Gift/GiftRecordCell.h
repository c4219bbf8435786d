#pragma once

// A row of the my-gifts lists: the other member's avatar (a button), name and the time, the gift's
// picture (animated once its frames are in) and name, and on the received list the buttons that
// give a gift back and write a mail. Buttons carry the row in their tag: avatar = row, give = row +
// 5000, mail = row + 10000.

#include "kit/ui/TableViewCell.h"

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class UserGiftInfo;

class GiftRecordCell final : public kit::ui::TableViewCell {
public:
    static constexpr int kSendGiftTagBase = 5000;
    static constexpr int kSendMailTagBase = 10000;

    static std::shared_ptr<GiftRecordCell> create(const std::string& reuseIdentifier, bool received);
    GiftRecordCell(const std::string& reuseIdentifier, bool received);

    void setRecord(const std::shared_ptr<UserGiftInfo>& record, int row);
    // Shows the record's frames and avatar again once they have arrived.
    void redisplay();

    const std::shared_ptr<kit::ui::Button>& avatarButton() const { return m_avatarButton; }
    const std::shared_ptr<kit::ui::Button>& sendGiftButton() const { return m_sendGiftButton; }
    const std::shared_ptr<kit::ui::Button>& sendMailButton() const { return m_sendMailButton; }

private:
    void build();

    bool m_received;
    std::shared_ptr<UserGiftInfo> m_record;
    std::shared_ptr<kit::ui::Button> m_avatarButton;
    std::shared_ptr<kit::ui::Label> m_nameLabel;
    std::shared_ptr<kit::ui::Label> m_timeLabel;
    std::shared_ptr<kit::ui::ImageView> m_giftImageView;
    std::shared_ptr<kit::ui::Label> m_giftLabel;
    std::shared_ptr<kit::ui::Button> m_sendGiftButton;
    std::shared_ptr<kit::ui::Button> m_sendMailButton;
};

} // namespace zelmora
