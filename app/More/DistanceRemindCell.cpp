/*
 * Builds a row with a tip label above a three-part segmented control, both without text at first.
 * create() constructs the cell and then adds the views; setShowType must follow, since it supplies
 * the texts and decides whether the third choice remains.
 */
#include "More/DistanceRemindCell.h"

#include "Common/AppColors.h"
#include "kit/foundation/Localized.h"
#include "kit/ui/Label.h"
#include "kit/ui/SegmentedControl.h"

namespace zelmora {

std::shared_ptr<DistanceRemindCell> DistanceRemindCell::create(std::string reuseIdentifier)
{
    auto cell = std::make_shared<DistanceRemindCell>(Private {}, std::move(reuseIdentifier));
    cell->buildRow();
    return cell;
}

DistanceRemindCell::DistanceRemindCell(Private, std::string reuseIdentifier)
    : TableViewCell(kit::ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setFrame({ 0, 0, 320, kHeight });
    setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
}

void DistanceRemindCell::buildRow()
{
    auto content = contentView();
    const double width = content->bounds().width();
    m_tipLabel = kit::ui::Label::create({ 10, 10, width - 20, 60 });
    m_tipLabel->setNumberOfLines(3);
    m_tipLabel->setFont(kit::ui::Font::systemFont(14));
    m_tipLabel->setBackgroundColor(kit::ui::Color::clear());
    m_tipLabel->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    m_segmentedCtl = kit::ui::SegmentedControl::create({ "", "", "" });
    // Ends at 80 + 36 = 116, inside the row height of 130.
    m_segmentedCtl->setFrame({ 10, 80, width - 20, 36 });
    m_segmentedCtl->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    // The application's pink, as on the other settings forms: the platform's blue stood alone here.
    m_segmentedCtl->setTintColor(AppColors::pink());
    content->addSubview(m_tipLabel);
    content->addSubview(m_segmentedCtl);
}

void DistanceRemindCell::setShowType(int showType)
{
    m_tipLabel->setText(kit::localized("location_tip"));
    const char* keys[] = { "location_dis_2000", "location_dis_1000", "location_dis_500" };
    // Bounded by the segments present, so a repeated call on a cell already cut to two fills just
    // those two.
    for (int segment = 0; segment < m_segmentedCtl->numberOfSegments() && segment < 3; ++segment)
        m_segmentedCtl->setTitle(kit::localized(keys[segment]), segment);
    // The count check stops a second call from removing a segment that is no longer there. Taking
    // the last one leaves indexes 0 and 1 with their meaning.
    if (showType == 1 && m_segmentedCtl->numberOfSegments() == 3)
        m_segmentedCtl->removeSegmentAtIndex(2, false);
}

} // namespace zelmora
