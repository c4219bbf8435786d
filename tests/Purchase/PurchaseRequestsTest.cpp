#include "Purchase/PurchaseRequests.h"

#include "Modal/ProductInfo.h"

#include <gtest/gtest.h>

namespace zelmora {

// The engine's pre-order, gift order and receipt check name the client 11 whatever edition the
// device record is of; only the channel is the device's.
TEST(PurchaseRequestsTest, ordersAndChecksNameClientElevenOnAnyEdition)
{
    PurchaseRequester requester;
    requester.uid = 4242;
    requester.token = "t1";
    requester.clientID = 31;
    requester.channelID = 7;
    ProductInfo product;
    const auto preOrder = PurchaseRequests::getValideCode(requester, "stamp.10", product).parameters.value_or("");
    const auto giftOrder = PurchaseRequests::buyGift(requester, product, 99).parameters.value_or("");
    const auto check =
        PurchaseRequests::startCheckBuy(requester, 4242, "r", "stamp.10", "v1", "st1", 1).parameters.value_or("");
    for (const auto& parameters : { preOrder, giftOrder, check }) {
        SCOPED_TRACE(parameters);
        EXPECT_NE(parameters.find("&clientid=11&"), std::string::npos);
        EXPECT_EQ(parameters.find("clientid=31"), std::string::npos);
    }
    EXPECT_NE(preOrder.find("&channelid=7&"), std::string::npos);
    EXPECT_NE(giftOrder.find("&channelid=7&"), std::string::npos);
}

} // namespace zelmora
