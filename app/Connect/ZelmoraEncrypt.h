#pragma once

// The digests the system sends (passwords, web-page credentials, request tokens, cached file
// names), the install report's device-id digest, two AES operations and the hardware model name.

#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

class ZelmoraEncrypt {
public:
    // MD5 of the text's UTF-8 bytes up to the first zero byte, 32 upper-case hex digits.
    static std::string md5(std::string_view text);
    // MD5 of the bytes, 32 lower-case hex digits.
    static std::string md5Hash(std::string_view bytes);
    // SHA-1 of the bytes, 40 lower-case hex digits.
    static std::string sha1Hash(std::string_view bytes);
    // MD5 of the shared state's device id, upper-case hex; nothing when there is no device id.
    static std::optional<std::string> hashedISU();

    // AES-128 in ECB mode with PKCS#7 padding, keyed by the first 16 bytes of the key text's UTF-8
    // bytes (zero-filled when shorter); nothing when the cipher fails.
    static std::optional<std::string> AES256EncryptWithKey(std::string_view bytes, std::string_view key);
    static std::optional<std::string> AES256DecryptWithKey(std::string_view bytes, std::string_view key);

    // The hardware model name of the machine ("x86_64", "aarch64").
    static std::string currentMachine();
};

} // namespace zelmora
