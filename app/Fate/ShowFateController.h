#pragma once

// The found-fate page: the member the daily search found, the moment of the fate and where the
// service found the member (a followed member, the mail, or the search), with keep and give up.

#include "Fate/FatePageController.h"

#include <memory>
#include <string>

namespace zelmora {

class ShowFateController final : public FatePageController {
public:
    static std::shared_ptr<ShowFateController> create();
    ShowFateController();

    // Also takes the fate moment ("pal_time") and the source ("datasrc").
    void setUserWithDic(const kit::Value& reply) override;

    // 0 search, 1 a followed member, 2 the mail.
    static int findTypeOf(const std::string& datasrc);
    // The source hint's text key: by kind, ending in "f" for a male member and "m" otherwise.
    static std::string hintKey(int findType, bool memberIsMan);

protected:
    double layOut() override;

private:
    int m_kfindType = 0;
};

} // namespace zelmora
