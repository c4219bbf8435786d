#pragma once

// The one mail compose screen of the process, as the application delegate prepares it before
// presenting it for an addressee; its screen class implements this beside being a view controller.

#include <cstdint>
#include <memory>

namespace zelmora {

class AppDelegateServices;
class UserInfo;

class MailWriteScreen {
public:
    virtual ~MailWriteScreen() = default;
    // The object that presents the compose screen and takes it down again (not retained).
    virtual void setPresentDelegate(std::weak_ptr<AppDelegateServices> delegate) = 0;
    virtual void setCome_from(uint32_t entrance) = 0;
    // 0 hides the stamp button.
    virtual void setStampType(int32_t stampType) = 0;
    virtual void setUserinfo(std::shared_ptr<UserInfo> addressee) = 0;
    virtual void initSpeech() = 0;
    // Shows the addressee and puts the focus into the text.
    virtual void updateUi() = 0;
};

} // namespace zelmora
