/*
 * Checks hashes, HMAC, Base64, AES-128 in ECB mode and UUID text. The hash and cipher tests
 * compare with known vectors kept as hex, which fromHex() turns into raw bytes where the call
 * works on those. Decoding and decryption are run both on what the encoder produced and on damaged
 * input, where they must report failure instead of returning bytes.
 */
#include "kit/foundation/Digest.h"

#include <gtest/gtest.h>

#include <regex>

namespace digest = kit::digest;
using digest::HexCase;

namespace {

// Reads two digits at a time; a lone last digit is ignored, and std::stoi throws on a pair that
// does not start as a number.
std::string fromHex(std::string_view hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::string upper(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST(Digest, md5AndSha1MatchKnownVectorsInBothCases)
{
    struct Case {
        std::string data;
        const char* md5;
        const char* sha1;
    };
    // The last row gives its length, as a plain literal would end at the zero byte and hash only
    // "a".
    const Case cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
            "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12" },
        { std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b", "4a3dec2d1f8245280855c42db0ee4239f917fdb8" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(digest::md5Hex(c.data), c.md5);
        EXPECT_EQ(digest::md5Hex(c.data, HexCase::Upper), upper(c.md5));
        EXPECT_EQ(digest::sha1Hex(c.data), c.sha1);
        EXPECT_EQ(digest::sha1Hex(c.data, HexCase::Upper), upper(c.sha1));
        EXPECT_EQ(digest::md5(c.data), fromHex(c.md5));
        EXPECT_EQ(digest::sha1(c.data), fromHex(c.sha1));
    }
}

TEST(Digest, hmacSha1MatchesKnownVectors)
{
    struct Case {
        std::string key;
        std::string data;
        const char* mac;
    };
    // The 80-byte key is longer than SHA-1's 64-byte block, so HMAC hashes it to 20 bytes before
    // use. The shorter keys are padded with zeros instead.
    const Case cases[] = {
        { std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00" },
        { "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79" },
        { std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
            "aa4ae5e15272d00e95705637ce8a3b55ed402112" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac);
        EXPECT_EQ(digest::hex(digest::hmacSha1(c.key, c.data)), c.mac);
    }
}

TEST(Digest, base64EncodesAndDecodesOnlyTheCanonicalForm)
{
    const std::pair<const char*, const char*> vectors[] = {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" },
    };
    for (auto [plain, encoded] : vectors) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(digest::base64Encode(plain), encoded);
        EXPECT_EQ(digest::base64Decode(encoded), plain);
    }
    std::string everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.push_back(static_cast<char>(i));
    // 256 bytes leave one over after 85 groups of three, so this also goes through the "=="
    // ending: 86 * 4 = 344 characters.
    EXPECT_EQ(digest::base64Decode(digest::base64Encode(everyByte)), everyByte);

    // Wrong lengths, a foreign character, too much padding, padding in the middle, and white space
    // at either end: none of it is skipped or repaired.
    for (const char* bad : { "Zg=", "Zg", "Zm9v!A==", "Z===", "Zg==Zg==", " Zg==", "Zg==\n", "====" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(digest::base64Decode(bad));
    }
}

TEST(Digest, aes128EcbMatchesTheStandardVectorAndPadsWithPkcs7)
{
    std::string key = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    std::string block = fromHex("6bc1bee22e409f96e93d7e117393172a");
    auto sealed = digest::aes128EcbEncrypt(key, block);
    ASSERT_FALSE(sealed.isError());
    ASSERT_EQ(sealed.value().size(), 32u); // A whole block of padding follows a full block.
    // ECB encrypts each block by itself, so the padding block that follows cannot change the first
    // 16 bytes.
    EXPECT_EQ(digest::hex(sealed.value().substr(0, 16)), "3ad77bb40d7a3660a89ecaf32466ef97");
    EXPECT_EQ(digest::aes128EcbDecrypt(key, sealed.value()).valueOr("<failed>"), block);

    for (std::string plain : { std::string(), std::string("short"), std::string(31, 'z') }) {
        // A failed encryption becomes an empty text, which the size check below catches, as
        // padding makes even an empty plain text 16 bytes long.
        auto cipher = digest::aes128EcbEncrypt(key, plain).valueOr("");
        // Padding adds 1 to 16 bytes: lengths 0 and 5 give 16, and 31 gives 32.
        EXPECT_EQ(cipher.size(), (plain.size() / 16 + 1) * 16);
        EXPECT_EQ(digest::aes128EcbDecrypt(key, cipher).valueOr("<failed>"), plain);
    }
}

TEST(Digest, aes128EcbRejectsBadKeysAndDamagedData)
{
    std::string key(16, 'k');
    // 15 bytes, so the cipher is one block with a single byte of padding.
    std::string cipher = digest::aes128EcbEncrypt(key, "member password").valueOr("");
    EXPECT_TRUE(digest::aes128EcbEncrypt("short key", "x").isError());
    EXPECT_TRUE(digest::aes128EcbDecrypt(std::string(17, 'k'), cipher).isError());
    EXPECT_TRUE(digest::aes128EcbDecrypt(key, cipher.substr(0, 15)).isError()); // Not whole blocks.
    // A wrong key shows only through bad padding, and roughly one key in 256 yields padding that
    // looks right. Another key or text here could therefore decrypt without an error.
    EXPECT_TRUE(digest::aes128EcbDecrypt(std::string(16, 'w'), cipher).isError()); // Padding does not check out.
}

TEST(Digest, uuidTextIsUpperCaseVersionFourAndNew)
{
    // The 4 is the version, and the first digit of the fourth group is 8, 9, A or B because its
    // top two bits are the fixed variant.
    std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::string first = digest::uuidText();
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_NE(digest::uuidText(), first);
}
