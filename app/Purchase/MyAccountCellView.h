#pragma once

// One drawn row of the my-account page, by kind: the stamp counts (0 ordinary, 1 read-mail), a
// service with its end and balance (3), the tip that there is no service (4), and the gifts (5).
// The owner sets the fields, then the kind, which places and titles the action button.

#include "Purchase/PurchaseAccountRequests.h"

#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class Button;
}

namespace zelmora {

class MyAccountCellView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kStamps = 0;
    static constexpr int kReadMailStamps = 1;
    static constexpr int kService = 3;
    static constexpr int kNoService = 4;
    static constexpr int kGifts = 5;

    static std::shared_ptr<MyAccountCellView> create(kit::ui::Rect frame);
    MyAccountCellView(Private, kit::ui::Rect frame);

    int type() const { return m_type; }
    // Tags, hides, places and titles the button for the kind, and redraws.
    void setType(int type);
    void setAccountLeftStr(std::string text) { m_accountLeftStr = std::move(text); }
    void setDict(std::optional<MyAccountService> service) { m_dict = std::move(service); }
    void setHaveLine(bool haveLine) { m_haveLine = haveLine; }
    void setHiddenBtn(bool hidden) { m_hiddenBtn = hidden; }
    const std::shared_ptr<kit::ui::Button>& actionBtn() const { return m_actionBtn; }

    void draw(kit::ui::DrawingContext& context) override;

private:
    void drawCount(kit::ui::DrawingContext& context);
    void drawNameAndLine(kit::ui::DrawingContext& context, const std::string& name, const std::string& line);
    void drawNoService(kit::ui::DrawingContext& context);
    std::string pictureName() const;

    int m_type = kStamps;
    std::string m_accountLeftStr = " ";
    std::optional<MyAccountService> m_dict;
    bool m_haveLine = false;
    bool m_hiddenBtn = false;
    std::shared_ptr<kit::ui::Button> m_actionBtn;
};

} // namespace zelmora
