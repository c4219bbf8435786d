/*
 * Builds the hint in two steps, construction and then subviews, with a text label placed in
 * proportion to the picture's width.
 */
#include "Fate/HurtView.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<HurtView> HurtView::initWithFrame(Rect frame, const std::string& withHintString)
{
    auto hint = std::make_shared<HurtView>(Private {}, frame);
    hint->buildSubviews(withHintString);
    return hint;
}

Rect HurtView::frameInViewOfWidth(double width)
{
    // Leaves 23 points of side margin and keeps the proportions: a width of 320 gives 297 by 140.
    return { 11, 13, width - 23, (width - 23) * 140 / 297 };
}

// Public for make_shared, yet callable just from inside the class, because the tag type is
// private.
HurtView::HurtView(Private, Rect frame)
    : View(frame)
{
}

void HurtView::buildSubviews(const std::string& hint)
{
    auto topImageView = ImageView::create(bounds());
    topImageView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    topImageView->setImage(Image::imageNamed("more_findfate_fail"));
    addSubview(topImageView);

    const double width = topImageView->bounds().width();
    const auto font = Font::systemFont(12);
    const Size size = TextMeasurer::sizeOfText(hint, font, { kMaxHintWidth, kMaxHintHeight }, LineBreakMode::WordWrap);
    // Offsets scale from a 297 point wide picture, where the label starts at (131.5, 35). Its size
    // is measured from the text once.
    auto hintLabel = Label::create({ width / 2 - 17, width * 35 / 297, size.width, size.height });
    hintLabel->setFont(font);
    hintLabel->setNumberOfLines(0);
    hintLabel->setBackgroundColor(Color::clear());
    hintLabel->setTextColor(Color::rgb255(153, 36, 58));
    hintLabel->setText(hint);
    topImageView->addSubview(hintLabel);
}

} // namespace zelmora
