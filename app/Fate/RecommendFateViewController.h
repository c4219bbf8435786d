#pragma once

// The recommended-fate page: the member the service offers when the daily search has no fate of its
// own, under a hint picture, with keep and give up.

#include "Fate/FatePageController.h"

#include <memory>
#include <vector>

namespace zelmora {

class RecommendFateViewController final : public FatePageController {
public:
    static std::shared_ptr<RecommendFateViewController> create();
    RecommendFateViewController();
    ~RecommendFateViewController() override;

    void setRecommendDic(kit::Value reply) { m_recommendDic = std::move(reply); }
    const kit::Value& recommendDic() const { return m_recommendDic; }

    // Also takes the birth year text from field "6".
    void setUserWithDic(const kit::Value& reply) override;
    void cancelAllActions() override;

    const std::vector<std::shared_ptr<UserInfo>>& entriesList() const { return m_entriesList; }
    const std::shared_ptr<kit::ui::Label>& hintLabel() const { return m_hintLabel; }

protected:
    double layOut() override;

private:
    kit::Value m_recommendDic = kit::Value::object();
    std::vector<std::shared_ptr<UserInfo>> m_entriesList;
    std::shared_ptr<kit::ui::Label> m_hintLabel;
};

} // namespace zelmora
