#pragma once

// Password recovery on the main API host: by mail (`/app.php` action "passwordForget", the mail
// goes to the outbox) and by mobile number: an SMS code (`/mobile/send_phone_code_findpass.php`),
// its check, which earns a one-time permission `hash`, and the new password set with it.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <optional>

namespace devservice {

class RecoveryHandlers {
public:
    static constexpr std::int64_t SMS_CODE_LIFETIME = 600;
    static constexpr std::int64_t PERMISSION_LIFETIME = 1800;

    explicit RecoveryHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);

private:
    void passwordForget(Exchange& exchange);
    void sendPhoneCode(Exchange& exchange);
    void checkMail(Exchange& exchange);
    void sendMail(Exchange& exchange);
    void checkSmsCode(Exchange& exchange);
    void setNewPassword(Exchange& exchange);
    std::optional<Member> memberOfMail(const Exchange& exchange);

    ServiceContext& m_context;
};

} // namespace devservice
