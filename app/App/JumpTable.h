#pragma once

// The jump codes: every screen that a push, an opened URL, an advertisement, a web page or another
// screen may ask for is addressed by a small number with at most one text parameter. The table
// turns a code and its parameter into what the application delegate does: dismiss the modal
// carrier, switch tabs, switch inside the messages tab, show the welcome page, or build one screen
// and present it. The same numbers are the screens' own screen codes.
//
// Parameters come from outside the application (pushes, opened URLs, web pages): a member or
// product id must be a positive number, and a web page address is opened only when it lies on
// one of the service's own hosts.

#include "Connect/ServiceHosts.h"
#include "Handoff/ScreenRequest.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zelmora {

// What the table reads besides the code and its parameter.
struct JumpContext {
    uint32_t channelID = 1;
    uint32_t clientID = 11;
    uint32_t uid = 0;
    std::string sex;
    std::string appVer;
    std::string appLang;
    ServiceHosts hosts;

    // The signed-in member, the device record and the hosts in force.
    static JumpContext current();
};

struct JumpAction {
    enum class Kind { Nothing, Dismiss, Tab, MessageCenter, Welcome, Present };
    Kind kind = Kind::Nothing;
    int tabIndex = -1;          // Tab: the tab to select.
    unsigned messageCode = 0;   // MessageCenter: the code for `gotoMsgCenterWithAdIndex:`.
    ScreenRequest screen;       // Present: the screen to build.

    static JumpAction nothing() { return {}; }
    static JumpAction dismiss() { return make(Kind::Dismiss); }
    static JumpAction tab(int index);
    static JumpAction messageCenter(unsigned code);
    static JumpAction welcome() { return make(Kind::Welcome); }
    static JumpAction present(ScreenRequest request);

    bool operator==(const JumpAction&) const = default;

private:
    static JumpAction make(Kind kind)
    {
        JumpAction action;
        action.kind = kind;
        return action;
    }
};

class JumpTable {
public:
    static constexpr unsigned kMailTabIndex = 1;
    static constexpr unsigned kSquareTabIndex = 3;
    static constexpr unsigned kLastTabIndex = 4;

    // A code below 0 dismisses the jump's screen.
    static JumpAction actionForCode(int code, const std::optional<std::string>& parameter, const JumpContext& context);

    // Tab index to jump code: only the square differs (tab 3 is code 5); above 4 gives 0.
    static unsigned tranlateTabbarIndexToAdIndex(unsigned index);
    // 5 and 7 give 3; everything else is returned unchanged.
    static unsigned tranlateAdIndexToTabbarIndexOrOtherIndex(unsigned index);

    // The address of the activity page (code 409).
    static std::string activityPageAddress(const JumpContext& context);
};

} // namespace zelmora
