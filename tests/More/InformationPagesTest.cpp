#include "MoreTestSupport.h"

#include "More/AboutViewController.h"
#include "More/FeedBackViewController.h"
#include "More/HowToViewController.h"
#include "More/SetUpdataLogViewContrller.h"
#include "More/StoreAddress.h"

#include "kit/ui/Application.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora::testing {
namespace {

class InformationPagesTest : public MoreScreenTest {
protected:
    void open()
    {
        device().appVer = "4.2";
        about = show(AboutViewController::create());
    }
    std::shared_ptr<kit::ui::TableViewCell> row(int index)
    {
        return tableOf(*about)->cellForRowAtIndexPath({ 0, index });
    }
    // The texts of the labels inside a view, depth first.
    static std::vector<std::string> labelTexts(const std::shared_ptr<kit::ui::View>& view)
    {
        std::vector<std::string> texts;
        if (auto label = std::dynamic_pointer_cast<kit::ui::Label>(view))
            texts.push_back(label->text());
        for (const auto& child : view ? view->subviews() : std::vector<std::shared_ptr<kit::ui::View>>())
            for (auto& text : labelTexts(child))
                texts.push_back(text);
        return texts;
    }

    std::shared_ptr<AboutViewController> about;
};

TEST_F(InformationPagesTest, withoutANewerVersionTheVersionRowShowsTheVersionAndDoesNothing)
{
    open();
    EXPECT_EQ(about->title(), text("service_btn_about_text"));
    EXPECT_EQ(tableOf(*about)->numberOfRowsInSection(0), 2);
    EXPECT_EQ(row(0)->textLabel()->text(), text("more_about_version"));
    EXPECT_EQ(labelTexts(row(0)->accessoryView()), std::vector<std::string>({ "4.2" }));
    EXPECT_EQ(row(1)->textLabel()->text(), text("more_about_newfunction"));
    EXPECT_EQ(row(1)->accessoryType(), kit::ui::TableViewCellAccessoryType::DisclosureIndicator);
    tapRow(*tableOf(*about), 0, 0);
    EXPECT_TRUE(kit::ui::Application::sharedApplication().openedURLs().empty());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(InformationPagesTest, aNewerVersionIsOfferedFromTheStore)
{
    device().hasNewVersion = true;
    open();
    EXPECT_EQ(labelTexts(row(0)->accessoryView()), std::vector<std::string>({ text("more_about_update") }));
    tapRow(*tableOf(*about), 0, 0);
    EXPECT_EQ(kit::ui::Application::sharedApplication().openedURLs(),
        std::vector<std::string>({ StoreAddress::applicationPage() }));
}

TEST_F(InformationPagesTest, theSecondRowOpensTheUpdateLog)
{
    open();
    tapRow(*tableOf(*about), 0, 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<SetUpdataLogViewContrller>(topScreen()));
}

TEST_F(InformationPagesTest, eachWebPageNamesItsPageOfTheServiceSite)
{
    struct Case {
        std::shared_ptr<ServiceBaseViewController> page;
        const char* title;
        const char* file;
        bool noback;
    };
    const Case cases[] = {
        { FeedBackViewController::create(), "more_feedback", "&file=feedback&noback=1", true },
        { HowToViewController::create(), "more_howto", "&file=help&", false },
        { SetUpdataLogViewContrller::create(), "more_about_newfunction", "&file=khd_update_log&", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.page->title(), text(c.title));
        const auto address = c.page->homePageAddress();
        EXPECT_NE(address.find(c.file), std::string::npos) << address;
        EXPECT_EQ(address.find("noback") != std::string::npos, c.noback);
    }
}

} // namespace
} // namespace zelmora::testing
