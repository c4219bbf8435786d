/*
 * Collects product groups, then builds a card from them when setup() runs: background image, one
 * view per group from top to bottom, and the close button. A tap travels back through the button's
 * tag, which gives the group and product for the handler. The animating flag guards both ways of
 * closing, so once one has started, further taps are ignored. Layout sizes and centres the card
 * from the same groups, so they must be added before setup().
 */
#include "Common/ZMActionSheet.h"

#include "Common/NVUIGradientButton.h"
#include "Common/ZMActionGroupItem.h"
#include "Common/ZMActionGroupItemView.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"

namespace zelmora {

using kit::ui::AutoresizingMask;

namespace {

constexpr double kFirstGroupTop = 33;

} // namespace

std::shared_ptr<ZMActionSheet> ZMActionSheet::create()
{
    return std::make_shared<ZMActionSheet>();
}

void ZMActionSheet::addGroupWithTitle(std::optional<std::string> title, int type, std::vector<ProductInfo> subItems,
    std::function<void(const ProductInfo&)> handler)
{
    auto group = std::make_shared<ZMActionGroupItem>();
    group->title = std::move(title);
    group->type = type;
    group->subItems = std::move(subItems);
    group->action = std::move(handler);
    // The position in this list becomes the group part of the button tags, so groups must not be
    // reordered or removed while the sheet is up.
    m_groups.push_back(std::move(group));
}

void ZMActionSheet::setBackgroundImage(std::shared_ptr<kit::ui::Image> image)
{
    // The image is kept as well as passed on, because it may be set before setup() has made the
    // image view.
    m_backgroundImage = std::move(image);
    if (m_backgroundImageView)
        m_backgroundImageView->setImage(m_backgroundImage);
}

void ZMActionSheet::setup()
{
    // The container comes first because the other steps add their views to it; the close button is
    // added last, after the background and the groups.
    setupContainerView();
    setupBackgroundImageView();
    setupGroupViews();
    setupCloseButton();
    invalidateLayout();
}

void ZMActionSheet::setupBackgroundImageView()
{
    m_backgroundImageView = kit::ui::ImageView::create(containerView()->bounds());
    m_backgroundImageView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_backgroundImageView->setTag(kBackgroundImageTag);
    m_backgroundImageView->setImage(m_backgroundImage);
    containerView()->addSubview(m_backgroundImageView);
}

void ZMActionSheet::setupGroupViews()
{
    double top = kFirstGroupTop;
    for (size_t group = 0; group < m_groups.size(); ++group) {
        // The first frame gives the view its width, which the buttons need; its height is known
        // once the item is set, hence the second setFrame().
        auto view = ZMActionGroupItemView::create({ 0, top, kCardWidth, 0 });
        view->setGroupItemInfo(m_groups[group]);
        view->setFrame({ 0, top, kCardWidth, view->preferredHeight() });
        for (size_t item = 0; item < view->buttons().size(); ++item) {
            auto& button = *view->buttons()[item];
            // Product 3 of group 2 gets tag 2003.
            button.setTag(int(group * kTagsPerGroup + item));
            wireProductButton(button);
        }
        containerView()->addSubview(view);
        top += view->preferredHeight();
    }
}

void ZMActionSheet::wireProductButton(kit::ui::Control& button)
{
    // The button belongs to the sheet's own view tree, so a strong capture would be a cycle that
    // keeps the sheet alive.
    button.addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ZMActionSheet>()](kit::ui::Control& sender) {
        if (auto self = weak.lock())
            self->buttonAction(sender);
    });
}

void ZMActionSheet::buttonAction(kit::ui::Control& button)
{
    if (isAnimating())
        return; // A second tap while the sheet comes or goes must not buy twice.
    auto keepAlive = sharedSelf<ZMActionSheet>(); // The handler may drop the last outside reference.
    // Set before the handler runs, so a tap that arrives during the handler already stops at the
    // check above.
    setAnimating(true);
    // Tag 2003 gives group 2 and item 3. Both are checked against the lists before use, and a
    // group without a handler still closes the sheet.
    size_t group = size_t(button.tag() / kTagsPerGroup);
    size_t item = size_t(button.tag() % kTagsPerGroup);
    if (group < m_groups.size() && m_groups[group]->action && item < m_groups[group]->subItems.size())
        m_groups[group]->action(m_groups[group]->subItems[item]);
    dismissAnimated(true);
}

void ZMActionSheet::setupCloseButton()
{
    auto closeButton = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    // Placed against the card's width now; the flexible margin keeps it there as the card is sized.
    closeButton->setFrame({ containerView()->bounds().width() - 40, 23, 24, 24 });
    closeButton->setImage(kit::ui::Image::imageNamed("close-gray"));
    closeButton->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin);
    closeButton->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ZMActionSheet>()] {
        if (auto self = weak.lock())
            self->close();
    });
    containerView()->addSubview(closeButton);
}

void ZMActionSheet::close()
{
    if (isAnimating())
        return;
    setAnimating(true);
    dismissAnimated(true);
}

double ZMActionSheet::preferredHeight() const
{
    // The same value the sum below gives without groups: 33 - 4.
    if (m_groups.empty())
        return 29;
    // One untitled group of three products, two a row, gives 33 + 125 - 4 = 154.
    double height = kFirstGroupTop;
    for (const auto& group : m_groups)
        height += group->heightForTitle() + double(group->rows()) * ZMActionGroupItem::kRowHeight + 15 + 6;
    return height - 4;
}

void ZMActionSheet::validateLayout()
{
    if (!isLayoutDirty() || !containerView())
        return;
    setLayoutDirty(false);
    double height = preferredHeight();
    auto bounds = this->bounds();
    auto& card = *containerView();
    // Any transform left on the card is cleared first, so that the frame below gives its plain
    // size and place.
    card.setTransform(kit::ui::AffineTransform::identity());
    card.setFrame({ (bounds.width() - kCardWidth) / 2, (bounds.height() - height) / 2, kCardWidth, height });
    // The path is built from the card's bounds, so it must follow setFrame() and be renewed at
    // each layout.
    card.layer().setShadowPath(kit::ui::ShadowPath { card.bounds(), card.layer().cornerRadius() });
    card.setBackgroundColor(kit::ui::Color::clear()); // The background image shows instead.
    setBackgroundImage(m_backgroundImage);
}

void ZMActionSheet::teardown()
{
    ModalAlertView::teardown();
    // From here on setBackgroundImage() just stores the image, and a later setup() makes a new
    // view for it.
    m_backgroundImageView.reset();
}

} // namespace zelmora
