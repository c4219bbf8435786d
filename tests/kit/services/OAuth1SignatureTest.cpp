/*
 * Checks OAuth 1.0 request signing against published examples and then through the full path. A
 * request is first reduced to a base string, which is hashed with the two secrets; the signature
 * joins the protocol parameters, and these are written out as the Authorization header. Escaping
 * must match byte for byte at each step, since a single difference changes the signature.
 */
#include "kit/services/OAuth1Signature.h"

#include <gtest/gtest.h>

using kit::services::OAuth1Signature;

// The worked example of RFC 5849, section 3.4.1.1: query, form body and header parameters,
// with repeated names, escapes and empty values, sorted and encoded twice.
TEST(OAuth1Signature, baseStringOfTheRfcExample)
{
    // Query values are decoded and encoded anew: b5 is "=%3D", encoded as %3D%253D and, once more
    // within the base string, as %253D%25253D. The default port 80 is dropped and the host is put
    // in lower case.
    auto url = kit::Url::parse("http://EXAMPLE.COM:80/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b").value();
    // Form decoding turns the plus into a space, so a3 ends up as 2%2520q, and a name without an
    // equals sign gets an empty value.
    OAuth1Signature::Parameters parameters = OAuth1Signature::decodeForm("c2&a3=2+q");
    // The last two, oauth_signature and realm, must not appear in the base string.
    parameters.insert(parameters.end(), { { "oauth_consumer_key", "9dagj38o78pch4q4" }, { "oauth_token", "kkg2d1bg8f75shh5" },
                                            { "oauth_signature_method", "HMAC-SHA1" }, { "oauth_timestamp", "137131201" },
                                            { "oauth_nonce", "7d8f3e4a" }, { "oauth_signature", "ignored" }, { "realm", "Example" } });
    EXPECT_EQ(OAuth1Signature::baseString("post", url, parameters),
        "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D"
        "%26c2%3D%26oauth_consumer_key%3D9dagj38o78pch4q4%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-SHA1"
        "%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");
}

// RFC 5849, section 1.2: the photo request signed with the token's secret.
TEST(OAuth1Signature, hmacSha1OfTheRfcPhotoRequest)
{
    auto url = kit::Url::parse("http://photos.example.net/photos?file=vacation.jpg&size=original").value();
    OAuth1Signature::Parameters protocol = { { "oauth_consumer_key", "dpx95u4j0o4d8s18" }, { "oauth_token", "nnpp935s01sl7vtp" },
        { "oauth_signature_method", "HMAC-SHA1" }, { "oauth_timestamp", "137131202" }, { "oauth_nonce", "chapoH" } };
    auto base = OAuth1Signature::baseString("GET", url, protocol);
    // The key is built from the consumer secret and the token secret, in that order; swapping them
    // gives another signature.
    EXPECT_EQ(OAuth1Signature::hmacSha1(base, "kd94hf93k423kf44", "pfsferu6ol9j7j98"), "MdpQcU8iPSUjWoN/UDMsK2sui9I=");
}

TEST(OAuth1Signature, signedParametersGoIntoTheHeaderEncoded)
{
    auto url = kit::Url::parse("http://127.0.0.1:18087/cgi-bin/request_token").value();
    // Nonce and time are passed in, so the result is repeatable.
    auto protocol = OAuth1Signature::sign("POST", url, {}, { "key", "secret", {}, {} },
        { { "oauth_callback", "http://zelmora.test/cb?a=1" } }, "abc", 1700000000);
    ASSERT_EQ(protocol.back().first, "oauth_signature");
    auto header = OAuth1Signature::authorizationHeader(protocol);
    // rfind() with position 0 only matches at the start, so this also fixes the order of the first
    // two parameters.
    EXPECT_EQ(header.rfind("OAuth oauth_consumer_key=\"key\", oauth_nonce=\"abc\"", 0), 0u) << header;
    EXPECT_NE(header.find("oauth_callback=\"http%3A%2F%2Fzelmora.test%2Fcb%3Fa%3D1\""), std::string::npos);
    EXPECT_EQ(header.find("oauth_token="), std::string::npos); // No token before the request token.
    // The same request under another consumer secret signs differently.
    auto other = OAuth1Signature::sign("POST", url, {}, { "key", "secret2", {}, {} },
        { { "oauth_callback", "http://zelmora.test/cb?a=1" } }, "abc", 1700000000);
    EXPECT_NE(other.back().second, protocol.back().second);
}
