/*
 * Tests the digests, the device id hash, the AES helpers and the machine name of ZelmoraEncrypt.
 * The digests are compared with fixed values, while encryption is checked by a round trip and by
 * how it treats keys of different lengths. Only the device id test needs the ShareData fixture, as
 * hashedISU() takes its input from there.
 */
#include "tests/Common/ShareDataFixture.h"

#include "Connect/ZelmoraEncrypt.h"

using namespace zelmora;

TEST(ZelmoraEncrypt, digestsInBothCases)
{
    struct Case {
        std::string text;
        const char* md5Upper;
        const char* sha1Lower;
    };
    const Case cases[] = {
        { "", "D41D8CD98F00B204E9800998ECF8427E", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { "abc", "900150983CD24FB0D6963F7D28E17F72", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { "密码", "A8105204604A0B11E916F3879AAE3B0B", "c839a8ff17885af0b098662ccc3ac5e3111b3b3b" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZelmoraEncrypt::md5(c.text), c.md5Upper);
        std::string lower = c.md5Upper;
        // The inner cast matters: std::tolower is undefined for negative values, which a plain
        // char may hold.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(ZelmoraEncrypt::md5Hash(c.text), lower);
        EXPECT_EQ(ZelmoraEncrypt::sha1Hash(c.text), c.sha1Lower);
    }
    // The text digest stops at a zero byte; the bytes digest does not.
    EXPECT_EQ(ZelmoraEncrypt::md5(std::string("abc\0def", 7)), cases[1].md5Upper);
    EXPECT_NE(ZelmoraEncrypt::md5Hash(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
}

using DeviceDigest = zelmora::testing::ShareDataFixture;

TEST_F(DeviceDigest, hashedIsuIsTheUpperCaseMd5OfTheDeviceIdOrNothing)
{
    shareData().setDeviceID("");
    EXPECT_FALSE(ZelmoraEncrypt::hashedISU().has_value());
    shareData().setDeviceID("abc");
    EXPECT_EQ(ZelmoraEncrypt::hashedISU(), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(ZelmoraEncrypt, aesUsesTheFirstSixteenBytesOfTheKeyText)
{
    // This is 24 bytes long, one and a half blocks, so the sealed text fills two blocks of 16.
    std::string plain = "sixteen bytes!!!and more";
    auto sealed = ZelmoraEncrypt::AES256EncryptWithKey(plain, "0123456789abcdefIGNORED");
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(sealed->size(), 32u); // PKCS#7 pads to the next block.
    EXPECT_EQ(ZelmoraEncrypt::AES256DecryptWithKey(*sealed, "0123456789abcdef"), plain);
    // A key shorter than sixteen bytes is filled up with zero bytes, so both calls use the same
    // key.
    EXPECT_EQ(ZelmoraEncrypt::AES256EncryptWithKey(plain, "short"),
        ZelmoraEncrypt::AES256EncryptWithKey(plain, std::string("short\0\0\0\0\0\0\0\0\0\0\0", 16)));
    // The text has 25 bytes, which cannot be whole blocks, so the result is empty instead of
    // garbage.
    EXPECT_FALSE(ZelmoraEncrypt::AES256DecryptWithKey("not a multiple of sixteen", "0123456789abcdef").has_value());
}

TEST(ZelmoraEncrypt, machineNameIsTheHardwareModel)
{
    EXPECT_FALSE(ZelmoraEncrypt::currentMachine().empty());
}
