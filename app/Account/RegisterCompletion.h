#pragma once

// Sending a registration and turning the accepted one into a signed-on member, in four stages run
// one after another from the reply callbacks, under the waiting notice shown when it was sent:
//   1. the reply's member id and login token go into the shared state; the credentials are stored
//      for the next launch as the sign-on stores them (SignOnCredentials): the account and plain
//      password in the keychain item "zelmora", or for an open identity the member id and the
//      password digest under service "openId"; AutoLogin YES and zmlogin.dat {rempwd, autologin}
//   2. the picked avatar, if any, is uploaded (catalog 1), its progress on the form's bar
//   3. the member's own profile is queried (catalog 2) and becomes the shared member
//   4. the match-condition editor (setMatchConditionEditorFactory), in its registration mode,
//      becomes the only screen; it announces ZelmoraSignState 1 when the member saves or cancels it
// A refused or failed upload or profile query is not reported: the stages go on without it.
// Neither password is ever logged.

#include "Account/RegisterCompletionHost.h"

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class RegisterForm;

class RegisterCompletion {
public:
    // What the match-condition editor is opened with at the end of a registration.
    struct MatchConditionEditorRequest {
        std::string title;
        std::vector<std::string> profilesArray;
        bool isMatch = false;
        bool isFromRegister = false;
    };
    using MatchConditionEditorFactory =
        std::function<std::shared_ptr<kit::ui::ViewController>(const MatchConditionEditorRequest&)>;
    // The feature that builds the editor installs its factory; none clears it (tests).
    static void setMatchConditionEditorFactory(MatchConditionEditorFactory factory);
    static MatchConditionEditorRequest matchConditionEditorRequest();

    // Both outlive the completion: the screen owns all three.
    RegisterCompletion(RegisterForm& form, RegisterCompletionHost& host);

    // Sends the checked form; `account` is the account field's text (the number for a mobile one).
    void dealRegister2(const std::string& account, const std::string& password, const std::string& nickname);

    // The screen's request callbacks pass every outcome here first; these answer whether it was
    // one of the registration's (and then have removed the action from the queue and handled it).
    bool tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value);
    bool tHttpAsyncActionFailed(uint32_t catalog, const std::string& err);
    void tHttpAsyncActionSent(uint32_t catalog, int32_t bytes, int32_t expectedBytesToSend);

    void registerAcountReturn(const kit::Value& reply);
    void registerAcountFailed(const std::string& err);
    void uploadAvatar();
    void uploadAvatarReturn(const kit::Value& reply);
    void getUserInfo();
    void getUserInfoReturn(const kit::Value& reply);
    void registerUserOK();

private:
    void recordMember(const kit::Value& reply);
    void storeCredentials(const kit::Value& reply);
    void handOver();

    RegisterForm& m_form;
    RegisterCompletionHost& m_host;
};

} // namespace zelmora
