/*
 * Wraps a FocusInfoView in a table cell and passes the item, the index path and redraw requests on
 * to it. The cell holds the view only weakly, so each call first checks that the view still exists
 * and otherwise does nothing. The view tags its avatar button with the row it knows when the item
 * arrives, so give the index path before the item.
 */
#include "Relations/FocusInfoCell.h"

#include "Relations/FocusInfo.h"
#include "Relations/FocusInfoView.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"

namespace zelmora {

using kit::ui::AutoresizingMask;

std::shared_ptr<FocusInfoCell> FocusInfoCell::initWithStyle(kit::ui::TableViewCellStyle style,
    std::string reuseIdentifier, int32_t withType)
{
    auto cell = std::make_shared<FocusInfoCell>(Private {}, style, std::move(reuseIdentifier));
    auto content = cell->contentView();
    auto view = FocusInfoView::initWithFrame(content->bounds(), withType);
    // Stretching in both directions makes the view follow the content view when the row takes its
    // final size.
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    content->addSubview(view);
    // Only now does the content view own the view; until then the local pointer keeps it alive.
    cell->m_focusInfoView = view;
    if (withType == FocusInfo::kGiftReceived)
        cell->addGiftButtons();
    return cell;
}

FocusInfoCell::FocusInfoCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

void FocusInfoCell::addGiftButtons()
{
    auto width = bounds().width();
    auto add = [this](kit::ui::Rect frame, kit::ui::EdgeInsets insets, const char* image) {
        auto button = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
        button->setFrame(frame);
        button->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin);
        button->setImageEdgeInsets(insets);
        button->setImage(kit::ui::Image::imageNamed(image));
        contentView()->addSubview(button);
    };
    // The positions count from the right edge, and the flexible left margin keeps them there when
    // the width changes. At a width of 320 the buttons start at 228 and 271, and the insets leave
    // each picture 25 by 25 points.
    add({ width - 92, 28, 45, 55 }, { 15, 15, 15, 5 }, "more_gift_sendgift");
    add({ width - 49, 28, 45, 55 }, { 15, 5, 15, 15 }, "more_gift_sendmail");
}

void FocusInfoCell::setFocusInfo(std::shared_ptr<FocusInfo> item)
{
    if (auto view = focusInfoView())
        view->setFocusInfo(std::move(item));
}

void FocusInfoCell::setIndexPath(kit::ui::IndexPath indexPath)
{
    if (auto view = focusInfoView())
        view->setIndexPath(indexPath);
}

void FocusInfoCell::setNeedsDisplayGif()
{
    if (auto view = focusInfoView())
        view->setNeedsDisplayGif();
}

void FocusInfoCell::setHighlighted(bool highlighted, bool animated)
{
    // The highlight stops a gift's animation; it starts again once the row is back to normal.
    auto view = focusInfoView();
    if (!highlighted && view && view->gifImageView())
        setNeedsDisplayGif();
    TableViewCell::setHighlighted(highlighted, animated);
}

void FocusInfoCell::draw(kit::ui::DrawingContext&)
{
    // This refreshes only the avatar button; the row itself is painted by the item view's own
    // draw.
    if (auto view = focusInfoView())
        view->setNeedsDisplayFromCell();
}

void FocusInfoCell::creatLayout()
{
    if (auto view = focusInfoView())
        view->setFrame(contentView()->bounds());
}

} // namespace zelmora
