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
    return { 11, 13, width - 23, (width - 23) * 140 / 297 };
}

HurtView::HurtView(Private, Rect frame)
    : View(frame)
    , m_topImageView(ImageView::create(bounds()))
{
}

void HurtView::buildSubviews(const std::string& hint)
{
    m_topImageView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_topImageView->setImage(Image::imageNamed("more_findfate_fail"));
    addSubview(m_topImageView);

    const double width = m_topImageView->bounds().width();
    const auto font = Font::systemFont(12);
    const Size size = TextMeasurer::sizeOfText(hint, font, { kMaxHintWidth, kMaxHintHeight }, LineBreakMode::WordWrap);
    m_hintLabel = Label::create({ width / 2 - 17, width * 35 / 297, size.width, size.height });
    m_hintLabel->setFont(font);
    m_hintLabel->setNumberOfLines(0);
    m_hintLabel->setBackgroundColor(Color::clear());
    m_hintLabel->setTextColor(Color::rgb255(153, 36, 58));
    m_hintLabel->setText(hint);
    m_topImageView->addSubview(m_hintLabel);
}

} // namespace zelmora
