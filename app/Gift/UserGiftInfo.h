#pragma once

// One gift received or given, as the my-gifts lists show it: the other member (avatar, sex,
// nickname, uid), who gave it to whom, the gift, when ("MM-dd HH:mm" in the device's time zone)
// and the gift picture's frames once loaded.

#include "Connect/ImageFrames.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

#include <memory>
#include <string>

namespace zelmora {

class Gift;

class UserGiftInfo final : public UserInfo {
public:
    UserGiftInfo();
    static std::shared_ptr<UserGiftInfo> initWithMyGiftDictionary(const kit::Value& item);
    // Seconds since 1970 as text, shown in the device's time zone.
    static std::string exchangeTime(const std::string& seconds);

    std::shared_ptr<Gift> gift;
    ImageList gifFrames;
    uint32_t fromUid = 0;
    uint32_t toUid = 0;
    float gifAnimationTime = 0;
    std::string changeTime;
};

} // namespace zelmora
