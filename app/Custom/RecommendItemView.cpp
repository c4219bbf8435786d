#include "Custom/RecommendItemView.h"

#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;

namespace {

constexpr double kInfoHeight = 32;
constexpr double kButtonHeight = 28;

} // namespace

std::shared_ptr<RecommendItemView> RecommendItemView::create(kit::ui::Rect frame)
{
    auto tile = std::make_shared<RecommendItemView>(Private {}, frame);
    tile->build();
    return tile;
}

RecommendItemView::RecommendItemView(Private, kit::ui::Rect frame)
    : View(frame)
{
}

void RecommendItemView::build()
{
    double w = frame().width();
    double h = frame().height();
    setBackgroundColor(Color::whiteColor());
    m_avatarView = kit::ui::ImageView::create(nullptr);
    m_avatarView->setFrame({ 4, 4, w - 8, h - kInfoHeight - kButtonHeight - 12 });
    m_avatarView->setBackgroundColor(Color::rgb255(214, 210, 204));
    addSubview(m_avatarView);
    m_infoLabel = kit::ui::Label::create({ 4, h - kInfoHeight - kButtonHeight - 6, w - 8, kInfoHeight });
    m_infoLabel->setFont(Font::systemFont(11));
    m_infoLabel->setTextColor(Color::rgb255(102, 102, 102));
    m_infoLabel->setNumberOfLines(2);
    m_infoLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    addSubview(m_infoLabel);
    m_fateBtn = kit::ui::Button::create({ 8, h - kButtonHeight - 4, w - 16, kButtonHeight });
    m_fateBtn->setTitle(kit::localized("say_hi"));
    m_fateBtn->setTitleColor(Color::whiteColor());
    m_fateBtn->setTitleColor(Color::white(1, 0.6), kit::ui::ControlState::Disabled);
    m_fateBtn->setBackgroundColor(Color::rgb255(228, 35, 81));
    m_fateBtn->titleLabel()->setFont(Font::boldSystemFont(12));
    addSubview(m_fateBtn);
}

void RecommendItemView::setRecommendUser(std::shared_ptr<UserInfo> member)
{
    m_recommendUser = std::move(member);
    if (!m_recommendUser) {
        m_infoLabel->setText({});
        return setAvatarImage(nullptr);
    }
    std::string info = m_recommendUser->ageDescription();
    auto place = m_recommendUser->wholeLocationDescription();
    if (!place.empty())
        info += (info.empty() ? "" : "\n") + place;
    m_infoLabel->setText(info);
    setAvatarImage(m_recommendUser->avatarImage);
}

void RecommendItemView::setAvatarImage(std::shared_ptr<kit::ui::Image> image)
{
    m_avatarView->setImage(std::move(image));
    setNeedsDisplay();
}

void RecommendItemView::touchesEnded(const kit::ui::TouchSet&, const kit::ui::Event*)
{
    if (m_tapHandler && m_recommendUser)
        m_tapHandler(m_recommendUser);
}

} // namespace zelmora
