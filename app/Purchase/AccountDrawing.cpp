/*
 * Builds and styles the views the account pages have in common and hands them back for the caller
 * to attach. Positions follow from the width and height passed in together with the header's
 * constants, so a change to a constant moves things on each page that uses it. Nothing is
 * remembered between calls.
 */
#include "Purchase/AccountDrawing.h"

#include "Purchase/PurchaseDrawing.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/FolderTableView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

std::shared_ptr<kit::ui::FolderTableView> AccountDrawing::folderTable(const kit::ui::View& root, const char* background)
{
    auto table = kit::ui::FolderTableView::create(root.bounds(), kit::ui::TableViewStyle::Plain);
    table->setBackgroundColor(kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed(background)));
    table->setAutoresizingMask(root.autoresizingMask());
    table->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    return table;
}

std::shared_ptr<kit::ui::View> AccountDrawing::sectionHeader(double width, const std::string& title)
{
    auto header = kit::ui::ImageView::create(PurchaseDrawing::stretchedImage("account_section_header"));
    header->setFrame({ 0, 0, width, kHeaderHeight });
    auto label = kit::ui::Label::create();
    label->setFont(kit::ui::Font::systemFont(15));
    label->setBackgroundColor(kit::ui::Color::clear());
    label->setText(title);
    label->sizeToFit();
    auto size = label->frame().size;
    // sizeToFit has to run first, because the centring needs the title's real height: a label 19
    // high sits at (35 - 19) / 2 = 8.
    label->setFrame({ 60, (kHeaderHeight - size.height) / 2, size.width, size.height });
    header->addSubview(label);
    return header;
}

std::shared_ptr<kit::ui::Button> AccountDrawing::actionButton(double width, double height)
{
    // In a row 320 by 83 the button lands at (218, 25.5) and ends at 308, which leaves 12 to the
    // right edge.
    auto button = kit::ui::Button::create(
        { width - 102, (height - kButtonHeight) / 2, kButtonWidth, kButtonHeight });
    // Without the picture the button still works, just with no background.
    if (auto image = kit::ui::Image::imageNamed("account_btn"))
        button->setBackgroundImage(image->stretchableImageWithLeftCapWidth(8, 15));
    button->titleLabel()->setFont(kit::ui::Font::systemFont(12));
    button->setTitleColor(kit::ui::Color::rgb255(187, 88, 114));
    button->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleLeftMargin | kit::ui::AutoresizingMask::FlexibleTopMargin
        | kit::ui::AutoresizingMask::FlexibleBottomMargin);
    return button;
}

} // namespace zelmora
