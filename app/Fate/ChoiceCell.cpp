/*
 * Assembles a photo tile whose picture and button both fill the tile's bounds as they are at
 * creation.
 */
#include "Fate/ChoiceCell.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<ChoiceCell> ChoiceCell::initWithFrame(Rect frame)
{
    auto cell = std::make_shared<ChoiceCell>(Private {}, frame);
    cell->addSubview(cell->m_imageView);
    // Added after the picture so that it lies on top and receives the taps; swapping the two would
    // put the picture over it.
    cell->addSubview(cell->m_contactButton);
    return cell;
}

ChoiceCell::ChoiceCell(Private, Rect frame)
    : View(frame)
    , m_imageView(ImageView::create(bounds()))
    , m_contactButton(Button::buttonWithType(ButtonType::Custom))
{
    setBackgroundColor(Color::black());
    m_imageView->setImage(Image::imageNamed("image_loading_m"));
    m_contactButton->setFrame(bounds());
    m_contactButton->setBackgroundColor(Color::clear());
}

} // namespace zelmora
