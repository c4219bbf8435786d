#pragma once

// Digests, encodings and ciphers the system sends or keeps, all computed by OpenSSL.
// Byte strings are std::string; hex has two digits per byte in byte order.

#include "kit/foundation/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit::digest {

enum class HexCase { Lower, Upper };

std::string hex(std::string_view bytes, HexCase letterCase = HexCase::Lower);

// Raw digests: 16 bytes for MD5, 20 for SHA-1 and HMAC-SHA1.
std::string md5(std::string_view data);
std::string sha1(std::string_view data);
std::string hmacSha1(std::string_view key, std::string_view data);

std::string md5Hex(std::string_view data, HexCase letterCase = HexCase::Lower);
std::string sha1Hex(std::string_view data, HexCase letterCase = HexCase::Lower);

// Standard alphabet with "=" padding. Decoding accepts only that form (no blanks, no missing padding).
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

// A new random (version 4) UUID in the platform's upper-case 8-4-4-4-12 form.
std::string uuidText();

// AES-128 in ECB mode with PKCS#7 padding; the key must be 16 bytes. Decryption fails on a wrong
// key or damaged data when the padding does not check out.
Result<std::string> aes128EcbEncrypt(std::string_view key16, std::string_view data);
Result<std::string> aes128EcbDecrypt(std::string_view key16, std::string_view data);

} // namespace kit::digest
