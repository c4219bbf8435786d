#pragma once

// What members change in their own profile (main API host): the profile update
// (`/uic/infoupdate.php`, multipart: uid, token, clientid and `userinfo`, a JSON object of field
// code -> text, used by the field-group, status and self-introduction editors) and the match
// conditions (`/reg/register_match.php`, one parameter per condition). Both keep the values in the
// member's edited fields (MemberStore), which every later profile answer shows.
//
// Only the codes a member may edit are taken: places, the described properties, the match
// conditions, the status and the self-introduction; the account, sex, nickname, birthday, avatar
// and services stay the service's.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <string_view>

namespace devservice {

class OwnProfileHandlers {
public:
    static constexpr int NOT_AN_OBJECT = -2;
    static constexpr int NOT_EDITABLE = -3;
    static constexpr int NOT_STORED = -4;

    explicit OwnProfileHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);

    static bool isEditable(std::string_view code);

private:
    void updateUserInfo(Exchange& exchange);
    void updateMatch(Exchange& exchange);

    ServiceContext& m_context;
};

} // namespace devservice
