#include "Common/WaitingAlertViewController.h"

#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

using namespace zelmora;

namespace {

struct WaitingAlertViewControllerTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<WaitingAlertViewController> box = WaitingAlertViewController::create();

    std::string picture() const
    {
        auto image = box->imageView()->image();
        return image ? image->name() : "none";
    }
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
        EXPECT_EQ(picture(), step.picture);
        EXPECT_EQ(box->tip()->text(), step.shownText);
        EXPECT_EQ(box->activityView()->isAnimating(), step.spinning);
        EXPECT_EQ(box->activityView()->isHidden(), !step.spinning);
    }
}

TEST_F(WaitingAlertViewControllerTest, theBoxStaysCentredAndMovesUpForPositionOne)
{
    auto root = box->view();
    root->setFrame({ 0, 0, 320, 480 });
    EXPECT_EQ(box->contentView()->frame(), kit::ui::Rect(83.5, 187, 153, 106));
    root->setFrame({ 0, 0, 320, 568 }); // Flexible margins keep it centred.
    EXPECT_EQ(box->contentView()->center(), kit::ui::Point(160, 284));

    box->setShowPosition(1);
    EXPECT_EQ(box->contentView()->frame(), kit::ui::Rect(83.5, 40, 153, 106));
    box->setShowPosition(0);
    EXPECT_EQ(box->contentView()->frame().y(), 134);
}
