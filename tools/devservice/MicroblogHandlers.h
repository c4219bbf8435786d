#pragma once

// The two outside microblog services, played on their own host.
//
// OAuth 1.0 (every call signed with HMAC-SHA1 and checked as RFC 5849 defines it):
//   POST /cgi-bin/request_token        with oauth_callback: "oauth_token=..&oauth_token_secret=..&oauth_callback_confirmed=true"
//   GET  /cgi-bin/authorize            oauth_token: the page asking the member to allow the application
//   GET  /cgi-bin/authorize/allow      oauth_token: redirects to the callback with oauth_token and oauth_verifier
//   POST /cgi-bin/access_token         with the request token and oauth_verifier: "oauth_token=..&oauth_token_secret=.."
//   POST /api/t/add                    content, format, clientip: {"ret":0,"errcode":0,"msg":"ok","data":{"id":..}}
//   POST /api/t/add_pic                the same as multipart with the picture "pic"
// A post whose signature or access token does not hold answers "ret" 3; an empty text "ret" 1.
// /_admin/microblog-revoke (no fields) makes every access token void.
//
// OAuth 2.0:
//   GET  /oauth2/authorize             client_id, redirect_uri: the sign-in page; POST with userId and
//                                      passwd redirects to redirect_uri?code=..
//   POST /oauth2/access_token          client_id, client_secret and grant_type authorization_code
//                                      (code, redirect_uri) or password (username, password):
//                                      {"access_token","expires_in","uid"}, else {"error","error_code"}
//   POST /2/statuses/update            access_token, status: {"id","text"}; a bad token error_code 21332
//   POST /2/statuses/upload            the same as multipart with the picture "pic"
// The microblog account of both is the demo account and password of the service.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/OAuth1Verifier.h"
#include "tools/devservice/ServiceContext.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace devservice {

class MicroblogHandlers {
public:
    explicit MicroblogHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& microblog);

private:
    struct RequestToken {
        std::string secret;
        std::string callback;
        std::string verifier; // Set once the member allowed the application.
    };

    void requestToken(Exchange& exchange);
    void authorizePage(Exchange& exchange);
    void allow(Exchange& exchange);
    void accessToken(Exchange& exchange);
    void post(Exchange& exchange, bool withPicture);
    void revoke(Exchange& exchange);

    void oauth2AuthorizePage(Exchange& exchange);
    void oauth2Token(Exchange& exchange);
    void oauth2Post(Exchange& exchange, bool withPicture);
    bool isDemoAccount(const std::string& user, const std::string& password) const;
    kit::Value newOAuth2Token();

    ServiceContext& m_context;
    OAuth1Verifier m_verifier;
    std::mutex m_mutex;
    std::map<std::string, RequestToken> m_requestTokens;
    std::map<std::string, std::string> m_accessTokens; // Token -> secret.
    std::set<std::string> m_codes;
    std::set<std::string> m_oauth2Tokens;
    long long m_nextPostId = 1000001;
};

} // namespace devservice
