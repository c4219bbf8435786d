/*
 * Exercises the microblog host through both of its sign-in schemes and then posts with the tokens
 * gained. The signed scheme runs in three steps: a request token, the member's permission that
 * yields a verifier, and the exchange of both for an access token. The helpers walk these steps so
 * that a test can start at the one it needs. The second scheme gets its token by password or by
 * code and sends it as a plain form field. Replies of the token steps are form text, those of the
 * posting calls JSON.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "kit/services/OAuth1Signature.h"

#include <gtest/gtest.h>

namespace devservice::testing {

namespace {

using kit::services::OAuth1Credentials;
using kit::services::OAuth1Signature;

const std::string kCallback = "http://zelmora.test/share/oauth1";

// Turns a form text into a map for lookup by name. A name that occurs twice keeps its last value,
// and looking up a missing one with [] gives an empty string.
std::map<std::string, std::string> formOf(const std::string& text)
{
    std::map<std::string, std::string> fields;
    for (auto& [name, value] : OAuth1Signature::decodeForm(text))
        fields[name] = value;
    return fields;
}

} // namespace

class Microblog : public DevServiceFixture {
protected:
    // Token and token secret stay empty, as is right for the first step, where no token exists
    // yet. Later steps copy this and fill them in.
    OAuth1Credentials consumer() const
    {
        return { m_service->options().oauth1ConsumerKey, m_service->options().oauth1ConsumerSecret, {}, {} };
    }

    // A POST signed the way the client signs, with `nonce` so that a test can replay it.
    httplib::Result signedPost(const std::string& path, const OAuth1Credentials& credentials,
        const OAuth1Signature::Parameters& extra, const std::string& body = {}, const std::string& signedBody = {},
        const std::string& nonce = "n1")
    {
        // The signature covers the URL, so it is built from the address the service itself
        // reports.
        auto url = kit::Url::parse(m_service->urls().microblog + path).value();
        // The signature is made over signedBody when one is given, yet the request below sends
        // body. Passing two different texts thus imitates a body changed on its way.
        auto protocol = OAuth1Signature::sign("POST", url, OAuth1Signature::decodeForm(signedBody.empty() ? body : signedBody),
            credentials, extra, nonce, m_now->load());
        httplib::Headers headers { { "Authorization", OAuth1Signature::authorizationHeader(protocol) } };
        return client(HostRole::Microblog)->Post(path, headers, body, "application/x-www-form-urlencoded");
    }

    // The request token, allowed by the member, and the verifier the callback receives.
    std::tuple<std::string, std::string, std::string> allowedRequestToken()
    {
        // The nonces of this helper and of accessCredentials() differ from those the tests pick,
        // so the service does not take the calls for replays.
        auto reply = signedPost("/cgi-bin/request_token", consumer(), { { "oauth_callback", kCallback } }, {}, {}, "n-request");
        EXPECT_EQ(reply->status, 200) << reply->body;
        auto fields = formOf(reply->body);
        auto allowed = client(HostRole::Microblog)->Get("/cgi-bin/authorize/allow?oauth_token=" + fields["oauth_token"]);
        auto location = allowed->get_header_value("Location");
        // Searching backwards from position 0 can match just at the start, which makes this a
        // prefix check.
        EXPECT_EQ(location.rfind(kCallback + "?oauth_token=" + fields["oauth_token"] + "&oauth_verifier=", 0), 0u) << location;
        // 15 is the length of "oauth_verifier=". The rest of the address is taken whole, so the
        // verifier has to be its last parameter.
        return { fields["oauth_token"], fields["oauth_token_secret"], location.substr(location.find("oauth_verifier=") + 15) };
    }

    // Trades the allowed request token for an access token. The call is signed with the request
    // token's secret, and the result pairs the consumer's key and secret with the new token.
    OAuth1Credentials accessCredentials()
    {
        auto [token, secret, verifier] = allowedRequestToken();
        auto credentials = consumer();
        credentials.token = token;
        credentials.tokenSecret = secret;
        auto reply = signedPost("/cgi-bin/access_token", credentials, { { "oauth_verifier", verifier } }, {}, {}, "n-access");
        EXPECT_EQ(reply->status, 200) << reply->body;
        auto fields = formOf(reply->body);
        return { consumer().consumerKey, consumer().consumerSecret, fields["oauth_token"], fields["oauth_token_secret"] };
    }
};

TEST_F(Microblog, tokenCallsCheckSignaturesNoncesAndVerifiers)
{
    auto refused = signedPost("/cgi-bin/request_token", { consumer().consumerKey, "wrong secret", {}, {} },
        { { "oauth_callback", kCallback } }, {}, {}, "n0");
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(refused->body, "oauth_problem=signature_invalid");

    auto granted = signedPost("/cgi-bin/request_token", consumer(), { { "oauth_callback", kCallback } });
    ASSERT_EQ(granted->status, 200) << granted->body;
    EXPECT_EQ(formOf(granted->body)["oauth_callback_confirmed"], "true");
    // Same call with the same default nonce "n1". The signature is valid, so the refusal is due to
    // the nonce alone.
    auto replayed = signedPost("/cgi-bin/request_token", consumer(), { { "oauth_callback", kCallback } });
    EXPECT_EQ(replayed->body, "oauth_problem=nonce_used");

    auto [token, secret, verifier] = allowedRequestToken();
    auto page = client(HostRole::Microblog)->Get("/cgi-bin/authorize?oauth_token=" + token);
    EXPECT_NE(page->body.find("/cgi-bin/authorize/allow?oauth_token=" + token), std::string::npos);
    auto withToken = consumer();
    withToken.token = token;
    withToken.tokenSecret = secret;
    // A wrong verifier does not use up the request token: the next call succeeds with the same
    // token and the right verifier.
    EXPECT_EQ(signedPost("/cgi-bin/access_token", withToken, { { "oauth_verifier", "guess" } }, {}, {}, "n2")->body,
        "oauth_problem=verifier_invalid");
    auto access = signedPost("/cgi-bin/access_token", withToken, { { "oauth_verifier", verifier } }, {}, {}, "n3");
    ASSERT_EQ(access->status, 200);
    EXPECT_FALSE(formOf(access->body)["oauth_token_secret"].empty());
    // The request token is spent.
    EXPECT_EQ(signedPost("/cgi-bin/access_token", withToken, { { "oauth_verifier", verifier } }, {}, {}, "n4")->body,
        "oauth_problem=token_rejected");
}

TEST_F(Microblog, postsNeedTheSignedBodyAndAValidAccessToken)
{
    auto credentials = accessCredentials();
    const std::string body = "content=Hello%20there&format=json&clientip=127.0.0.1";
    auto posted = kit::parseJson(signedPost("/api/t/add", credentials, {}, body, {}, "p1")->body).value_or(kit::Value());
    EXPECT_EQ(posted.value("errcode", -1), 0);
    EXPECT_EQ(posted.value("ret", -1), 0);

    // One refused post. An empty signedBody means the body was signed as it is sent.
    struct Case {
        const char* name;
        std::string body;
        std::string signedBody;
        int ret;
    };
    // The first body differs from the signed text by one letter and fails as an authorization
    // error, 3. The second is signed correctly and fails for its content, 1.
    const Case cases[] = {
        { "changed after signing", "content=Hullo&format=json", "content=Hello&format=json", 3 },
        { "empty text", "content=&format=json", {}, 1 },
    };
    // Gives the nonces p10 and p11, clear of p1 above and p9 below, so that no case is refused as
    // a replay.
    int nonce = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = kit::parseJson(signedPost("/api/t/add", credentials, {}, c.body, c.signedBody,
                                        "p" + std::to_string(nonce++))->body).value_or(kit::Value());
        EXPECT_EQ(reply.value("ret", -1), c.ret);
        EXPECT_NE(reply.value("errcode", 0), 0);
    }

    client(HostRole::Microblog)->Get("/_admin/microblog-revoke");
    // The body was accepted above and the nonce is fresh, so the 3 comes from the revocation.
    auto revoked = kit::parseJson(signedPost("/api/t/add", credentials, {}, body, {}, "p9")->body).value_or(kit::Value());
    EXPECT_EQ(revoked.value("ret", -1), 3);
}

TEST_F(Microblog, oauth2PasswordAndCodeGrantsThenPosts)
{
    const auto& options = m_service->options();
    auto microblog = client(HostRole::Microblog);
    // Both grants below start with this client id and secret and differ in what follows.
    auto grant = "client_id=" + options.oauth2AppKey + "&client_secret=" + options.oauth2AppSecret;
    auto refused = microblog->Post("/oauth2/access_token", grant + "&grant_type=password&username=demo%40zelmora.local&password=nope",
        "application/x-www-form-urlencoded");
    EXPECT_EQ(refused->status, 400);
    auto token = kit::parseJson(microblog->Post("/oauth2/access_token",
        grant + "&grant_type=password&username=demo%40zelmora.local&password=demo1234", "application/x-www-form-urlencoded")->body)
                     .value_or(kit::Value());
    ASSERT_TRUE(token.contains("access_token"));
    EXPECT_GT(token.value("expires_in", 0), 0);

    auto signIn = microblog->Post("/oauth2/authorize",
        "client_id=" + options.oauth2AppKey + "&redirect_uri=http%3A%2F%2Fzelmora.test%2Fshare%2Foauth2&userId=demo%40zelmora.local&passwd=demo1234",
        "application/x-www-form-urlencoded");
    auto location = signIn->get_header_value("Location");
    ASSERT_EQ(location.rfind("http://zelmora.test/share/oauth2?code=", 0), 0u) << location;
    // Skips the 5 characters of "code=" and takes the rest, so the code must end the address.
    auto code = location.substr(location.find("code=") + 5);
    auto byCode = kit::parseJson(microblog->Post("/oauth2/access_token", grant + "&grant_type=authorization_code&code=" + code,
        "application/x-www-form-urlencoded")->body).value_or(kit::Value());
    EXPECT_TRUE(byCode.contains("access_token"));

    // No signature is involved here: the access token in the form is the whole proof, and a forged
    // one gets error 21332.
    auto posted = kit::parseJson(microblog->Post("/2/statuses/update",
        "access_token=" + token["access_token"].get<std::string>() + "&status=Hi", "application/x-www-form-urlencoded")->body)
                      .value_or(kit::Value());
    EXPECT_EQ(posted.value("text", ""), "Hi");
    auto stranger = kit::parseJson(microblog->Post("/2/statuses/update", "access_token=forged&status=Hi",
        "application/x-www-form-urlencoded")->body).value_or(kit::Value());
    EXPECT_EQ(stranger.value("error_code", 0), 21332);
}

TEST_F(Microblog, recommendedApplicationsListIncludesTheClientItself)
{
    auto reply = get(HostRole::Api, "/app.php?action=client_req&fun=list&lang=en&clientid=11&channelid=1&deviceinfo=x&ver=1");
    ASSERT_TRUE(reply["info"].is_object());
    // The info object is keyed by client id, and "11" is the clientid sent in the query.
    EXPECT_TRUE(reply["info"].contains("11"));
    EXPECT_GE(reply["info"].size(), 3u);
    auto icon = rawGet(HostRole::Api, "/apps/icon?id=12");
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
}

} // namespace devservice::testing
