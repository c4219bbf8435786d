/*
 * Lays one full-screen view over a table and then switches it between hidden and a picture with a
 * text, as the list fills or stays empty.
 */
#include "Relations/RelationPlaceholder.h"

#include "Common/EmptyContentView.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

namespace zelmora {

void RelationPlaceholder::layOver(kit::ui::TableView& tableView, const char* imageName)
{
    m_view = EmptyContentView::initWithFrame(kit::ui::Screen::mainScreen().bounds());
    if (imageName)
        m_view->image()->setImage(kit::ui::Image::imageNamed(imageName));
    tableView.addSubview(m_view);
}

// Needs layOver() first, since m_view is null until then. While members are listed, the text and
// picture keep their last values.
void RelationPlaceholder::show(bool listed, const char* textKey, const char* imageName)
{
    m_view->setHidden(listed);
    if (listed)
        return;
    m_view->text()->setText(kit::localized(textKey));
    m_view->image()->setImage(kit::ui::Image::imageNamed(imageName));
}

} // namespace zelmora
