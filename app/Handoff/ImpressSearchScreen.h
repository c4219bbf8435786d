#pragma once

// The members carrying one impression tag ("ImpressSearchViewController"), as the first-impression
// page opens it: made through the screen registry, told the tag before its view loads, then
// pushed. The search feature implements this beside being a view controller.

#include "kit/foundation/ValueFwd.h"

#include <string>

namespace zelmora {

class ImpressSearchScreen {
public:
    virtual ~ImpressSearchScreen() = default;
    // The application language, sent as "lang".
    virtual void setStrLanguage(std::string strLanguage) = 0;
    // Every tag of the page, so that rows can name the members' tags.
    virtual void setImpressAry(kit::Value impressAry) = 0;
    // The tag's "id" and its words, shown as the title.
    virtual void setImpressId(int impressId) = 0;
    virtual void setTitleStr(std::string titleStr) = 0;
};

} // namespace zelmora
