#pragma once

// A purchase engine that has finished: screens read its tag (which offer it was bought from) and
// receiver when it reports a purchase to them.

#include "Handoff/PurchaseEngine.h"
#include "Modal/ProductInfo.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelmora::testing {

class FakePurchaseEngine final : public PurchaseEngine {
public:
    explicit FakePurchaseEngine(int tag, uint32_t toUid = 0)
        : m_tag(tag)
        , m_toUid(toUid)
    {
    }
    std::shared_ptr<kit::ui::View> purchaseView() override { return nullptr; }
    int purchaseingTag() const override { return m_tag; }
    uint32_t toUid() const override { return m_toUid; }
    void purchaseFailed(const std::string&) override { }

private:
    int m_tag;
    uint32_t m_toUid;
};

inline std::shared_ptr<ProductInfo> productOfType(const char* type)
{
    auto product = std::make_shared<ProductInfo>();
    product->type = type;
    return product;
}

} // namespace zelmora::testing
