#pragma once

// The screen that owns a list of activity items: it remembers whose location changes were already
// shown since its last reload, starts the mail check of a birthday item, and carries the pushes and
// presentations of the item views.

#include <memory>
#include <string>

namespace kit::ui {
class ViewController;
}

namespace zelmora {

class FocusInfo;

class FocusInfoContainer {
public:
    virtual ~FocusInfoContainer() = default;
    // YES when a location change of this member (uid as decimal text) was already seen since the
    // last reload; otherwise remembers the member and answers NO.
    virtual bool isMutableDistanceByUid(const std::string& uid) = 0;
    virtual void setWhriteToUser(std::shared_ptr<FocusInfo> user) = 0;
    virtual void getSendMailPermissions() = 0;
    // The screen itself, for pushes onto its navigation and modal presentations.
    virtual std::shared_ptr<kit::ui::ViewController> containerScreen() = 0;
};

} // namespace zelmora
