#pragma once

// Registration on the main API host: the SMS code for a mobile number (`/reg/send_phone_code.php`,
// the code goes to the outbox) and the registration itself (`/reg/register_basic.php`, a multipart
// form) by e-mail address, by mobile number with that code, or for an open identity.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <optional>

namespace devservice {

class RegistrationHandlers {
public:
    // `retcode` values of a refused registration.
    static constexpr int INVALID_FIELDS = -1;
    static constexpr int ACCOUNT_TAKEN = -2;
    static constexpr int WRONG_SMS_CODE = -3;
    static constexpr int WRONG_TOKEN = -4;
    static constexpr int WRONG_IDENTITY = -5;
    // `retcode` values of a refused SMS code request.
    static constexpr int INVALID_NUMBER = -2;
    static constexpr int NUMBER_TAKEN = -3;
    static constexpr std::int64_t SMS_CODE_LIFETIME = 600;

    explicit RegistrationHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);

private:
    void sendPhoneCode(Exchange& exchange);
    void registerBasic(Exchange& exchange);
    int checkRegistrationToken(const Exchange& exchange) const;
    int readAccount(const Exchange& exchange, Member& member) const;
    int checkCredentials(const Exchange& exchange, const Member& member) const;
    void completeRegistration(Exchange& exchange, const Member& member);
    void refuse(Exchange& exchange, int retcode, std::string_view message);

    ServiceContext& m_context;
};

} // namespace devservice
