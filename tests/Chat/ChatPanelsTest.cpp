/*
 * Drives the chat screen's pop-up panels and its full-screen picture viewer on a bare 320 by 568
 * view, and checks their layout, their drawing and what they tell their delegates. A test makes a
 * panel, reads its parts from the view tree or from recorded drawing commands, and sends touches
 * at points converted to screen coordinates. The delegates' calls land as short strings in one
 * list, so a single comparison checks their order and that nothing else was reported. Where an
 * animation has to finish, the test advances the main run loop itself.
 */
#include "tests/Chat/ChatLayoutFixture.h"

#include "Chat/ChatFaceKeyboard.h"
#include "Chat/ChatFaceScrollView.h"
#include "Chat/ChatMoreKeyboard.h"
#include "Chat/EmFullScreenViewController.h"
#include "Common/ImpressPageControl.h"
#include "Common/ZelmoraLocalData.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/media/TextMeasurer.h"
#include "kit/services/ImagePicker.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TouchDispatcher.h"

using namespace zelmora;
using kit::ui::Point;
using kit::ui::Rect;
using kit::ui::Size;

namespace {

// One delegate for the three kinds of panel. Each call is flattened into a string with its
// argument, which lets tests compare whole sequences; %g prints 216.0 as "216".
struct PanelReports : ChatFaceKeyboardDelegate, ChatMoreKeyboardDelegate, EmFullScreenDelegate {
    std::vector<std::string> heard;
    void chatFaceKeyboardClicked(ChatFaceKeyboard&, const std::optional<std::string>& text) override
    {
        // A missing text, which the delete key sends, is written as "(nil)" to keep it apart from
        // an empty one.
        heard.push_back("text " + text.value_or("(nil)"));
    }
    void chatFaceKeyboardClickedDict(ChatFaceKeyboard&, const kit::Value& dict) override { heard.push_back("item " + dict.value("emid", "")); }
    void chatFaceKeyboardWillShow(ChatFaceKeyboard&, float height) override { heard.push_back(kit::format("face up %g", height)); }
    void chatFaceKeyboardWillHidden(ChatFaceKeyboard&, float height) override { heard.push_back(kit::format("face down %g", height)); }
    void chatFaceKeyboardSend(ChatFaceKeyboard&) override { heard.push_back("send"); }
    void chatMoreKeyboardClicked(ChatMoreKeyboard&, int tag) override { heard.push_back(kit::format("key %d", tag)); }
    void chatMoreKeyboardWillShow(ChatMoreKeyboard&, float height) override { heard.push_back(kit::format("more up %g", height)); }
    void chatMoreKeyboardWillHidden(ChatMoreKeyboard&, float height) override { heard.push_back(kit::format("more down %g", height)); }
    void emFullScreenViewClose(EmFullScreenViewController&) override { heard.push_back("viewer closed"); }
};

std::shared_ptr<const FaceDictionary> tableOf(int emoticons)
{
    // Maps a code to a picture name: tableOf(2) holds "[e1]" to "1" and "[e2]" to "2". Taps report
    // the code, while the grid draws the name.
    auto table = std::make_shared<FaceDictionary>();
    for (int i = 1; i <= emoticons; ++i)
        table->emplace(kit::format("[e%d]", i), std::to_string(i)); // "10" sorts after "9" by value.
    return table;
}

kit::Value pack(const char* name, int items)
{
    kit::Value list = kit::Value::array();
    for (int i = 0; i < items; ++i)
        list.push_back({ { "emurl", kit::format("http://127.0.0.1/em/%s-%d.gif", name, i) }, { "emid", std::to_string(i) }, { "emname", "em" } });
    kit::Value entry = { { "empackId", name }, { "empacklist", list } };
    if (*name)
        entry["empackname"] = name;
    return entry;
}

struct ChatPanelsTest : zelmora::testing::ChatLayoutFixture {
    // Declared before the dispatcher, which is built from it: members are initialised in the order
    // they are declared.
    std::shared_ptr<kit::ui::View> screen = kit::ui::View::create({ 0, 0, 320, 568 });
    kit::ui::TouchDispatcher touches { screen };
    std::shared_ptr<PanelReports> reports = std::make_shared<PanelReports>();

    std::shared_ptr<ChatFaceKeyboard> faceKeyboard(int emoticons)
    {
        auto keyboard = ChatFaceKeyboard::initWithFaceDictionary(tableOf(emoticons), screen);
        // The delegate is set before show(), so the "face up 216" of the opening is the first
        // entry in each list of reports a face panel test compares.
        keyboard->setDelegate(reports);
        keyboard->show();
        return keyboard;
    }

    // The panel's parts as they are on screen: the grid of faces drawn (laid out by its last
    // drawing), the paged area that scrolls it, the dots (none while hidden), the tab strip and
    // the arrow under the chosen tab.
    static std::shared_ptr<ChatFaceScrollView> gridOf(const std::shared_ptr<ChatFaceKeyboard>& keyboard)
    {
        auto found = kit::testing::UiDriver(keyboard).findByType<ChatFaceScrollView>();
        // Cell frames and drawing commands come from a drawing pass, so a pending one is carried
        // out before anything reads them, for instance after a tab change.
        if (found)
            found->displayIfNeeded();
        return found;
    }
    static std::shared_ptr<kit::ui::ScrollView> faceArea(const std::shared_ptr<ChatFaceKeyboard>& keyboard)
    {
        return std::dynamic_pointer_cast<kit::ui::ScrollView>(gridOf(keyboard)->superview());
    }
    static std::shared_ptr<ImpressPageControl> dots(const std::shared_ptr<ChatFaceKeyboard>& keyboard)
    {
        return kit::testing::UiDriver(keyboard).findByType<ImpressPageControl>();
    }
    static std::shared_ptr<kit::ui::ScrollView> tabStrip(ChatFaceKeyboard& keyboard)
    {
        // Tag 99 is the tab of the built-in faces; packs follow from 100. The strip is found as
        // that button's parent.
        return std::dynamic_pointer_cast<kit::ui::ScrollView>(keyboard.viewWithTag(99)->superview());
    }
    static std::shared_ptr<kit::ui::View> arrow(const std::shared_ptr<ChatFaceKeyboard>& keyboard)
    {
        return kit::testing::UiDriver(keyboard).findByImage("face_arrow");
    }
    // The names of the pictures the grid draws, in order.
    static std::vector<std::string> drawnNames(const std::shared_ptr<ChatFaceKeyboard>& keyboard)
    {
        std::vector<std::string> names;
        for (const auto& command : gridOf(keyboard)->lastDrawing()->drawingCommands())
            names.push_back(std::get<kit::ui::draw::DrawImage>(command).image->name());
        return names;
    }

    // A tap on the point of the grid's content, with the face area scrolled to show it.
    void tapGrid(const std::shared_ptr<ChatFaceKeyboard>& keyboard, Point inGrid)
    {
        // Rounds down to the start of the page: a point at x 342 gives offset 320, one at 22 gives
        // 0. Without the scroll, a cell of a later page would convert to a point outside the
        // 320-point screen.
        faceArea(keyboard)->setContentOffset({ std::floor(inGrid.x / 320) * 320, 0 });
        auto at = gridOf(keyboard)->convertPointToView(inGrid, screen.get());
        touches.touchesBegan({ at });
        touches.touchesEnded();
    }

    void tapView(const kit::ui::View& view)
    {
        auto at = view.convertPointToView(view.bounds().center(), screen.get());
        touches.touchesBegan({ at });
        touches.touchesEnded();
    }

    std::shared_ptr<kit::ui::Button> tab(ChatFaceKeyboard& keyboard, int tag)
    {
        return std::dynamic_pointer_cast<kit::ui::Button>(tabStrip(keyboard)->viewWithTag(tag));
    }

    static std::vector<std::shared_ptr<kit::ui::Button>> keysOf(const std::shared_ptr<ChatMoreKeyboard>& more)
    {
        return kit::testing::UiDriver(more).findAllByType<kit::ui::Button>();
    }

    // The strip shows two tabs at a time: it is scrolled to the tab first.
    void tapTab(ChatFaceKeyboard& keyboard, int tag)
    {
        auto strip = tabStrip(keyboard);
        strip->setContentOffset({ std::min(tab(keyboard, tag)->frame().x(), strip->maximumContentOffset().x), 0 });
        tapView(*tab(keyboard, tag));
    }
};

std::vector<size_t> markerPositions(const std::vector<std::string>& names)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "999")
            at.push_back(i);
    }
    return at;
}

} // namespace

TEST_F(ChatPanelsTest, builtInPagesEndWithTheDeleteKey)
{
    struct Case {
        int emoticons;
        std::vector<size_t> markers;
        int pages;
    };
    // A page has 7 by 3 cells, the last kept for the delete key, so it holds 20 faces. With 21
    // faces the first key is drawn at position 20, face 21 at 21 and the second key at 22,
    // straight after it in drawing order. Exactly 40 faces fill two pages without opening a third.
    const Case cases[] = { { 20, { 20 }, 1 }, { 21, { 20, 22 }, 2 }, { 40, { 20, 41 }, 2 }, { 41, { 20, 41, 43 }, 3 }, { 3, { 3 }, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.emoticons);
        auto keyboard = faceKeyboard(c.emoticons);
        auto names = drawnNames(keyboard);
        EXPECT_EQ(names.size(), c.emoticons + c.markers.size());
        EXPECT_EQ(markerPositions(names), c.markers);
        EXPECT_EQ(names.front(), "1");
        EXPECT_EQ(faceArea(keyboard)->contentSize(), (Size { 320.0 * c.pages, 179 }));
        ASSERT_NE(dots(keyboard), nullptr); // Shown even for one page until a tab is chosen.
        EXPECT_EQ(dots(keyboard)->numberOfPages(), c.pages);
        keyboard->removeFromSuperview();
    }
    auto ordered = faceKeyboard(12)->createFaceImageArray();
    // Ordering by text would put "10" directly after "1"; by value it follows "9", at index 9.
    EXPECT_EQ(ordered[8], "9");
    EXPECT_EQ(ordered[9], "10");
}

TEST_F(ChatPanelsTest, gridCellsAreRecordedPerEntryAndTapsReportCodesOrTheDeleteKey)
{
    auto keyboard = faceKeyboard(21);
    EXPECT_EQ(keyboard->frame(), (Rect { 0, 352, 320, 216 }));
    auto grid = gridOf(keyboard);
    // Seven columns with six one-point gaps share the 320 points, about 44.86 each. Rows are 49
    // high and start 50 apart.
    double cell = (320.0 - 6) / 7;
    ASSERT_EQ(grid->frameAry.size(), 23u);
    EXPECT_EQ(grid->frameAry[0], (Rect { 0, 0, cell, 49 }));
    EXPECT_EQ(grid->frameAry[8], (Rect { cell + 1, 50, cell, 49 }));
    EXPECT_EQ(grid->frameAry[20], (Rect { 6 * (cell + 1), 100, cell, 49 }));
    // Index 21 opens the second page, which starts a full 320 points on instead of continuing the
    // column spacing.
    EXPECT_EQ(grid->frameAry[21], (Rect { 320, 0, cell, 49 }));
    EXPECT_EQ(grid->frameAry[22], (Rect { 320 + 6 * (cell + 1), 100, cell, 49 })); // The delete key keeps the last cell.

    std::vector<kit::ui::draw::DrawImage> images;
    for (const auto& command : grid->lastDrawing()->drawingCommands())
        images.push_back(std::get<kit::ui::draw::DrawImage>(command));
    ASSERT_EQ(images.size(), 23u);
    EXPECT_EQ(images[0].rect, (Rect { cell / 2 - 12, 24.5 - 12, 24, 24 }));
    EXPECT_EQ(images[22].image->name(), "999");
    EXPECT_EQ(images[22].rect.size, (Size { 27, 19 }));

    tapGrid(keyboard, grid->frameAry[0].center());
    tapGrid(keyboard, grid->frameAry[20].center());
    tapGrid(keyboard, grid->frameAry[21].center());
    tapGrid(keyboard, { 320 + cell * 1.5 + 1, 25 }); // An empty cell of the last page.
    // Four taps give three texts: the delete key's arrives as a missing text and the empty cell
    // stays silent.
    EXPECT_EQ(reports->heard, (std::vector<std::string> { "face up 216", "text [e1]", "text (nil)", "text [e21]" }));
}

TEST_F(ChatPanelsTest, packTabsShowTheirItemsByTheMd5OfTheirAddresses)
{
    kit::UserDefaults::standard().setObject("eminfo", kit::Value::array({ pack("Cats", 9), pack("", 1) }));
    auto firstUrl = "http://127.0.0.1/em/Cats-0.gif";
    // The stored name is the MD5 of the whole address plus ".png"; the address's own ".gif" counts
    // only inside the hash.
    auto firstFile = kit::digest::md5Hex(firstUrl) + ".png";
    auto folder = ZelmoraLocalData::documentDirectoryPathWithName("Emoticon");
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(folder / firstFile,
        kit::media::ImageEncoder::pngRepresentation(kit::ui::Image(60, 60, 1))).isError());

    auto keyboard = faceKeyboard(21);
    // Three tabs of 110 points. The strip's 37 points and the face area's 179 add up to the
    // panel's 216.
    EXPECT_EQ(tabStrip(*keyboard)->contentSize(), (Size { 330, 37 }));
    EXPECT_EQ(tab(*keyboard, 99)->currentTitle(), "Emoticons");
    EXPECT_EQ(tab(*keyboard, 100)->currentTitle(), "Cats");
    EXPECT_EQ(tab(*keyboard, 100)->frame(), (Rect { 110, 0, 110, 37 }));
    EXPECT_EQ(tab(*keyboard, 101)->currentTitle(), ""); // No name, no title.

    tapTab(*keyboard, 100);
    // Centred on its tab: 110 + 55 - 17 / 2 = 156.5. The built-in tab gives 46.5 the same way.
    EXPECT_EQ(arrow(keyboard)->frame(), (Rect { 156.5, 0, 17, 12 }));
    // Pack pages hold 4 by 2 cells and have no delete key, so nine items need two pages of 320.
    EXPECT_EQ(faceArea(keyboard)->contentSize(), (Size { 640, 179 }));
    EXPECT_NE(dots(keyboard), nullptr);
    auto grid = gridOf(keyboard);
    double cell = (320.0 - 3) / 4;
    ASSERT_EQ(grid->frameAry.size(), 9u);
    EXPECT_EQ(grid->frameAry[5], (Rect { cell + 1, 81, cell, 80 }));
    EXPECT_EQ(grid->frameAry[8], (Rect { 320, 0, cell, 80 }));
    // Only the file that exists, the first item's, is drawn: 60-point pictures in the middle of their cells.
    const auto& drawing = grid->lastDrawing()->drawingCommands();
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_EQ(std::get<kit::ui::draw::DrawImage>(drawing[0]).rect,
        (Rect { grid->frameAry[0].midX() - 30, grid->frameAry[0].midY() - 30, 60, 60 }));

    tapGrid(keyboard, grid->frameAry[0].center());
    // Item 8 has no picture file and is not drawn, yet its cell is recorded and the tap still
    // reports its id.
    tapGrid(keyboard, grid->frameAry[8].center());
    tapGrid(keyboard, { 320 + cell * 1.5 + 1, 40 });
    EXPECT_EQ(reports->heard, (std::vector<std::string> { "face up 216", "item 0", "item 8" }));

    // The chosen tab again changes nothing, not even the page.
    tapTab(*keyboard, 100);
    EXPECT_EQ(faceArea(keyboard)->contentOffset().x, 320);
    tapTab(*keyboard, 101);
    // One item fills one page, and after a tab has been chosen a single page shows no dots.
    EXPECT_EQ(dots(keyboard), nullptr);
    tapTab(*keyboard, 99);
    EXPECT_EQ(drawnNames(keyboard).size(), 23u);
    EXPECT_EQ(gridOf(keyboard)->frameAry[0].height(), 49);
    EXPECT_EQ(arrow(keyboard)->frame(), (Rect { 46.5, 0, 17, 12 }));
}

TEST_F(ChatPanelsTest, theFacePanelSlidesPagesAndSends)
{
    auto keyboard = faceKeyboard(41);
    faceArea(keyboard)->setContentOffset({ 170, 0 }); // Past halfway to the second page.
    EXPECT_EQ(dots(keyboard)->currentPage(), 1);
    // The test plays the dots' part: it sets the page and calls the action itself, which slides
    // the area to 2 * 320 = 640 once the run loop has advanced.
    dots(keyboard)->setCurrentPage(2);
    keyboard->pageControlAction();
    kit::RunLoop::main().advance(0.5);
    EXPECT_EQ(faceArea(keyboard)->contentOffset().x, 640);
    keyboard->sendAction();
    keyboard->hidden();
    // Hidden means moved just below the screen, at y 568, and the report carries height 0.
    // Scrolling and paging report nothing.
    EXPECT_EQ(keyboard->frame(), (Rect { 0, 568, 320, 216 }));
    EXPECT_EQ(reports->heard, (std::vector<std::string> { "face up 216", "send", "face down 0" }));
}

TEST_F(ChatPanelsTest, theMorePanelsKeysFillTheWidthAndTheCameraKeyNeedsACamera)
{
    kit::services::ImagePicker::reset(); // No camera.
    auto more = ChatMoreKeyboard::initWithShowView(screen);
    more->setDelegate(reports);
    EXPECT_EQ(more->frame(), (Rect { 0, 568, 320, 216 }));
    more->show();
    EXPECT_EQ(more->frame(), (Rect { 0, 352, 320, 216 }));
    auto keys = keysOf(more);
    ASSERT_EQ(keys.size(), 5u);
    // Four keys 57 points wide run from 20 to 300. Their starts are (243 - 20) / 3 = 74.33 apart,
    // which gives 94.33 and 168.67; the thirds are why x is compared with a tolerance.
    const double xs[] = { 20, 94.0 + 1.0 / 3, 168.0 + 2.0 / 3, 243 };
    for (int tag = 0; tag < 4; ++tag) {
        EXPECT_NEAR(keys[tag]->frame().x(), xs[tag], 1e-9);
        EXPECT_EQ(keys[tag]->frame().y(), 15);
        EXPECT_EQ(keys[tag]->currentBackgroundImage()->name(), kit::format("chat_k_%d", tag));
    }
    EXPECT_EQ(keys[4]->frame(), (Rect { 20, 115.5, 57, 59 }));
    EXPECT_FALSE(keys[2]->isEnabled());
    // Each key is tapped, but the list holds only 0, 1 and 3: key 2 is disabled without a camera,
    // and the fifth key sends no report.
    for (const auto& key : keys)
        tapView(*key);
    more->hidden();
    EXPECT_EQ(reports->heard, (std::vector<std::string> { "more up 216", "key 0", "key 1", "key 3", "more down 0" }));

    kit::ui::DrawingContext context(more->bounds());
    more->draw(context);
    std::vector<kit::ui::draw::DrawText> labels;
    for (const auto& command : context.drawingCommands())
        labels.push_back(std::get<kit::ui::draw::DrawText>(command));
    ASSERT_EQ(labels.size(), 5u);
    const auto& camera = labels[2];
    EXPECT_EQ(camera.text, "Camera");
    EXPECT_NEAR(camera.rect.midX(), xs[2] + 28.5, 0.5);
    EXPECT_EQ(camera.rect.y(), 84);
    EXPECT_EQ(labels[1].color, kit::ui::Color::rgb255(174, 90, 117));
    EXPECT_LT(camera.color.alpha, 0.5) << "the label of the disabled camera key is faded with it";
    // Each label keeps to its key's column: a long one wraps in it rather than running into the next.
    const double column = xs[1] - xs[0];
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(labels[i].text);
        EXPECT_NEAR(labels[i].rect.midX(), xs[i] + 28.5, 0.5);
        EXPECT_LE(labels[i].rect.width(), column - 2);
        // Measures the text at the label's own width with practically unlimited height, so the
        // result is the height the wrapped text needs.
        auto wrapped = kit::ui::TextMeasurer::sizeOfText(labels[i].text, labels[i].font,
            { labels[i].rect.width(), 1e6 }, kit::ui::LineBreakMode::WordWrap);
        EXPECT_LE(wrapped.width, labels[i].rect.width());
        EXPECT_LE(wrapped.height, labels[i].rect.height()) << "the whole label shows";
    }

    kit::services::ImagePicker::setSourceTypeAvailable(kit::services::ImagePickerSourceType::Camera, true);
    auto withCamera = ChatMoreKeyboard::initWithShowView(screen);
    withCamera->setDelegate(reports);
    withCamera->show();
    reports->heard.clear();
    tapView(*keysOf(withCamera).at(2));
    EXPECT_EQ(reports->heard, (std::vector<std::string> { "key 2" }));
}

TEST_F(ChatPanelsTest, theViewerGrowsOutOfTheBubbleAndShrinksBackWhenTapped)
{
    auto viewer = EmFullScreenViewController::init();
    // The bubble's place, the frames and their duration are given before view() is first asked
    // for; the rectangle is also where the picture returns to on closing.
    viewer->rect = { 180, 200, 60, 60 };
    viewer->chatImagesAry = { std::make_shared<kit::ui::Image>(500, 300, 1), std::make_shared<kit::ui::Image>(500, 300, 1) };
    viewer->chatImagesDur = 0.2;
    viewer->setDelegate(reports);
    screen->addSubview(viewer->view());
    // A dark backdrop, with the picture above it.
    ASSERT_EQ(viewer->view()->subviews().size(), 2u);
    auto backdrop = viewer->view()->subviews()[0];
    auto image = std::dynamic_pointer_cast<kit::ui::ImageView>(viewer->view()->subviews()[1]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(backdrop->backgroundColor(), kit::ui::Color::black());
    EXPECT_TRUE(image->isAnimating());
    EXPECT_EQ(backdrop->alpha(), 0.8);
    // 500 is wider than 320, so both sides are halved to 250 by 150, then centred: (320 - 250) / 2
    // = 35 and (568 - 150) / 2 = 209.
    EXPECT_EQ(image->frame(), (Rect { 35, 209, 250, 150 })); // Halved once to fit the 320 points.

    viewer->view()->setFrame({ 0, 0, 320, 480 });
    struct Case {
        Size frame;
        Size shown;
    };
    // Halving repeats until the picture fits 320 by 480: 700 by 1000 passes through 350 by 500 to
    // 175 by 250. A side under 106 is raised to it on its own, so 200 by 50 becomes 200 by 106 and
    // the proportions change.
    const Case cases[] = { { { 500, 300 }, { 250, 150 } }, { { 80, 40 }, { 106, 106 } }, { { 200, 50 }, { 200, 106 } },
        { { 700, 1000 }, { 175, 250 } } };
    for (const auto& c : cases)
        EXPECT_EQ(viewer->reSetImageSize(c.frame), c.shown);

    // Two taps in a row must close the viewer once only, as the single report shows.
    tapView(*viewer->view());
    tapView(*viewer->view());
    // The end values are in place at once, while the view stays on the screen until the run loop
    // has played the closing out.
    EXPECT_EQ(backdrop->alpha(), 0);
    EXPECT_EQ(image->frame(), viewer->rect);
    EXPECT_NE(viewer->view()->superview(), nullptr);
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(viewer->view()->superview(), nullptr);
    EXPECT_EQ(reports->heard, (std::vector<std::string> { "viewer closed" }));
}
