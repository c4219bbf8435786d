/*
 * Builds a fixed-size box holding a picture above a centred label and places it in the middle of a
 * white view. The factory constructs the view and then adds the subviews, so the accessors have
 * their objects by the time a caller gets the view. Callers fill in the picture and text
 * themselves.
 */
#include "Common/EmptyContentView.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using kit::ui::AutoresizingMask;
using kit::ui::Color;
using kit::ui::Rect;

std::shared_ptr<EmptyContentView> EmptyContentView::initWithFrame(Rect frame)
{
    auto view = std::make_shared<EmptyContentView>(Private {}, frame);
    view->buildLayout();
    return view;
}

EmptyContentView::EmptyContentView(Private, Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    setAutoresizingMask(AutoresizingMask::FlexibleHeight);
}

void EmptyContentView::buildLayout()
{
    double width = bounds().width();
    // Half the spare height goes above the box: a view 394 points high puts it at y = 100.
    m_bgView = View::create({ 0, (bounds().height() - kBoxHeight) / 2, width, kBoxHeight });
    m_bgView->setBackgroundColor(Color::clear());
    m_bgView->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin
        | AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin);
    addSubview(m_bgView);

    m_image = kit::ui::ImageView::create({ (width - kImageSide) / 2, 0, kImageSide, kImageSide });
    m_bgView->addSubview(m_image);

    // The label starts where the picture ends, and 150 + 44 makes up the 194 of kBoxHeight, so
    // these sizes must change together.
    m_text = kit::ui::Label::create({ 10, kImageSide, width - 20, 44 });
    m_text->setBackgroundColor(Color::clear());
    m_text->setNumberOfLines(2);
    m_text->setFont(kit::ui::Font::systemFont(14));
    m_text->setTextColor(Color::rgb255(181, 137, 137));
    m_text->setTextAlignment(kit::ui::TextAlignment::Center);
    m_text->setBaselineAdjustment(kit::ui::BaselineAdjustment::AlignCenters);
    m_bgView->addSubview(m_text);
}

void EmptyContentView::setShowType(int showType)
{
    if (showType != 1)
        return;
    Rect box = m_bgView->frame();
    box.origin.y = 90;
    m_bgView->setFrame(box);
}

} // namespace zelmora
