#pragma once

// The member row of every member list: a UserInfoView drawing the member and, by list style, the
// buttons and labels laid over it. The cell only builds and places its controls; the owning screen
// wires the buttons, tags them (usually with the row number), fills the labels and hands over the
// member. The style is chosen once, before createLayout(), and never changes: owners reuse cells
// under one identifier per list.

#include "kit/foundation/Value.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

namespace zelmora {

class UserInfo;
class UserInfoView;

class UserInfoCell final : public kit::ui::TableViewCell {
    struct Private {
        explicit Private() = default;
    };

public:
    // A plain cell: nothing of the row is built until createLayout().
    static std::shared_ptr<UserInfoCell> create(kit::ui::TableViewCellStyle style, std::string reuseIdentifier);
    UserInfoCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    void setImpressAry(kit::Value impressAry) { m_impressAry = std::move(impressAry); }
    // The member is on the user's blacklist: the main button unblocks instead of greeting.
    void setIsProhibit(bool isProhibit) { m_isProhibit = isProhibit; }

    void createLayout();
    void setUserInfo(std::shared_ptr<UserInfo> user);

    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

    const std::shared_ptr<UserInfoView>& infoView() const { return m_infoView; }
    const std::shared_ptr<kit::ui::Button>& sendFate() const { return m_sendFate; }
    const std::shared_ptr<kit::ui::Button>& locationBtn() const { return m_locationBtn; }
    const std::shared_ptr<kit::ui::Button>& senMailBtn() const { return m_senMailBtn; }
    const std::shared_ptr<kit::ui::Label>& locationLable() const { return m_locationLable; }
    const std::shared_ptr<kit::ui::Label>& intimateLable() const { return m_intimateLable; }
    const std::shared_ptr<kit::ui::Label>& rankLable() const { return m_rankLable; }
    const std::shared_ptr<kit::ui::Label>& charmLable() const { return m_charmLable; }

private:
    void createBackground();
    void createInfoView(double width);
    void createMainButton(double width);
    void createIntimacyControls(double width);
    void createChatButton(double width);
    void createReadMailButton(double width);
    void createGiftButton(double width);
    void createRankLabels();
    void showHighlight(bool highlighted);

    std::shared_ptr<UserInfoView> m_infoView;
    std::shared_ptr<kit::ui::Button> m_sendFate;
    std::shared_ptr<kit::ui::Button> m_locationBtn;
    std::shared_ptr<kit::ui::Button> m_senMailBtn;
    std::shared_ptr<kit::ui::Label> m_locationLable;
    std::shared_ptr<kit::ui::Label> m_intimateLable;
    std::shared_ptr<kit::ui::Label> m_rankLable;
    std::shared_ptr<kit::ui::Label> m_charmLable;
    kit::Value m_impressAry = kit::Value::array();
    int m_type = 0;
    bool m_isProhibit = false;
};

} // namespace zelmora
