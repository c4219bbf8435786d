/*
 * Builds a notice box in code and switches it between a picture and a spinner above a text.
 * Loading the view creates the subviews through buildBox(); setMsgInfo() forces that load itself,
 * so an owner may call it at any time. setShowPosition() remembers the position and moves the box
 * if it already exists.
 */
#include "Common/WaitingAlertViewController.h"

#include "kit/media/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using kit::ui::AutoresizingMask;
using kit::ui::Color;

std::shared_ptr<WaitingAlertViewController> WaitingAlertViewController::create()
{
    return std::make_shared<WaitingAlertViewController>();
}

void WaitingAlertViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    buildBox();
}

void WaitingAlertViewController::buildBox()
{
    m_contentView = kit::ui::View::create({ 84, m_showPosition == 1 ? 53.0 : 134.0, kBoxSize.width, kBoxSize.height });
    m_contentView->setBackgroundColor(Color::clear());
    auto background = kit::ui::ImageView::create({ 0, 0, kBoxSize.width, kBoxSize.height });
    background->setImage(kit::ui::Image::imageNamed("back_round.png"));
    m_contentView->addSubview(background);
    m_imageView = kit::ui::ImageView::create({ 52, 8, 48, 38 });
    m_contentView->addSubview(m_imageView);
    m_activityView = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::WhiteLarge);
    m_activityView->setFrame({ 58, 8, 37, 37 });
    // Lets setMsgInfo() remove the spinner just by stopping it.
    m_activityView->setHidesWhenStopped(true);
    m_contentView->addSubview(m_activityView);
    m_tip = kit::ui::Label::create({ 6, 50, 140, 56 });
    m_tip->setFont(kit::ui::Font::systemFont(16));
    m_tip->setMinimumFontSize(8);
    m_tip->setTextAlignment(kit::ui::TextAlignment::Center);
    // Zero lifts the limit on lines, so a long text wraps inside the label.
    m_tip->setNumberOfLines(0);
    m_tip->setTextColor(Color::whiteColor());
    m_tip->setBackgroundColor(Color::clear());
    m_contentView->addSubview(m_tip);

    auto root = view();
    m_contentView->setCenter(root->bounds().center());
    // All four margins flex, so the box keeps its size and relative place when the root view is
    // resized.
    m_contentView->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin
        | AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin);
    root->addSubview(m_contentView);
}

void WaitingAlertViewController::setMsgInfo(const std::optional<std::string>& text, TipType type)
{
    // Called for its side effect: it loads the view, and without it m_tip and the other subviews
    // would still be null on first use.
    view();
    m_tip->setText(text.value_or(""));
    // Stopped for every type first, so a change from Spinner to a picture does not leave both
    // showing; the Spinner case starts it again.
    m_activityView->stopAnimating();
    switch (type) {
    case TipType::Warning:
        m_imageView->setImage(kit::ui::Image::imageNamed("alert_warning.png"));
        break;
    case TipType::OK:
        m_imageView->setImage(kit::ui::Image::imageNamed("alert_OK.png"));
        break;
    case TipType::Spinner:
        // The picture and the spinner occupy the same spot, so the old picture has to go before
        // the spinner turns.
        m_imageView->setImage(nullptr);
        m_activityView->startAnimating();
        break;
    default:
        break;
    }
}

void WaitingAlertViewController::setShowPosition(int position)
{
    m_showPosition = position;
    // Before the view is loaded there is no box to move, and asking for view() here would load it
    // early.
    if (!m_contentView)
        return;
    // Centres the box across the current width: a 320-point view puts its left edge at (320 - 153)
    // / 2 = 83.5.
    double width = view()->bounds().width();
    m_contentView->setFrame({ (width - kBoxSize.width) / 2, position == 1 ? 40.0 : 134.0, kBoxSize.width,
        kBoxSize.height });
}

} // namespace zelmora
