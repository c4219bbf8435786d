/*
 * Wraps OpenSSL digests, random numbers and password hashing so that callers deal in text. Binary
 * results leave as hexadecimal, apart from random decimal digits. A stored secret carries its own
 * iteration count and salt: hashSecret() writes them beside the hash, and verifySecret() reads
 * them back, derives the hash again and compares the two. No state is kept between calls.
 */
#include "tools/devservice/Digests.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace devservice {

namespace {

// Applies to new hashes. Verification takes the count from the stored text, so changing this
// leaves existing hashes valid.
constexpr int PBKDF2_ITERATIONS = 20000;
constexpr size_t SALT_BYTES = 16;
// Unlike the salt's length, this one is not read back from the stored text: after a change, older
// hashes would differ in length from the derived one and stop matching.
constexpr size_t HASH_BYTES = 32;

std::string toHex(const unsigned char* data, size_t size)
{
    return kit::digest::hex(std::string_view(reinterpret_cast<const char*>(data), size));
}

// Reads two characters per byte, in either letter case. Empty text succeeds with no bytes. On
// failure `out` may be partly filled, so it must not be used then.
bool fromHex(std::string_view hex, std::vector<unsigned char>& out)
{
    if (hex.size() % 2 != 0)
        return false;
    out.resize(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        // The end check catches a pair with one valid digit: "4g" yields 4 without an error but
        // stops after one character.
        auto [end, error] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, out[i], 16);
        if (error != std::errc() || end != hex.data() + 2 * i + 2)
            return false;
    }
    return true;
}

// The buffer has room for the largest digest OpenSSL offers; `size` tells how much of it was
// filled, 32 bytes for SHA-256, which makes 64 characters.
std::string digestHex(const EVP_MD* md, std::string_view text)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, md, nullptr);
    return toHex(digest.data(), size);
}

std::vector<unsigned char> randomBytes(size_t count)
{
    std::vector<unsigned char> bytes(count);
    // Throws instead of returning, so a caller can't go on with the zero-filled buffer as if it
    // were random.
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("the system's random generator failed");
    return bytes;
}

std::vector<unsigned char> pbkdf2(std::string_view secret, const std::vector<unsigned char>& salt, int iterations)
{
    std::vector<unsigned char> hash(HASH_BYTES);
    PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(), static_cast<int>(salt.size()),
        iterations, EVP_sha256(), static_cast<int>(hash.size()), hash.data());
    return hash;
}

} // namespace

std::string sha256Hex(std::string_view text) { return digestHex(EVP_sha256(), text); }

std::string hmacSha256Hex(std::string_view key, std::string_view text)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac {};
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
        text.size(), mac.data(), &size);
    return toHex(mac.data(), size);
}

std::string randomHex(size_t bytes)
{
    auto random = randomBytes(bytes);
    return toHex(random.data(), random.size());
}

// Draws two bytes per digit because some are rejected: 137 gives '7', while 253 is skipped. For 6
// digits, 12 bytes are drawn and at least 6 must pass; in the rare case that too few do, the
// partial text is dropped and a fresh draw starts.
std::string randomDigits(size_t digits)
{
    std::string text;
    for (unsigned char byte : randomBytes(digits * 2)) {
        if (text.size() == digits)
            break;
        if (byte < 250) // 250 = 25 * 10: rejecting the rest keeps every digit equally likely.
            text += static_cast<char>('0' + byte % 10);
    }
    return text.size() == digits ? text : randomDigits(digits);
}

std::string hashSecret(std::string_view secret)
{
    auto salt = randomBytes(SALT_BYTES);
    auto hash = pbkdf2(secret, salt, PBKDF2_ITERATIONS);
    return "pbkdf2-sha256$" + std::to_string(PBKDF2_ITERATIONS) + "$" + toHex(salt.data(), salt.size()) + "$"
        + toHex(hash.data(), hash.size());
}

bool verifySecret(std::string_view secret, std::string_view stored)
{
    constexpr std::string_view prefix = "pbkdf2-sha256$";
    // substr() shortens its range to the text, so a stored text shorter than the prefix just
    // compares unequal.
    if (stored.substr(0, prefix.size()) != prefix)
        return false;
    stored.remove_prefix(prefix.size());
    auto first = stored.find('$');
    // When the first separator is missing, the search starts at npos and finds nothing, so the one
    // test of `second` covers both separators.
    auto second = stored.find('$', first == std::string_view::npos ? first : first + 1);
    if (second == std::string_view::npos)
        return false;
    int iterations = 0;
    auto [end, error] = std::from_chars(stored.data(), stored.data() + first, iterations);
    std::vector<unsigned char> salt;
    // With "20000$aabb$cc" left after the prefix, `first` is 5 and `second` is 10, so the count is
    // the 5 characters before `first` and the salt is the 4 characters from position 6.
    if (error != std::errc() || end != stored.data() + first || iterations < 1
        || !fromHex(stored.substr(first + 1, second - first - 1), salt))
        return false;
    auto hash = pbkdf2(secret, salt, iterations);
    // The stored hash is compared as text and not decoded, so it has to be lower-case hexadecimal
    // as toHex() writes it; a damaged one simply differs.
    return equalInConstantTime(toHex(hash.data(), hash.size()), stored.substr(second + 1));
}

bool equalInConstantTime(std::string_view a, std::string_view b)
{
    // The lengths must be compared first, since CRYPTO_memcmp reads a.size() bytes from both
    // texts.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace devservice
