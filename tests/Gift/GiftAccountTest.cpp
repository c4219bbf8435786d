/*
 * Checks the box of gifts a member owns: where its groups come from, how a gift or a bomb packet
 * is sent from it and what it shows afterwards. open() pushes the box with a receiver and optional
 * groups; tests then act on its table, its strips of tiles or its bomb button and run the loop for
 * the reply. The gift objects are shared between test and box, so a change the box makes to an
 * amount or a sent mark is read straight from the test's own pointer.
 */
#include "Gift/GiftAccountTableView.h"
#include "Gift/GiftAccountViewController.h"
#include "Gift/GiftShowView.h"
#include "Gift/GiftShowViewController.h"
#include "tests/Common/EmptyContentTestSupport.h"
#include "tests/Gift/GiftTestSupport.h"

#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/ViewPainter.h"

#include <gtest/gtest.h>

namespace zelmora::testing {

class GiftAccountTest : public GiftTest {
protected:
    // Goes through the screen registry by name, as a screen request does, and pushes without
    // animation so the box is in place when run() lets its request out. Leaving out the groups
    // makes the box ask for them itself. A receiver of 0 stands for nobody.
    std::shared_ptr<GiftAccountViewController> open(uint32_t receiver,
        std::vector<std::shared_ptr<GiftType>> given = {})
    {
        ScreenRequest request("GiftAccountViewController");
        request.memberId = receiver;
        request.giftTypes = std::move(given);
        auto box = std::dynamic_pointer_cast<GiftAccountViewController>(ScreenRegistry::shared().makeScreen(request));
        navigation->pushViewController(box, false);
        run();
        return box;
    }
    // isSend is left at the type's default, which the box treats as not given yet: a bomb packet
    // made here starts with a button that can send.
    static std::shared_ptr<GiftType> group(const char* name, int protype, std::vector<std::shared_ptr<Gift>> gifts)
    {
        auto made = std::make_shared<GiftType>();
        made->name = name;
        made->protype = protype;
        made->giftsArray = std::move(gifts);
        return made;
    }
    static std::shared_ptr<kit::ui::TableView> table(GiftAccountViewController& box)
    {
        return kit::testing::UiDriver(box.view()).findByType<kit::ui::TableView>();
    }
    // The strip is looked up by its tag, 100, in the only row of its section. The result is null
    // when the section has no cell on show.
    static std::shared_ptr<GiftAccountTableView> stripOf(GiftAccountViewController& box, int section)
    {
        auto cell = table(box)->cellForRowAtIndexPath({ section, 0 });
        return cell ? std::dynamic_pointer_cast<GiftAccountTableView>(cell->contentView()->viewWithTag(100)) : nullptr;
    }
    // Needs a gift box as the top screen, since its pointer is used unchecked. The result is null
    // while no gift is being shown.
    std::shared_ptr<GiftShowViewController> show() const
    {
        return std::dynamic_pointer_cast<GiftShowViewController>(
            topScreen<GiftAccountViewController>()->giftShowNavController());
    }
};

TEST_F(GiftAccountTest, groupsHandedOverShowAtOnceAndOtherwiseTheBoxAsksWithItsOwnDefaults)
{
    // Groups handed over are shown as they are: not one request may go out for them.
    auto given = open(kLina, { group("Roses", GiftType::kSingle, { gift("101", 1, 2) }) });
    EXPECT_TRUE(fake.requestsTo("/app.php").empty());
    EXPECT_EQ(table(*given)->numberOfSections(), 1);

    // The first box is taken off so that the next one, opened without groups, starts from the same
    // place and has to ask.
    navigation->popViewControllerAnimated(false);
    fake.respond("GET", "/app.php",
        R"({"retcode":1,"data":[{"name":"Bomb","protype":3,"bid":"b2","pro_child":[{"pid":"102"}]}]})");
    auto asked = open(kLina);
    EXPECT_NE(lastQuery("listowngift").find("uid=4242&clientid=11&token=t1"), std::string::npos);
    ASSERT_EQ(table(*asked)->numberOfSections(), 1);
    ASSERT_TRUE(bombButton(asked));
    EXPECT_EQ(bombButton(asked)->titleForState(kit::ui::ControlState::Normal), text("more_hadSendBomb"))
        << "a packet without \"is_send\" counts as given";
}

TEST_F(GiftAccountTest, theBombPacketButtonFollowsWhetherItWasGivenAndTheReceiver)
{
    struct Case {
        int isSend;
        uint32_t receiver;
        const char* key;
        bool enabled;
    };
    // A packet already given is settled whoever the receiver is. One not given still needs
    // somebody to go to, so of the four cases just the last can be pressed.
    const Case cases[] = {
        { 1, kLina, "more_hadSendBomb", false },
        { 1, 0, "more_hadSendBomb", false },
        { 0, 0, "more_notSendBomb", false },
        { 0, kLina, "more_sendbomb", true },
    };
    for (const auto& c : cases) {
        GiftType packet;
        packet.protype = GiftType::kBombPacket;
        packet.isSend = c.isSend;
        auto [key, enabled] = GiftAccountViewController::bombButtonState(packet, c.receiver);
        EXPECT_STREQ(key, c.key);
        EXPECT_EQ(enabled, c.enabled);
    }
}

// The bomb packet's button sits in its section header clear of the header's bottom line.
TEST_F(GiftAccountTest, theBombPacketButtonLeavesTheHeadersLineFree)
{
    auto box = open(kLina, { group("Bomb", GiftType::kBombPacket, { gift("102", 3, 1) }) });
    auto header = box->viewForHeaderInSection(*table(*box), 0);
    ASSERT_TRUE(header);
    // Layout has to run first: the button's frame is read below, and it is what gets painted.
    header->layoutIfNeeded();
    auto button = kit::testing::UiDriver(header).findByType<kit::ui::Button>();
    ASSERT_TRUE(button);
    // At scale 2 a point is two pixels, so the button's middle is found at midX * 2, and pixel
    // column 10 lies 5 points from the left edge, beside the button. The last three pixel rows
    // cover 1.5 points; for a picture 80 pixels high they are rows 77 to 79.
    auto picture = kit::ui::ViewPainter::ofView(*header, 2);
    ASSERT_TRUE(picture);
    // The header's foot (its line and a point above it) shows under the button as beside it.
    for (int foot = picture->pixelHeight() - 3; foot < picture->pixelHeight(); ++foot)
        EXPECT_EQ(picture->pixelAt(int(button->frame().midX() * 2), foot), picture->pixelAt(10, foot)) << foot;
}

TEST_F(GiftAccountTest, aBombPacketGoesOutWithOneRequestAndItsButtonStaysDone)
{
    // Both gifts carry the packet's id, b2. The request below names that id together with the
    // first gift's product, 102.
    auto packet = group("Bomb", GiftType::kBombPacket, { gift("102"), gift("104") });
    packet->giftsArray[0]->bid = "b2";
    packet->giftsArray[1]->bid = "b2";
    auto box = open(kLina, { packet });
    auto button = bombButton(box);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(kit::ui::ControlState::Normal), text("more_sendbomb"));

    // A refusal shows the text made for its code and leaves the button enabled, so the same packet
    // can be tried again, as the next step does.
    fake.respond("GET", "/app.php", R"({"retcode":-1})");
    box->sendBombPackets(*button);
    run();
    EXPECT_EQ(shownTip(box.get()), text("gift_send_err_-1"));
    EXPECT_TRUE(button->isEnabled());

    fake.respond("GET", "/app.php", R"({"retcode":1})");
    box->sendBombPackets(*button);
    run();
    EXPECT_NE(lastQuery("singlesendgift").find("bid=b2&pid=102&"), std::string::npos);
    EXPECT_EQ(shownTip(box.get()), text("gift_send_succ"));
    // The mark is set on the packet the test handed over. With it the button changes from sending
    // to done.
    EXPECT_EQ(packet->isSend, 1);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->titleForState(kit::ui::ControlState::Normal), text("more_hadSendBomb"));
}

TEST_F(GiftAccountTest, eachGiftGivenLowersItsCountAndAnEmptyGroupLeavesTheBox)
{
    // The test keeps this pointer because the count is lowered on the very object it passed in.
    auto roses = gift("101", GiftType::kSingle, 2);
    auto box = open(kLina, { group("Roses", GiftType::kSingle, { roses }) });
    auto strip = stripOf(*box, 0);
    ASSERT_TRUE(strip);
    EXPECT_GT(strip->contentSize().width, strip->bounds().width()); // One gift still scrolls.
    EXPECT_EQ(strip->contentOffset().x, 1);

    fake.respond("GET", "/app.php", R"({"retcode":1})");
    // Two rounds use up the amount of 2: it is 1 after the first and 0 after the second, when the
    // group has nothing left and its section goes.
    for (int given = 1; given <= 2; ++given) {
        strip->giftStoreViewTaped(*strip->tileAt(0), roses);
        run();
        ASSERT_TRUE(show());
        EXPECT_EQ(show()->giftShowViewType(), GiftBaseViewController::kShowSend);
        // The count is read only after the reply has been handled and a further 2.1 seconds have
        // passed.
        shownOn<GiftShowView>(show())->sendAction();
        run();
        advance(2.1);
        EXPECT_EQ(roses->amount, 2 - given);
    }
    EXPECT_EQ(table(*box)->numberOfSections(), 0);
    // "(hidden)" is what the helper gives for a placeholder that is not on show, so any other text
    // means it is visible.
    EXPECT_NE(placeholderText(*box), "(hidden)") << "the empty box says so";
}

TEST_F(GiftAccountTest, withoutAReceiverATileOnlyShowsTheGift)
{
    auto roses = gift("101", GiftType::kSingle, 2);
    // Receiver 0 is the one difference from the sending test above: the same tap now gives the
    // show-only type, and there is no title on a send button.
    auto box = open(0, { group("Roses", GiftType::kSingle, { roses }) });
    auto strip = stripOf(*box, 0);
    strip->giftStoreViewTaped(*strip->tileAt(0), roses);
    run();
    ASSERT_TRUE(show());
    EXPECT_EQ(show()->giftShowViewType(), GiftBaseViewController::kShowOnly);
    EXPECT_EQ(sendTitle(show()), "");
}

} // namespace zelmora::testing
