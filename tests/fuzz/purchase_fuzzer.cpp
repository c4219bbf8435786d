// The buy centre and purchases: every reply of the purchase engine, the store observer's receipt
// check, the buy centre and the account pages read from JSON text, then the groups and products of
// the buy centre and the marked-up lines of the account centre.

#include "Purchase/AccountMarkup.h"
#include "Purchase/PurchaseAccountRequests.h"
#include "Purchase/PurchaseInfo.h"
#include "Purchase/PurchaseRequests.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void readEngineReplies(const kit::Value& reply)
{
    (void)zelmora::PreOrderReply::from(reply);
    (void)zelmora::GiftOrderReply::from(reply);
    (void)zelmora::ReceiptCheckReply::from(reply);
    (void)zelmora::StampNumReply::from(reply);
    (void)zelmora::ServicesReply::from(reply);
}

void readBuyCentre(const kit::Value& reply)
{
    (void)zelmora::PurchaseInfo::listFromArray(zelmora::GroupListReply::from(reply).groups);
}

void readAccountPages(const kit::Value& reply)
{
    for (const auto& section : zelmora::AccountDataReply::from(reply).sections) {
        for (const auto& row : section.list)
            (void)zelmora::AccountMarkup::parse(row->text);
    }
    for (const auto& service : zelmora::MyAccountReply::from(reply).services)
        (void)service.expiryAndBalanceLine();
    (void)zelmora::ReadMailStampReply::from(reply);
    (void)zelmora::StampCountsReply::from(reply);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto value = kit::parseJson(fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    readEngineReplies(*value);
    readBuyCentre(*value);
    readAccountPages(*value);
    return 0;
}
