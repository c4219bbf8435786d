/*
 * Writes a receipt as JSON with a keyed seal, and reads one back only when the seal matches.
 * encode() and verify() share seal(), so they agree only with the same key and the same sealed
 * text. verify() computes the seal from the fields it has read, not from the raw bytes, so spacing
 * and key order in the JSON do not matter.
 */
#include "kit/services/StoreReceipt.h"

#include "kit/foundation/Digest.h"
#include "kit/foundation/Value.h"

namespace kit::services {

namespace {

// The order and the separators are part of the format: changing them, or adding a field, makes
// receipts already issued fail verification. Product "p" bought twice in "app" starts
// "app\np\n2\n".
std::string sealedText(const StoreReceipt& receipt)
{
    return receipt.bundleId + "\n" + receipt.productId + "\n" + std::to_string(receipt.quantity) + "\n"
        + receipt.transactionId + "\n" + std::to_string(receipt.purchaseDateMs);
}

std::string seal(const StoreReceipt& receipt, std::string_view signingKey)
{
    return digest::hex(digest::hmacSha1(signingKey, sealedText(receipt)));
}

// Compares without stopping at the first difference, so timing tells nothing about the seal.
bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of each pair of characters: 'a' against 'c' leaves 2, and no
    // later pair can clear it.
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

std::string StoreReceipt::encode(std::string_view signingKey) const
{
    Value receipt = { { "bundle-id", bundleId }, { "product-id", productId }, { "quantity", quantity },
        { "transaction-id", transactionId }, { "purchase-date-ms", purchaseDateMs },
        { "signature", seal(*this, signingKey) } };
    return receipt.dump();
}

Result<StoreReceipt> StoreReceipt::verify(std::string_view bytes, std::string_view signingKey)
{
    auto parsed = parseJson(bytes);
    if (!parsed || !parsed->is_object())
        return makeError("the receipt is no receipt");
    const Value* quantity = findValue(*parsed, "quantity");
    const Value* date = findValue(*parsed, "purchase-date-ms");
    if (!quantity || !quantity->is_number() || !date || !date->is_number())
        return makeError("the receipt lacks a field");
    StoreReceipt receipt;
    // at() throws for a missing key and get() for a value that is not text; the catch below turns
    // both into an error result.
    try {
        receipt.bundleId = parsed->at("bundle-id").get<std::string>();
        receipt.productId = parsed->at("product-id").get<std::string>();
        receipt.quantity = intValue(*quantity).value_or(0); // Saturating: the seal covers the numbers as read.
        receipt.transactionId = parsed->at("transaction-id").get<std::string>();
        receipt.purchaseDateMs = longLongValue(*date).value_or(0);
        if (!sameText(seal(receipt, signingKey), parsed->at("signature").get<std::string>()))
            return makeError("the receipt's seal does not hold");
    } catch (const Value::exception&) {
        return makeError("the receipt lacks a field");
    }
    return receipt;
}

} // namespace kit::services
