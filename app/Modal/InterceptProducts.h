#pragma once

// The products offered where an action is refused for lack of a stamp or a service, by intercept
// key ("fate", "mail", "wholookme", "gift", ...), and the titles of their groups. The background
// assistant fills them after sign-in and sign-out empties them; the shared state object offers them
// under its own names, and the member model reads them here, below it. Main thread only.

#include "kit/foundation/Value.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class ProductInfo;

class InterceptProducts {
public:
    using ProductList = std::vector<std::shared_ptr<ProductInfo>>;

    static InterceptProducts& shared();

    const std::map<std::string, ProductList>& interceptProDict() const { return m_interceptProDict; }
    void setInterceptProDict(std::map<std::string, ProductList> products) { m_interceptProDict = std::move(products); }
    bool hasInterceptProducts(const std::string& kind) const;
    // Intercept key -> {"stamp": title, "service": title}.
    const kit::Value& interceptTipDict() const { return m_interceptTipDict; }
    void setInterceptTipDict(kit::Value tips) { m_interceptTipDict = std::move(tips); }

    void clear();

private:
    InterceptProducts() = default;

    std::map<std::string, ProductList> m_interceptProDict;
    kit::Value m_interceptTipDict;
};

} // namespace zelmora
