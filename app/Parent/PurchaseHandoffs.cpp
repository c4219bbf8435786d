/*
 * Settles purchase questions from the values passed in and the main bundle's identifier, keeping
 * no state between calls. One part sorts a channel or product into a route, another builds store
 * identifiers by edition, and the last turns a product list into a grouped action sheet. Opening
 * the chosen route is left to the caller.
 */
#include "Parent/PurchaseHandoffs.h"

#include "Common/ZMActionSheet.h"
#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"

#include <algorithm>
#include <array>

namespace zelmora {

namespace {

constexpr std::array<uint32_t, 4> kStoreChannels = { 1, 4, 9999, 25001 };
constexpr uint32_t kFreeEdition = 11;
constexpr uint32_t kPaidEdition = 25;
constexpr int kTwoColumns = 2;
constexpr int kOneColumn = 1;

bool isGiftPack(const std::string& type)
{
    return type == "giftpackn" || type == "giftpackb" || type == "giftpackm";
}

// A group title: none without tips for the key, the empty text without the group's entry.
std::optional<std::string> groupTitle(const kit::Value& tips, const std::string& key, const char* group)
{
    const kit::Value* forKey = kit::findValue(tips, key);
    // An entry that is not an object counts as missing, so it gives no title rather than an empty
    // one.
    if (!forKey || !forKey->is_object())
        return std::nullopt;
    const kit::Value* title = kit::findValue(*forKey, group);
    return title ? getStringValueForKey(*forKey, group, "") : std::string();
}

} // namespace

bool PurchaseHandoffs::isStoreChannel(uint32_t channelID)
{
    return std::find(kStoreChannels.begin(), kStoreChannels.end(), channelID) != kStoreChannels.end();
}

// The order of the tests decides: a gift pack wins whatever its address and flag. Flag 1 with an
// address gives AdPage, but flag 1 without one falls through to BuyCenter, as does flag 3. Flags 0
// and 2 reach Engine even when an address is set.
PurchaseHandoffs::Route PurchaseHandoffs::routeFor(const ProductInfo& product)
{
    if (isGiftPack(product.type))
        return Route::GiftPack;
    if (!product.url.empty() && product.flag == 1)
        return Route::AdPage;
    if (product.flag != 0 && product.flag != 2)
        return Route::BuyCenter;
    return Route::Engine;
}

std::string PurchaseHandoffs::freeEditionBundleId() { return kit::Bundle::main().identifier(); }

// "pro" is joined on without a dot, so "a.b" becomes "a.bpro", and storeProductId() with
// "diamond.30" then gives "a.bpro.diamond.30".
std::string PurchaseHandoffs::paidEditionBundleId() { return kit::Bundle::main().identifier() + "pro"; }

std::optional<std::string> PurchaseHandoffs::storeProductId(uint32_t clientID, const std::string& suffix)
{
    if (clientID == kFreeEdition)
        return freeEditionBundleId() + "." + suffix;
    if (clientID == kPaidEdition)
        return paidEditionBundleId() + "." + suffix;
    return std::nullopt;
}

std::shared_ptr<ZMActionSheet> PurchaseHandoffs::productSheet(const std::vector<std::shared_ptr<ProductInfo>>& products,
    const kit::Value& tips, const std::string& key, bool isMan, std::function<void(const ProductInfo&)> chosen)
{
    std::vector<ProductInfo> stamps;
    std::vector<ProductInfo> services;
    for (const auto& product : products) {
        // Null entries are skipped, and any type other than "stamp" lands among the services. The
        // products are copied, so the sheet does not depend on the caller's list.
        if (product)
            (product->type == "stamp" ? stamps : services).push_back(*product);
    }
    auto sheet = ZMActionSheet::create();
    // A kind without products gets no group; with neither kind the sheet is returned without
    // groups. `chosen` is passed by copy because both groups may need it.
    if (!stamps.empty())
        sheet->addGroupWithTitle(groupTitle(tips, key, "stamp"), kTwoColumns, std::move(stamps), chosen);
    if (!services.empty())
        sheet->addGroupWithTitle(groupTitle(tips, key, "service"), kOneColumn, std::move(services), chosen);
    auto background = kit::ui::Image::imageNamed(isMan ? "sheet-male-bg" : "sheet-female-bg");
    if (background)
        sheet->setBackgroundImage(background->resizableImageWithCapInsets({ 60, 100, 10, 120 }));
    return sheet;
}

} // namespace zelmora
