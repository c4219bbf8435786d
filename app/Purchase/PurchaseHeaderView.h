#pragma once

// The header of the buy centre and of a product page: the stamps the member has left (type 0), or
// "your services" with a flag per service, coloured for those held and grey for the others
// (type 1), and under it the day the page's service ends when there is one.

#include "kit/foundation/Value.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace zelmora {

class PurchaseHeaderView final : public kit::ui::View {
public:
    static constexpr int kStampHeader = 0;
    static constexpr int kServiceHeader = 1;

    static std::shared_ptr<PurchaseHeaderView> create(kit::ui::Rect frame, int type, bool addBool);
    // {"stamp": `stamps`, "services": the signed-in member's services}.
    static kit::Value accountDicWithStamps(const std::string& stamps);
    PurchaseHeaderView(kit::ui::Rect frame, int type, bool addBool);

    // {"stamp": the stamps text, "services": the member's service ids}; setting it redraws.
    void setAccountDic(kit::Value accountDic);
    // The stamps text for `num` stamps left, with the member's services.
    void setStampNum(int num);
    void setExpiry_time(std::string expiryTime);
    bool hasService(int serviceId) const;

    void draw(kit::ui::DrawingContext& context) override;

private:
    void drawServiceFlags(kit::ui::DrawingContext& context, double x);

    kit::Value m_accountDic = kit::Value::object();
    int m_type = kStampHeader;
    bool m_addBool = false;
    std::string m_expiryTime;
};

} // namespace zelmora
