/*
 * Builds a table cell for one gift record and refills it when the cell is reused. The views are
 * created once by build(); setRecord stores the record, tags the buttons with the row and sets the
 * texts, then redisplay() fills in the pictures. Because redisplay() works from m_record alone, it
 * can also be run by itself after the record's avatar or gift frames have changed.
 */
#include "Gift/GiftRecordCell.h"

#include "Gift/GiftAccountButton.h"
#include "Gift/UserGiftInfo.h"
#include "Modal/Gift.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

namespace {

std::shared_ptr<kit::ui::Label> recordRowLabel(kit::ui::Rect frame, double size, kit::ui::Color color)
{
    auto label = kit::ui::Label::create(frame);
    label->setBackgroundColor(kit::ui::Color::clear());
    label->setFont(kit::ui::Font::systemFont(size));
    label->setTextColor(std::move(color));
    return label;
}

std::shared_ptr<kit::ui::Button> rowButton(kit::ui::Rect frame, const char* titleKey)
{
    auto button = GiftAccountButton::create(frame);
    button->setTitle(kit::localized(titleKey));
    return button;
}

} // namespace

std::shared_ptr<GiftRecordCell> GiftRecordCell::create(const std::string& reuseIdentifier, bool received)
{
    auto cell = std::make_shared<GiftRecordCell>(reuseIdentifier, received);
    cell->build();
    return cell;
}

GiftRecordCell::GiftRecordCell(const std::string& reuseIdentifier, bool received)
    : TableViewCell(kit::ui::TableViewCellStyle::Default, reuseIdentifier)
    , m_received(received)
{
}

void GiftRecordCell::build()
{
    setBackgroundColor(kit::ui::Color::clear());
    setSelectionStyle(kit::ui::TableViewCellSelectionStyle::Gray);
    auto content = contentView();
    m_avatarButton = kit::ui::Button::create({ 10, 10, 60, 72 });
    content->addSubview(m_avatarButton);
    m_nameLabel = recordRowLabel({ 80, 10, 140, 20 }, 15, kit::ui::Color::rgb255(51, 51, 51));
    content->addSubview(m_nameLabel);
    m_timeLabel = recordRowLabel({ 80, 32, 140, 16 }, 12, kit::ui::Color::rgb255(150, 150, 150));
    content->addSubview(m_timeLabel);
    m_giftImageView = kit::ui::ImageView::create({ 230, 10, 50, 50 });
    content->addSubview(m_giftImageView);
    m_giftLabel = recordRowLabel({ 80, 52, 140, 18 }, 13, kit::ui::Color::rgb255(223, 45, 108));
    content->addSubview(m_giftLabel);
    // Cells for gifts that were not received stop here, so both button pointers stay null and
    // setRecord has to test them.
    if (!m_received)
        return;
    m_sendGiftButton = rowButton({ 80, 70, 70, 20 }, "profile_gift");
    content->addSubview(m_sendGiftButton);
    m_sendMailButton = rowButton({ 160, 70, 70, 20 }, "profile_mail");
    content->addSubview(m_sendMailButton);
}

void GiftRecordCell::setRecord(const std::shared_ptr<UserGiftInfo>& record, int row)
{
    m_record = record;
    // The avatar carries the bare row and the other two add a base of their own: row 3 gives 3,
    // kSendGiftTagBase + 3 and kSendMailTagBase + 3. A reused cell changes rows, so the tags are
    // set at each refill.
    m_avatarButton->setTag(row);
    if (m_sendGiftButton)
        m_sendGiftButton->setTag(row + kSendGiftTagBase);
    if (m_sendMailButton)
        m_sendMailButton->setTag(row + kSendMailTagBase);
    // A null record blanks the three texts; a record that is not null must have its gift set.
    m_nameLabel->setText(record ? record->nickName : std::string());
    m_timeLabel->setText(record ? record->changeTime : std::string());
    m_giftLabel->setText(record ? record->gift->name : std::string());
    redisplay();
}

void GiftRecordCell::redisplay()
{
    m_avatarButton->setImage(
        m_record && m_record->avatarImage ? m_record->avatarImage : kit::ui::Image::imageNamed("default_avatar"));
    // A reused cell may still be playing another record's frames, so the animation is stopped and
    // the default picture put back before the new frames are looked at.
    m_giftImageView->stopAnimating();
    m_giftImageView->setImage(kit::ui::Image::imageNamed("newGift_default"));
    if (m_record && !m_record->gifFrames.empty()) {
        m_giftImageView->setImage(nullptr);
        m_giftImageView->setAnimationImages(m_record->gifFrames);
        m_giftImageView->setAnimationDuration(m_record->gifAnimationTime);
        m_giftImageView->startAnimating();
    }
}

} // namespace zelmora
