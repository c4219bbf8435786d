/*
 * Wraps OpenSSL's one-shot and streaming calls so that callers deal in byte strings. The raw
 * digests feed the hex forms, and both AES directions run through one routine that differs by a
 * flag. Failures are reported in three ways: digests and the UUID come back empty, base64 decoding
 * gives no value, and AES returns an error with a text.
 */
#include "kit/foundation/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>

namespace kit::digest {

namespace {

std::string evpDigest(const EVP_MD* type, std::string_view data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty string, which the hex forms pass on as empty text.
    if (EVP_Digest(data.data(), data.size(), out, &length, type, nullptr) != 1)
        return {};
    return std::string(reinterpret_cast<const char*>(out), length);
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The values are the ones EVP_CipherInit_ex() takes as its direction argument: 1 encrypts, 0
// decrypts.
enum class Direction { Decrypt = 0, Encrypt = 1 };

Result<std::string> aes128Ecb(Direction direction, std::string_view key16, std::string_view data)
{
    if (key16.size() != 16)
        return makeError("AES-128 needs a 16-byte key");
    CipherContext context(EVP_CIPHER_CTX_new());
    auto key = reinterpret_cast<const unsigned char*>(key16.data());
    // ECB uses no initialisation vector, hence the null after the key. Padding is on by default in
    // OpenSSL's cipher contexts.
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, int(direction)) != 1)
        return makeError("cannot set up AES-128");
    // Padding adds 1 to 16 bytes when encrypting: 5 bytes become 16, and 16 become 32. The spare
    // block covers the worst case.
    std::string out(data.size() + 16, '\0');
    auto output = reinterpret_cast<unsigned char*>(out.data());
    int length = 0;
    int tail = 0;
    auto input = reinterpret_cast<const unsigned char*>(data.data());
    // The final step writes the last block behind what the update produced, so it starts at output
    // + length. When decrypting, this is where bad padding is detected.
    if (EVP_CipherUpdate(context.get(), output, &length, input, int(data.size())) != 1
        || EVP_CipherFinal_ex(context.get(), output + length, &tail) != 1)
        return makeError(direction == Direction::Encrypt ? "AES-128 encryption failed" : "AES-128 decryption failed");
    out.resize(size_t(length + tail));
    return out;
}

bool isBase64Digit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

size_t paddingOf(std::string_view text)
{
    size_t padding = 0;
    // Stops at two, the most that valid base64 can have; in "A===" a '=' is then left among the
    // digits and the text is refused.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    return padding;
}

// Run before decoding because EVP_DecodeBlock() itself skips white space around the text, which
// the strict form must refuse.
bool isCanonicalBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return false;
    size_t digits = text.size() - paddingOf(text);
    for (size_t i = 0; i < digits; ++i) {
        if (!isBase64Digit(text[i]))
            return false;
    }
    return true;
}

} // namespace

std::string hex(std::string_view bytes, HexCase letterCase)
{
    const char* digits = letterCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Reading the bytes as unsigned keeps the shift from giving a negative index: 0xAF selects
    // digits 10 and 15, "af".
    for (unsigned char byte : bytes) {
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0f]);
    }
    return out;
}

std::string md5(std::string_view data)
{
    return evpDigest(EVP_md5(), data);
}

std::string sha1(std::string_view data)
{
    return evpDigest(EVP_sha1(), data);
}

std::string hmacSha1(std::string_view key, std::string_view data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    auto input = reinterpret_cast<const unsigned char*>(data.data());
    if (!HMAC(EVP_sha1(), key.data(), int(key.size()), input, data.size(), out, &length))
        return {};
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string md5Hex(std::string_view data, HexCase letterCase)
{
    return hex(md5(data), letterCase);
}

std::string sha1Hex(std::string_view data, HexCase letterCase)
{
    return hex(sha1(data), letterCase);
}

std::string base64Encode(std::string_view bytes)
{
    // Each started group of three bytes becomes four characters, and EVP_EncodeBlock() adds a
    // closing zero, hence the extra byte. Five bytes need 4 * 2 + 1 = 9; the returned length, 8,
    // leaves the zero out.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    out.resize(size_t(length));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    if (!isCanonicalBase64(text))
        return std::nullopt;
    std::string out(text.size() / 4 * 3 + 1, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (length < 0)
        return std::nullopt;
    // "QQ==" decodes to 3 bytes, of which 2 stand for padding, leaving the single byte "A".
    out.resize(size_t(length) - paddingOf(text)); // EVP_DecodeBlock counts the padding as zero bytes.
    return out;
}

std::string uuidText()
{
    unsigned char bytes[16];
    // Without random bytes there is no UUID: the caller gets an empty string.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return {};
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // Version 4: random.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // The RFC 4122 variant.
    std::string digits = hex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes), HexCase::Upper);
    // Byte 6 supplies digits 12 and 13, so the third group starts with 4; byte 8 makes the fourth
    // group start with 8, 9, A or B.
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" + digits.substr(16, 4)
        + "-" + digits.substr(20);
}

Result<std::string> aes128EcbEncrypt(std::string_view key16, std::string_view data)
{
    return aes128Ecb(Direction::Encrypt, key16, data);
}

Result<std::string> aes128EcbDecrypt(std::string_view key16, std::string_view data)
{
    return aes128Ecb(Direction::Decrypt, key16, data);
}

} // namespace kit::digest
