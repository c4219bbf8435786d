#pragma once

// The messenger share sheet as the hand-off hands it out: a ShareActionSheet whose two buttons
// send through the opener's block (scene 0, a chat; scene 1, the timeline), and the messenger's
// sharing package for the web page the opener sends.

#include "Handoff/MessengerShareSheet.h"

#include <memory>

namespace zelmora {

class ShareActionSheet;

class ShareSheetHandoff final : public MessengerShareSheet {
public:
    static std::shared_ptr<MessengerShareSheet> make(kit::ui::Rect frame, Blocks blocks);
    explicit ShareSheetHandoff(std::shared_ptr<ShareActionSheet> sheet) : m_sheet(std::move(sheet)) { }

    std::shared_ptr<kit::ui::View> view() override;
    void showSheet() override;
    bool isMessengerInstalled() const override;
    void sendWebPage(const WebPage& page, int scene) override;
    void sendImage(const Picture& picture, int scene) override;

private:
    std::shared_ptr<ShareActionSheet> m_sheet;
};

} // namespace zelmora
