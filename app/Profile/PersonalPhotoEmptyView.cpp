/*
 * Builds the panel that stands in for the photo grid and switches it between its two states. The
 * factory lays out the hint picture and label once; setEmptyState then changes the label's text
 * and adds or removes the button, so it relies on the label made by buildLayout.
 */
#include "Profile/PersonalPhotoEmptyView.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace zelmora {

std::shared_ptr<PersonalPhotoEmptyView> PersonalPhotoEmptyView::initWithFrame(kit::ui::Rect frame)
{
    auto view = std::make_shared<PersonalPhotoEmptyView>(Private {}, frame);
    view->buildLayout();
    return view;
}

// The scale comes from the screen's width, not from the frame: at 375 points k is 1.171875, which
// makes the 128-point add button 150 points wide.
PersonalPhotoEmptyView::PersonalPhotoEmptyView(Private, kit::ui::Rect frame)
    : View(frame)
    , m_scale(kit::ui::Screen::mainScreen().bounds().width() / 320)
{
    setBackgroundColor(kit::ui::Color::whiteColor());
}

void PersonalPhotoEmptyView::buildLayout()
{
    const double k = m_scale;
    m_hintImageView = kit::ui::ImageView::create({ 60 * k, 145 * k, 146 * k, 46 * k });
    m_hintImageView->setImage(kit::ui::Image::imageNamed("personal_lifephothint"));
    addSubview(m_hintImageView);
    m_hintLable = kit::ui::Label::create({ 122 * k, 140 * k, 140 * k, 36 * k });
    m_hintLable->setFont(kit::ui::Font::systemFont(10));
    m_hintLable->setTextColor(kit::ui::Color::rgb255(169, 166, 159));
    m_hintLable->setNumberOfLines(0);
    m_hintLable->setBackgroundColor(kit::ui::Color::clear());
    addSubview(m_hintLable);
}

void PersonalPhotoEmptyView::setEmptyState(int state)
{
    if (state == kEmptyAlbum) {
        // A repeated state 0 keeps the existing button; after state 1 a new one is made, so a
        // caller must fetch addBtn() again.
        if (!m_addBtn) {
            const double k = m_scale;
            m_addBtn = kit::ui::Button::create({ 119 * k, 27 * k, 128 * k, 110 * k });
            m_addBtn->setBackgroundImage(kit::ui::Image::imageNamed("personal_nolifephotoadd"));
            addSubview(m_addBtn);
        }
        m_hintLable->setText(kit::localized("personal_nophotohint"));
        return;
    }
    if (m_addBtn) {
        m_addBtn->removeFromSuperview();
        m_addBtn = nullptr;
    }
    m_hintLable->setText(kit::localized("photo_no_tip"));
}

} // namespace zelmora
