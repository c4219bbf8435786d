/*
 * Offers digests, AES and two device lookups as static functions that keep no state of their own.
 * Both cipher directions cut the key the same way and turn a failure into an empty optional.
 */
#include "Connect/ZelmoraEncrypt.h"

#include "Common/ShareData.h"
#include "kit/foundation/Digest.h"

#include <sys/utsname.h>

namespace zelmora {

namespace {

// The key is copied into a zero-filled buffer; only its first 16 bytes take part.
std::string aesKey(std::string_view key)
{
    std::string key16(16, '\0');
    // A 5-byte key leaves 11 zero bytes at the end; of a 20-byte key the last 4 are ignored.
    key.copy(key16.data(), std::min<size_t>(key.size(), key16.size()));
    return key16;
}

std::optional<std::string> valueOrNothing(kit::Result<std::string> result)
{
    // The caller learns only that the cipher failed; the error itself is dropped here.
    if (result.isError())
        return std::nullopt;
    return std::move(result).value();
}

} // namespace

std::string ZelmoraEncrypt::md5(std::string_view text)
{
    // Without a zero byte, find returns npos and substr keeps the whole text.
    return kit::digest::md5Hex(text.substr(0, text.find('\0')), kit::digest::HexCase::Upper);
}

std::string ZelmoraEncrypt::md5Hash(std::string_view bytes)
{
    return kit::digest::md5Hex(bytes, kit::digest::HexCase::Lower);
}

std::string ZelmoraEncrypt::sha1Hash(std::string_view bytes)
{
    return kit::digest::sha1Hex(bytes, kit::digest::HexCase::Lower);
}

std::optional<std::string> ZelmoraEncrypt::hashedISU()
{
    std::string deviceID = ShareData::sharedInstance().deviceID();
    // Without this check a missing id would yield the digest of an empty text, which looks like a
    // real one.
    if (deviceID.empty())
        return std::nullopt;
    return kit::digest::md5Hex(deviceID, kit::digest::HexCase::Upper);
}

std::optional<std::string> ZelmoraEncrypt::AES256EncryptWithKey(std::string_view bytes, std::string_view key)
{
    return valueOrNothing(kit::digest::aes128EcbEncrypt(aesKey(key), bytes));
}

std::optional<std::string> ZelmoraEncrypt::AES256DecryptWithKey(std::string_view bytes, std::string_view key)
{
    return valueOrNothing(kit::digest::aes128EcbDecrypt(aesKey(key), bytes));
}

std::string ZelmoraEncrypt::currentMachine()
{
    utsname system {};
    // A failed call gives an empty name.
    if (uname(&system) != 0)
        return {};
    return system.machine;
}

} // namespace zelmora
