/*
 * Lays out nine numbered tiles, and that number ties everything together: it is the button's tag,
 * the stored setting and part of the picture and caption names. A tap stores the number, moves the
 * mark, updates the chat screen if it still exists and leaves the page. One mark view serves the
 * whole grid.
 */
#include "More/ChatBgViewController.h"

#include "More/MoreCellStyle.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

namespace zelmora {

namespace {

constexpr double kChatBgTileWidth = 76;
constexpr double kChatBgTileHeight = 96;
// The last row of tiles starts at 170 * 2 + 20 = 360 and its captions end at 360 + 96 + 10 + 20 =
// 486, which leaves 18 points below them.
constexpr double kContentHeight = 504;

} // namespace

std::shared_ptr<ChatBgViewController> ChatBgViewController::create()
{
    return std::make_shared<ChatBgViewController>();
}

ChatBgViewController::ChatBgViewController()
{
    setTitle(kit::localized("chat_bg"));
}

void ChatBgViewController::setChatViewController(std::weak_ptr<ChatBackgroundScreen> chatViewController)
{
    m_chatViewController = std::move(chatViewController);
}

void ChatBgViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    if (MoreCellStyle::isVersion7OrLater())
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    view()->setBackgroundColor(kit::ui::Color::whiteColor());
    layoutButtons();
}

void ChatBgViewController::layoutButtons()
{
    const auto bounds = view()->bounds();
    m_scrollView = kit::ui::ScrollView::create(bounds);
    m_scrollView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_scrollView->setContentSize({ bounds.width(), kContentHeight });
    view()->addSubview(m_scrollView);
    // Keeps the grid behind whatever the base class has already put on the view.
    view()->sendSubviewToBack(m_scrollView);
    // Must exist before the tiles are added, because addTile hangs it on the chosen one. Its frame
    // is in tile coordinates, near the lower right corner of the 76 by 96 tile.
    m_imageView = kit::ui::ImageView::create(kit::ui::Image::imageNamed("chat_bg_s"));
    m_imageView->setFrame({ 53, 68, 20, 20 });
    // Three tiles spread over the width with 21-point margins.
    const double step = (bounds.width() - 42 - 3 * kChatBgTileWidth) / 2 + kChatBgTileWidth;
    // At a width of 320 the step is (320 - 42 - 228) / 2 + 76 = 101, so the columns start at 21,
    // 122 and 223 and the last ends at 299. Row 1, column 2 is number 5.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            addTile(3 * row + column, 21 + column * step, 170 * row + 20);
    }
}

void ChatBgViewController::addTile(int number, double x, double y)
{
    auto tile = kit::ui::Button::create({ x, y, kChatBgTileWidth, kChatBgTileHeight });
    tile->setBackgroundImage(kit::ui::Image::imageNamed(kit::format("chat_bg_%d", number)));
    tile->setTag(number);
    // The page holds the scroll view and so its tiles; a strong reference here would close a cycle
    // and keep the page alive.
    tile->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ChatBgViewController>()](kit::ui::Control& sender) {
        if (auto self = weak.lock())
            self->buttonAction(static_cast<kit::ui::Button&>(sender));
    });
    m_scrollView->addSubview(tile);

    auto caption = kit::ui::Label::create({ x, y + kChatBgTileHeight + 10, kChatBgTileWidth, 20 });
    caption->setTextAlignment(kit::ui::TextAlignment::Center);
    caption->setFont(kit::ui::Font::boldSystemFont(15));
    caption->setTextColor(kit::ui::Color::rgb(0.690, 0.580, 0.522));
    caption->setBackgroundColor(kit::ui::Color::clear());
    caption->setText(kit::localized(kit::format("chat_bg_%d", number)));
    m_scrollView->addSubview(caption);

    // With nothing stored the setting reads as 0, so the first tile carries the mark.
    if (number == kit::UserDefaults::standard().integerForKey(kChatBgIndex))
        tile->addSubview(m_imageView);
}

void ChatBgViewController::buttonAction(kit::ui::Button& tile)
{
    const int number = tile.tag();
    auto& defaults = kit::UserDefaults::standard();
    defaults.setInteger(kChatBgIndex, number);
    (void)defaults.synchronize(); // A failed write is logged by the defaults themselves.
    tile.addSubview(m_imageView);
    // Tile 4 shows "chat_bg_4", while the chat screen gets "chat_bg_4_l". Both the screen and its
    // background view may be absent; the stored choice stands either way.
    if (auto chat = m_chatViewController.lock()) {
        if (auto background = chat->tableBgView())
            background->setImage(kit::ui::Image::imageNamed(kit::format("chat_bg_%d_l", number)));
    }
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

} // namespace zelmora
