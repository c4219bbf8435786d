/*
 * Checks the tip box that screens lay over their content: which picture, text and spinner a
 * message type brings up, and where the box sits. The support helpers read the box through its
 * visible views, so a hidden label or spinner counts as absent. Both tests change one box step by
 * step, and the order of the steps is part of what they check.
 */
#include "Common/WaitingAlertViewController.h"

#include "tests/Common/WaitingAlertTestSupport.h"

#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActivityIndicatorView.h"

#include <gtest/gtest.h>

using namespace zelmora;
using zelmora::testing::tipLabel;
using zelmora::testing::tipPicture;
using zelmora::testing::tipSpins;
using zelmora::testing::tipText;

namespace {

struct WaitingAlertViewControllerTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<WaitingAlertViewController> box = WaitingAlertViewController::create();

    // The dark box around the text.
    kit::ui::Rect boxFrame() const { return tipLabel(*box)->superview()->frame(); }
};

} // namespace

TEST_F(WaitingAlertViewControllerTest, theTypeChoosesThePictureAndOtherTypesKeepIt)
{
    struct Step {
        std::optional<std::string> text;
        TipType type;
        const char* picture;
        const char* shownText;
        bool spinning;
    };
    // The steps build on each other. Type 3 brings no picture of its own, so the one from OK stays
    // under the new text. The spinner clears the picture, and the unknown type after it finds none
    // to keep. A missing text shows as empty.
    const Step steps[] = {
        { "Saved", TipType::OK, "alert_OK.png", "Saved", false },
        { "Wrong", TipType(3), "alert_OK.png", "Wrong", false },
        { std::nullopt, TipType::Warning, "alert_warning.png", "", false },
        { "Loading", TipType::Spinner, "none", "Loading", true },
        { "Still", TipType(-1), "none", "Still", false }, // Any other type stops the spinner too.
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(int(step.type));
        box->setMsgInfo(step.text, step.type);
        EXPECT_EQ(tipPicture(*box), step.picture);
        EXPECT_EQ(tipText(*box), step.shownText);
        // A stopped spinner hides, so it is seen exactly while it turns.
        auto spinner = kit::testing::UiDriver(box->view()).findByType<kit::ui::ActivityIndicatorView>();
        EXPECT_EQ(spinner != nullptr, step.spinning);
        EXPECT_EQ(tipSpins(*box), step.spinning);
    }
}

TEST_F(WaitingAlertViewControllerTest, theBoxStaysCentredAndMovesUpForPositionOne)
{
    auto root = box->view();
    root->setFrame({ 0, 0, 320, 480 });
    // Centred in 320 by 480: (320 - 153) / 2 = 83.5 and (480 - 106) / 2 = 187.
    EXPECT_EQ(boxFrame(), kit::ui::Rect(83.5, 187, 153, 106));
    root->setFrame({ 0, 0, 320, 568 }); // Flexible margins keep it centred.
    EXPECT_EQ(boxFrame().center(), kit::ui::Point(160, 284));

    box->setShowPosition(1);
    EXPECT_EQ(boxFrame(), kit::ui::Rect(83.5, 40, 153, 106));
    // Position 0 sets a height of its own: centring in 568 points would put the top at 231, not
    // 134.
    box->setShowPosition(0);
    EXPECT_EQ(boxFrame().y(), 134);
}
