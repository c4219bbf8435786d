/*
 * Builds chat rows from layout units and checks where their parts stand, what they draw and which
 * touches they report. rowFor puts a unit into a cell below `root`; layout then places the
 * subviews from the unit's rectangles, and drawn collects the drawing commands of a view. Touches
 * go through a dispatcher on the same root, and Reports notes what the row tells its delegate. To
 * show a changed message, a test gives the row another or rebuilt unit, and lays it out again
 * where frames or subviews are checked.
 */
#include "tests/Chat/ChatLayoutFixture.h"

#include "Chat/ChatBubbleView.h"
#include "Chat/ChatView.h"
#include "Chat/ChatViewCell.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TouchDispatcher.h"

using namespace zelmora;
using kit::ui::Point;
using kit::ui::Rect;
namespace draw = kit::ui::draw;

namespace {

using Unit = ChatViewDrawDataUnit;

// Notes the reports in order. The clicked tag is copied into the text at once, because the view's
// field changes with later taps.
struct Reports : ChatViewDelegate {
    std::vector<std::string> heard;
    void chatViewClicked(ChatView& view) override { heard.push_back("clicked " + std::to_string(view.clickedTag)); }
    void chatViewAvatarClicked(ChatView&) override { heard.push_back("avatar"); }
    void chatViewLongPressed(ChatView&) override { heard.push_back("long press"); }
    void chatViewBeganTouch(ChatView&) override { heard.push_back("began"); }
};

struct ChatBubbleViewsTest : zelmora::testing::ChatLayoutFixture {
    std::shared_ptr<kit::ui::View> root = kit::ui::View::create({ 0, 0, 320, 568 });
    // Built from `root`, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    kit::ui::TouchDispatcher touches { root };
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();

    // Delegate and unit are set before any layout, as the subviews take their places from the
    // unit. The cell is laid out first because it sizes the chat view, which then places its own
    // parts. Rows share one origin, so a second would cover the first; each test makes one row and
    // swaps its unit.
    std::shared_ptr<ChatView> rowFor(const std::shared_ptr<Unit>& unit)
    {
        auto cell = ChatViewCell::initWithStyle(kit::ui::TableViewCellStyle::Default, "chatTableViewCell_text", unit->chatViewType, data);
        cell->setFrame({ 0, 0, 320, unit->chatViewHeight });
        root->addSubview(cell);
        auto view = cell->chatView();
        view->setChatViewDelegate(reports);
        view->setChatViewDrawDataUnit(unit);
        cell->layoutIfNeeded();
        view->layoutIfNeeded();
        return view;
    }

    void tap(Point point)
    {
        touches.touchesBegan({ point });
        touches.touchesEnded();
    }

    // The clock moves on one second while the finger is down, which gives the long press time to
    // fire before the release.
    void press(Point point)
    {
        touches.touchesBegan({ point });
        kit::RunLoop::main().advance(1);
        touches.touchesEnded();
    }

    // A part of a row (or of its bubble content), shown or hidden, told apart as a person would: by
    // its kind and what it shows.
    template<typename T>
    static std::shared_ptr<T> part(const kit::ui::View& row, const std::function<bool(const T&)>& matches = nullptr)
    {
        // Looks at direct subviews only and returns the first match, hidden ones included. Parts
        // inside the bubble therefore need a search of their own that starts from the content
        // view.
        for (const auto& subview : row.subviews()) {
            auto typed = std::dynamic_pointer_cast<T>(subview);
            if (typed && (!matches || matches(*typed)))
                return typed;
        }
        return nullptr;
    }
    static std::shared_ptr<kit::ui::ImageView> showing(const kit::ui::View& row,
        const std::shared_ptr<kit::ui::Image>& image)
    {
        // Compares the image pointers, not the pixels: the avatar's frame and the bubble are both
        // image views and differ just in which shared image they show.
        return part<kit::ui::ImageView>(row, [&](const kit::ui::ImageView& view) { return view.image() == image; });
    }
    static std::shared_ptr<kit::ui::ImageView> speakerOf(const kit::ui::View& row)
    {
        // The speaker is the image view that has animation frames; a row without one gives null.
        return part<kit::ui::ImageView>(row,
            [](const kit::ui::ImageView& view) { return !view.animationImages().empty(); });
    }
    // These take the first subview of their kind, so another button or label added earlier in the
    // row would be mistaken for the avatar or the gift line.
    static std::shared_ptr<kit::ui::Button> avatar(const kit::ui::View& row) { return part<kit::ui::Button>(row); }
    static std::shared_ptr<ChatBubbleView> content(const kit::ui::View& row) { return part<ChatBubbleView>(row); }
    static std::shared_ptr<kit::ui::Label> giftLine(const kit::ui::View& row) { return part<kit::ui::Label>(row); }
    static std::shared_ptr<kit::ui::ActivityIndicatorView> spinner(const kit::ui::View& row)
    {
        return part<kit::ui::ActivityIndicatorView>(row);
    }

    // Calls draw on the view directly, so subviews are not included. Commands of one kind keep
    // their order, but their place among other kinds is lost; a test that needs it has to read the
    // context itself.
    template<typename Command>
    static std::vector<Command> drawn(kit::ui::View& view)
    {
        kit::ui::DrawingContext context(view.bounds());
        view.draw(context);
        std::vector<Command> found;
        for (const auto& command : context.commands()) {
            if (auto* wanted = std::get_if<Command>(&command))
                found.push_back(*wanted);
        }
        return found;
    }
};

Point middleOf(const Rect& rect) { return rect.center(); }

} // namespace

TEST_F(ChatBubbleViewsTest, subviewsStandWhereTheUnitSaysAndFollowEachNewUnit)
{
    // The arguments act as kind, own or not, msgStatus and text. Kind 0 is a text message; status
    // 2 marks a failed one and 1 one still being sent.
    auto own = message(0, true, 2, "hello");
    auto ownUnit = unstampedUnit(own);
    const auto& unit = *ownUnit;
    auto view = rowFor(ownUnit);
    EXPECT_EQ(view->frame(), (Rect { 0, 0, 320, unit.chatViewHeight })); // It fills its cell.
    // Both are looked up while the first message is shown and kept for the second. They are still
    // checked after the swap, so the row has to reuse its views.
    auto avatarFrame = showing(*view, data->avatarBgImage);
    auto bubble = showing(*view, data->right_bubbleImage);
    ASSERT_TRUE(avatarFrame && bubble && avatar(*view) && content(*view) && giftLine(*view) && spinner(*view));
    EXPECT_EQ(avatarFrame->frame(), unit.avatarBgImageRect);
    EXPECT_EQ(avatar(*view)->frame(), unit.avatarImageRect);
    EXPECT_EQ(avatar(*view)->currentImage(), data->myAvatarImage);
    EXPECT_EQ(bubble->frame(), unit.touchRect_1);
    EXPECT_EQ(content(*view)->frame(), unit.contentRect);
    EXPECT_TRUE(giftLine(*view)->isHidden());
    EXPECT_FALSE(spinner(*view)->isAnimating());
    EXPECT_EQ(view->touchRect_2, unit.touchRect_2);
    EXPECT_EQ(speakerOf(*view), nullptr); // Only voice rows have the speaker.
    // Later subviews lie above earlier ones.
    std::vector<kit::ui::View*> order;
    for (const auto& subview : view->subviews())
        order.push_back(subview.get());
    // The content comes after the bubble, so the text lies on its background and not under it.
    EXPECT_EQ(order,
        (std::vector<kit::ui::View*> { avatarFrame.get(), avatar(*view).get(), bubble.get(), content(*view).get(),
            giftLine(*view).get(), spinner(*view).get() }));

    // Changes side and status together: the other person's bubble and avatar appear and the
    // spinner starts.
    auto sending = message(0, false, 1, "hi");
    auto sendingUnit = unstampedUnit(sending);
    view->setChatViewDrawDataUnit(sendingUnit);
    view->layoutIfNeeded();
    EXPECT_EQ(bubble->image(), data->left_bubbleImage);
    EXPECT_EQ(avatar(*view)->currentImage(), data->yourAvatarImage);
    EXPECT_TRUE(spinner(*view)->isAnimating());
    EXPECT_EQ(spinner(*view)->frame(), sendingUnit->sendingRect);
    // The area of the failure mark is emptied, so a tap cannot hit the mark of the message shown
    // before.
    EXPECT_EQ(view->touchRect_2, Rect {});
}

TEST_F(ChatBubbleViewsTest, theSpeakerAnimatesOnlyWhileItsClipPlays)
{
    // Kind 1 is a voice message, and status 3 has its clip playing. The length of 4000 is written
    // as "4s" further down.
    auto clip = message(1, false, 3);
    clip->attachmentData = "4000";
    auto view = rowFor(unstampedUnit(clip));
    auto speaker = speakerOf(*view);
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->frame(), (Rect { 70, 15, 29, 29 }));
    EXPECT_TRUE(speaker->isAnimating());
    // Three pictures in one second show each for a third of a second.
    EXPECT_EQ(speaker->animationDuration(), 1.0);
    EXPECT_EQ(speaker->animationImages().size(), 3u);

    // Status 0 ends the playing. The speaker view stays and goes back to its still picture.
    clip->msgStatus = 0;
    view->setChatViewDrawDataUnit(unstampedUnit(clip));
    view->layoutIfNeeded();
    EXPECT_FALSE(speaker->isAnimating());
    EXPECT_EQ(speaker->image()->name(), "play_btn");
    EXPECT_EQ(drawn<draw::DrawText>(*content(*view)).at(0).text, "4s");
}

TEST_F(ChatBubbleViewsTest, theRowDrawsItsStampAndItsFailureMark)
{
    auto failed = message(0, true, 2, "hello");
    auto unit = Unit::initWithChatMessage(failed, data); // The first row: stamped.
    ASSERT_FALSE(unit->timeString.empty());
    auto view = rowFor(unit);
    auto images = drawn<draw::DrawImage>(*view);
    auto texts = drawn<draw::DrawText>(*view);
    const auto& stamp = unit->timeStringRect;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].image->name(), "chat_t_bg");
    // The background reaches 8 points beyond the text at the sides and 2 above and below: a stamp
    // 60 wide at x 100 gets one 76 wide at x 92.
    EXPECT_EQ(images[0].rect, (Rect { stamp.x() - 8, stamp.y() - 2, stamp.width() + 16, stamp.height() + 4 }));
    EXPECT_EQ(images[1].image, data->sendFailImage);
    // Only the origin is compared, so the touch area may be larger than the mark drawn in it.
    EXPECT_EQ(images[1].rect.origin, unit->touchRect_2.origin);
    // An own bubble stands at the right, so its mark goes to the left, 20 points before the
    // bubble's edge.
    EXPECT_EQ(images[1].rect.x(), unit->touchRect_1.x() - 20);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, unit->timeString);
    EXPECT_EQ(texts[0].rect.origin, stamp.origin);
    EXPECT_EQ(texts[0].color, kit::ui::Color::whiteColor());

    // With no failure and no stamp nothing is left to draw. The drawing reads the unit directly,
    // so no layout is needed in between.
    failed->msgStatus = 0;
    view->setChatViewDrawDataUnit(unstampedUnit(failed));
    EXPECT_TRUE(drawn<draw::DrawImage>(*view).empty());
}

TEST_F(ChatBubbleViewsTest, tapsReportWhereTheyLandedAndSendingRowsIgnoreBubbleTaps)
{
    auto failed = message(0, true, 2, "hello");
    auto view = rowFor(unstampedUnit(failed));
    // Four taps give six reports. The bubble clicks as 1 and the mark as 2, each after "began";
    // the point at 5, 60 lies in neither and gives "began" alone. The avatar is a button that
    // takes the touch itself, so no "began" precedes it.
    tap(middleOf(view->touchRect_1));
    tap(middleOf(view->touchRect_2));
    tap({ 5, 60 });
    tap(middleOf(avatar(*view)->frame()));
    EXPECT_EQ(reports->heard,
        (std::vector<std::string> { "began", "clicked 1", "began", "clicked 2", "began", "avatar" }));

    reports->heard.clear();
    // A long press on the bubble takes the place of the click: no "clicked 1" follows on release.
    // Outside the bubble a long press is not reported.
    press(middleOf(view->touchRect_1));
    press({ 5, 60 });
    EXPECT_EQ(reports->heard, (std::vector<std::string> { "began", "long press", "began" }));

    reports->heard.clear();
    failed->msgStatus = 1;
    view->setChatViewDrawDataUnit(unstampedUnit(failed));
    tap(middleOf(view->touchRect_1));
    press(middleOf(view->touchRect_1));
    // The tag is 1 although no click was reported, so it cannot serve as proof that the delegate
    // was told.
    EXPECT_EQ(view->clickedTag, 1);
    EXPECT_EQ(reports->heard, (std::vector<std::string> { "began", "began" }));
}

TEST_F(ChatBubbleViewsTest, theGiftLineShowsOnlyOnceTheGiftsFramesAreThere)
{
    auto gift = message(1000, false, 0, "rose");
    auto unit = unstampedUnit(gift);
    auto view = rowFor(unit);
    EXPECT_TRUE(giftLine(*view)->isHidden());
    auto image = part<kit::ui::ImageView>(*content(*view));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isHidden());
    EXPECT_EQ(image->image()->name(), "chat_image_d");

    unit->chatImagesAry = { std::make_shared<kit::ui::Image>(80, 80, 1), std::make_shared<kit::ui::Image>(80, 80, 1) };
    unit->chatImagesDur = 0.4;
    // The rectangles are worked out from the frames, so the unit must be rebuilt after they are
    // set; otherwise it would keep the layout made without them.
    unit->createDataWithChatMessage(gift);
    view->setChatViewDrawDataUnit(unit);
    view->layoutIfNeeded();
    const auto& contentRect = unit->contentRect;
    EXPECT_FALSE(giftLine(*view)->isHidden());
    // The line hangs 3 points below the content and 1 to its left: content at x 60 that ends at y
    // 95 puts it at 59, 98.
    EXPECT_EQ(giftLine(*view)->frame(),
        (Rect { contentRect.x() - 1, contentRect.maxY() + 3, contentRect.width(), 25 }));
    EXPECT_EQ(giftLine(*view)->text(), "sent you a gift");
    // The picture takes the size of the frames, placed from the content's own corner.
    EXPECT_EQ(image->frame(), (Rect { 0, 0, 80, 80 }));
    EXPECT_TRUE(image->isAnimating());
    EXPECT_EQ(image->animationDuration(), 0.4);

    auto emoticon = message(1001, false, 0, "wave");
    auto failedUnit = unstampedUnit(emoticon);
    // The failure is set before the rebuild, which then lays out the emoticon's text in place of
    // its picture.
    failedUnit->emDownFailed = true;
    failedUnit->createDataWithChatMessage(emoticon);
    view->setChatViewDrawDataUnit(failedUnit);
    view->layoutIfNeeded();
    // The same row showed a gift just before, so the gift line and the running animation must be
    // put away, not merely left unset.
    EXPECT_TRUE(giftLine(*view)->isHidden());
    EXPECT_TRUE(image->isHidden());
    EXPECT_FALSE(image->isAnimating());
    EXPECT_EQ(drawn<draw::DrawText>(*content(*view)).at(0).text, "wave");
}

TEST_F(ChatBubbleViewsTest, textBubblesDrawTheirFrameFlippedWithTheEmoticonPictures)
{
    auto textUnit = unstampedUnit(message(0, false, 0, "hi [smile]"));
    const auto& unit = *textUnit;
    auto view = rowFor(textUnit);
    auto bubbleContent = content(*view);
    // The order of different command kinds matters here, so the context is read directly instead
    // of through drawn.
    kit::ui::DrawingContext context(bubbleContent->bounds());
    bubbleContent->draw(context);
    const auto& commands = context.commands();
    // Guards the indexes below: the two flip commands at 1 and 2 need at least one drawing after
    // them.
    ASSERT_GE(commands.size(), 4u);
    // Moving down by the height and then mirroring turns y into height - y: with a height of 40,
    // 10 becomes 30. In the opposite order the content would land above the view.
    EXPECT_EQ(commands[1], kit::ui::DrawingCommand(draw::Translate { 0, unit.contentRect.height() }));
    EXPECT_EQ(commands[2], kit::ui::DrawingCommand(draw::Scale { 1, -1 }));
    auto images = drawn<draw::DrawImage>(*content(*view));
    // `[smile]` becomes one picture and leaves the text "hi ", its space included.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image->name(), "001");
    EXPECT_EQ(images[0].rect, unit.drawImagesArray.at(0).rect);
    EXPECT_EQ(drawn<draw::DrawText>(*content(*view)).at(0).text, "hi ");
    // The content covers the bubble, so it must let touches through to the row, which tells bubble
    // and mark apart by its touch rectangles.
    EXPECT_FALSE(bubbleContent->isUserInteractionEnabled());
    // A text bubble has the image view too, but keeps it hidden.
    EXPECT_TRUE(part<kit::ui::ImageView>(*bubbleContent)->isHidden());
}
