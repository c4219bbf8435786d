/*
 * Keeps a row's tiles both as entries and as subviews, and rebuilds the second from the first
 * whenever the entries are replaced.
 */
#include "Profile/MyPhotoCellView.h"

#include "Modal/Photo.h"
#include "Profile/MyPhotoCellViewItem.h"

namespace zelmora {

std::shared_ptr<MyPhotoCellView> MyPhotoCellView::initWithFrame(kit::ui::Rect frame)
{
    return std::make_shared<MyPhotoCellView>(Private {}, frame);
}

MyPhotoCellView::MyPhotoCellView(Private, kit::ui::Rect frame)
    : View(frame)
{
}

void MyPhotoCellView::setEntrysArray(std::vector<std::shared_ptr<MyPhotoCellViewItem>> entries)
{
    m_entrysArray = std::move(entries);
    resetSubViews();
}

void MyPhotoCellView::resetSubViews()
{
    const auto current = subviews(); // Removing changes the list.
    for (const auto& subview : current) {
        // Only tiles are taken out; subviews of other types stay.
        if (std::dynamic_pointer_cast<MyPhotoCellViewItem>(subview))
            subview->removeFromSuperview();
    }
    for (const auto& entry : m_entrysArray)
        addSubview(entry);
}

void MyPhotoCellView::setSubPhoto(std::shared_ptr<Photo> photo, std::size_t forIndex)
{
    // A null photo is passed on too, and the tile then hides itself.
    if (forIndex < m_entrysArray.size())
        m_entrysArray[forIndex]->setPhotoCellInfo(std::move(photo));
}

} // namespace zelmora
