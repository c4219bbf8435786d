/*
 * Lays out a picture and a clear button over it, both once, from the bounds the view has at
 * creation.
 */
#include "Profile/UserInfoNoteExpandView.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

namespace zelmora {

std::shared_ptr<UserInfoNoteExpandView> UserInfoNoteExpandView::create(kit::ui::Rect frame)
{
    auto view = std::make_shared<UserInfoNoteExpandView>(Private {}, frame);
    view->buildSubviews(); // Subviews link back to their superview, which needs the shared owner.
    return view;
}

UserInfoNoteExpandView::UserInfoNoteExpandView(Private, kit::ui::Rect frame)
    : View(frame)
{
}

void UserInfoNoteExpandView::buildSubviews()
{
    // Centres the picture across the view: a width of 320 puts it at (320 - 96) / 2 = 112.
    m_showImageView = kit::ui::ImageView::create(
        { (bounds().width() - kPictureSize.width) / 2, 5, kPictureSize.width, kPictureSize.height });
    m_showImageView->setBackgroundColor(kit::ui::Color::clear());
    addSubview(m_showImageView);
    m_actionBtn = kit::ui::Button::create(bounds());
    m_actionBtn->setBackgroundColor(kit::ui::Color::clear());
    // Added after the picture so that it lies on top and takes the taps across the whole view.
    addSubview(m_actionBtn);
}

} // namespace zelmora
