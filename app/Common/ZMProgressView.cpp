/*
 * Shows progress as a coloured strip growing inside a bar, with two labels above it. create() must
 * be used, since it builds the subviews after the shared owner exists. The public setters for the
 * rate and the progress text hand their work to the main loop and wait for it, so stored values
 * and views change together there.
 */
#include "Common/ZMProgressView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

namespace zelmora {

using kit::ui::Rect;

std::shared_ptr<ZMProgressView> ZMProgressView::create(Rect frame)
{
    auto view = std::make_shared<ZMProgressView>(Private {}, frame);
    view->buildSubviews(); // The layer and the subviews need the shared self.
    return view;
}

ZMProgressView::ZMProgressView(Private, Rect frame)
    : View(frame)
{
    setBackgroundColor(kit::ui::Color::black().withAlphaComponent(0.6));
}

void ZMProgressView::buildSubviews()
{
    layer().setCornerRadius(3);
    double width = bounds().width();
    double height = bounds().height();
    double barX = (width - kBarSize.width) / 2;
    // The bar's bottom edge: its top at (height + 24) / 2 plus its height of 24. A box 100 high
    // has the bar from 62 to 86.
    m_orginY = (height + 72) / 2;
    auto progressBgView = kit::ui::ImageView::create({ barX, (height + 24) / 2, kBarSize.width, kBarSize.height });
    progressBgView->setImage(kit::ui::Image::imageNamed("other_progressBg"));
    addSubview(progressBgView);
    // The filled part shows the bottom of its image and grows upwards from the bar's bottom.
    m_progressColorView = kit::ui::ImageView::create({ barX, m_orginY, kBarSize.width, 0 });
    m_progressColorView->setImage(kit::ui::Image::imageNamed("other_progress_colorbg"));
    m_progressColorView->setContentMode(kit::ui::ContentMode::Bottom);
    m_progressColorView->setClipsToBounds(true);
    addSubview(m_progressColorView);
    // The two centres are 19 apart and the labels 13 high, which leaves 6 between the lines.
    m_prgressLable = makeLabel({ width / 2, height / 2 - 13 });
    addSubview(m_prgressLable);
    m_descLable = makeLabel({ width / 2, height / 2 - 32 });
    addSubview(m_descLable);
}

std::shared_ptr<kit::ui::Label> ZMProgressView::makeLabel(kit::ui::Point center)
{
    auto label = kit::ui::Label::create({ 0, 0, 60, 13 });
    label->setCenter(center);
    label->setBackgroundColor(kit::ui::Color::clear());
    label->setTextColor(kit::ui::Color::whiteColor());
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setFont(kit::ui::Font::systemFont(12));
    return label;
}

void ZMProgressView::setProgressRate(float rate)
{
    // The caller waits, so `this` outlives the task.
    kit::RunLoop::main().invokeAndWait([this, rate] { showProgressRate(rate); });
}

void ZMProgressView::showProgressRate(float rate)
{
    m_progressRate = rate;
    // The rate must lie between 0 and 1 for the strip to stay within the bar: 0.5 gives a height
    // of 12, and 1 the full 24.
    double height = kBarSize.height * rate;
    // Only x and width are taken from the old frame; top and height come from the rate, so
    // repeated updates do not add up errors.
    Rect frame = m_progressColorView->frame();
    View::animateWithDuration(0.1, [this, frame, height] {
        m_progressColorView->setFrame({ frame.x(), m_orginY - height, frame.width(), height });
    });
}

void ZMProgressView::setZmPrgressStr(std::optional<std::string> text)
{
    // No value leaves the line as it is; an empty string clears it.
    if (!text)
        return;
    // Capturing the local by reference is sound because the call returns after the task has run.
    kit::RunLoop::main().invokeAndWait([this, &text] {
        m_zmPrgressStr = *text;
        m_prgressLable->setText(*text);
    });
}

} // namespace zelmora
