#pragma once

// The relation lists as the running program opens them: a signed-in member (uid 4242, token "t1")
// on a scripted network, the lists registered as at start-up, the profile, chat and mail pages
// stood in by recording screens, and an application frame that records sign-in detours.

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/InterceptProducts.h"
#include "Modal/UserInfo.h"
#include "Relations/RelationScreens.h"
#include "tests/Parent/FakePurchaseEngine.h"
#include "tests/Parent/SignedInScreensTest.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlEscaping.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

// A page a list opens: what it was asked for.
class OpenedScreen : public kit::ui::ViewController {
public:
    explicit OpenedScreen(ScreenRequest asked)
        : request(std::move(asked))
    {
    }
    ScreenRequest request;
};

class RelationScreensTest : public SignedInScreensTest {
protected:
    RelationScreensTest()
    {
        registerRelationScreens(ScreenRegistry::shared());
        standIn({ "UserInfoViewController", "ChatViewController", "FocusMailReadController" }, opened);
    }

    static std::string placeholderText(const EmptyContentView& placeholder)
    {
        return placeholder.isHidden() ? "(hidden)" : placeholder.text()->text();
    }

    static std::vector<uint32_t> uidsOf(const std::vector<std::shared_ptr<UserInfo>>& members)
    {
        std::vector<uint32_t> uids;
        for (const auto& member : members)
            uids.push_back(member->uid);
        return uids;
    }

    std::vector<std::shared_ptr<OpenedScreen>> opened;
};

} // namespace zelmora::testing
