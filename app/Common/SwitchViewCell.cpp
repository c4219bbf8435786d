/*
 * Builds a settings row with a caption on the left and a switch on the right. create() constructs
 * the cell and then lays it out, so both subviews exist before a caller can use setShowData() or
 * switchView().
 */
#include "Common/SwitchViewCell.h"

#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"

namespace zelmora {

std::shared_ptr<SwitchViewCell> SwitchViewCell::create(std::string reuseIdentifier)
{
    // The constructor is public for make_shared, but its Private argument keeps outside code from
    // calling it and getting a cell without subviews.
    auto cell = std::make_shared<SwitchViewCell>(Private {}, std::move(reuseIdentifier));
    cell->buildRow();
    return cell;
}

SwitchViewCell::SwitchViewCell(Private, std::string reuseIdentifier)
    : TableViewCell(kit::ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
}

void SwitchViewCell::buildRow()
{
    auto content = contentView();
    double width = content->bounds().width();
    m_switchView = kit::ui::Switch::create(); // The platform's own size.
    auto size = m_switchView->bounds().size;
    // In a 320 by 44 row an 80 by 30 switch lands at x 230, y 7. The caption then runs from 10 to
    // 220, leaving 10 points between them.
    m_switchView->setFrame({ width - size.width - 10, (content->bounds().height() - size.height) / 2, size.width,
        size.height });
    m_switchView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleLeftMargin);
    m_caption = kit::ui::Label::create({ 10, 0, width - size.width - 30, content->bounds().height() });
    m_caption->setBackgroundColor(kit::ui::Color::clear());
    m_caption->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    content->addSubview(m_caption);
    content->addSubview(m_switchView);
}

void SwitchViewCell::setShowData(const std::string& caption, bool isOn)
{
    m_caption->setText(caption);
    m_switchView->setOn(isOn, false);
}

} // namespace zelmora
