#pragma once

// The table cell of a chat row: its content view holds one ChatView of the row kind it was made
// for, filling it and following its size.

#include "kit/ui/TableViewCell.h"

#include <memory>

namespace zelmora {

class ChatView;
class ChatViewDrawData;

class ChatViewCell final : public kit::ui::TableViewCell {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ChatViewCell> initWithStyle(kit::ui::TableViewCellStyle style, std::string reuseIdentifier,
        int32_t chatViewType, std::shared_ptr<ChatViewDrawData> chatViewDrawData);
    ChatViewCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<ChatView>& chatView() const { return m_chatView; }

private:
    std::shared_ptr<ChatView> m_chatView;
};

} // namespace zelmora
