#pragma once

// The recommended-fate page: the member the service offers when the daily search has no fate of its
// own, under a hint picture, with keep and give up.

#include "Fate/FatePageController.h"

#include "kit/foundation/Value.h"

#include <memory>
#include <vector>

namespace zelmora {

class RecommendFateViewController final : public FatePageController {
public:
    static std::shared_ptr<RecommendFateViewController> create();
    RecommendFateViewController();
    ~RecommendFateViewController() override;

    void setRecommendDic(kit::Value reply) { m_recommendDic = std::move(reply); }

    // Also takes the birth year text from field "6".
    void setUserWithDic(const kit::Value& reply) override;
    void cancelAllActions() override;

protected:
    double layOut() override;

private:
    kit::Value m_recommendDic = kit::Value::object();
};

} // namespace zelmora
