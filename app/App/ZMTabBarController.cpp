/*
 * Dresses the platform's tab buttons with prepared item views and redraws them when the selection
 * changes. The factory checks the lists and builds one view per title. Selecting a tab, by code or
 * by the user, stores the index in m_zmselectedIndex and then walks the bar with allview, which
 * matches buttons to items by x position. The index has to be stored before the walk, since
 * showItem compares against it to choose image and colour.
 */
#include "App/ZMTabBarController.h"

#include "App/MainTabs.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TabBar.h"

#include <cmath>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr int kPadItemWidth = 86;

} // namespace

int ZMTabBarController::itemWidthForCount(size_t count)
{
    if (MainTabs::isPad())
        return kPadItemWidth;
    // Phone widths go with a gap of 4 between buttons: four tabs of 76 take 4 * 80 = 320 points,
    // five of 60 take 5 * 64 = 320. A count of 0 or above 5 gives 0.
    static constexpr int widths[] = { 0, 316, 156, 103, 76, 60 };
    return count <= 5 ? widths[count] : 0;
}

std::shared_ptr<ZMTabBarController> ZMTabBarController::initWithViewControllers(
    std::vector<std::shared_ptr<ViewController>> viewControllers, Names tabBarImagesArray,
    Names tabBarImagesSelectArray, Names tabBarTitlesArray)
{
    size_t count = viewControllers.size();
    if (count < 1 || count > 5 || tabBarImagesArray.size() != count || tabBarImagesSelectArray.size() != count
        || tabBarTitlesArray.size() != count)
        return nullptr;
    auto controller = std::make_shared<ZMTabBarController>(Private {}, std::move(tabBarImagesArray),
        std::move(tabBarImagesSelectArray), std::move(tabBarTitlesArray));
    controller->customizeTabBarItems();
    controller->setViewControllers(std::move(viewControllers));
    MainTabs::addPadBackground(*controller->tabBar());
    return controller;
}

ZMTabBarController::ZMTabBarController(Private, Names images, Names selectedImages, Names titles)
    : m_tabBarImagesArray(std::move(images))
    , m_tabBarImagesSelectArray(std::move(selectedImages))
    , m_tabBarTitlesArray(std::move(titles))
    , m_tabItemsCount(int(m_tabBarTitlesArray.size()))
    , m_itemWidth(itemWidthForCount(m_tabBarTitlesArray.size()))
{
}

void ZMTabBarController::setSelectedIndex(unsigned index)
{
    TabBarController::setSelectedIndex(int(index));
    m_zmselectedIndex = int(index);
    allview(*tabBar(), 0);
}

void ZMTabBarController::customizeTabBarItems()
{
    double height = tabBar()->bounds().height();
    m_tabBarItemViewsArray.clear();
    for (int i = 0; i < m_tabItemsCount; ++i) {
        // Made without an image, because showItem sets one at each redraw. The x of -2 cancels the
        // 2 points at which itemOfButton expects the first phone button, so that view begins at
        // the bar's left edge.
        m_tabBarItemViewsArray.push_back(
            MainTabs::makeOldItemView(i, m_tabBarTitlesArray[size_t(i)], nullptr, { -2, -1, double(m_itemWidth), height }));
    }
}

int ZMTabBarController::itemOfButton(const View& view) const
{
    for (int i = 0; i < m_tabItemsCount; ++i) {
        // Four phone tabs are looked for at 2, 82, 162 and 242, tablet tabs at 126, 236, 346 and
        // so on. The small tolerance allows for rounding in the frame.
        double x = MainTabs::isPad() ? 126 + 110 * i : i * (m_itemWidth + 4) + 2;
        if (std::abs(view.frame().x() - x) < 0.01)
            return i;
    }
    return -1;
}

void ZMTabBarController::showItem(int item, View& button)
{
    auto itemView = m_tabBarItemViewsArray[size_t(item)];
    bool selected = item == m_zmselectedIndex;
    auto image = std::static_pointer_cast<ImageView>(itemView->viewWithTag(MainTabs::kOldItemImageTag + item));
    auto label = std::static_pointer_cast<Label>(itemView->viewWithTag(MainTabs::kOldItemLabelTag + item));
    const Names& images = selected ? m_tabBarImagesSelectArray : m_tabBarImagesArray;
    image->setImage(Image::imageNamed(images[size_t(item)]));
    label->setTextColor(selected ? MainTabs::oldSelectedTitleColor() : MainTabs::oldTitleColor());
    button.insertSubview(itemView, selected ? 1 : 0);
}

void ZMTabBarController::allview(View& view, int indent)
{
    // Walks a copy of the list, so changes to the views meanwhile cannot upset the loop. Matched
    // or not, a button is not descended into.
    for (auto& subview : std::vector(view.subviews())) {
        if (dynamic_cast<TabBarButton*>(subview.get())) {
            if (int item = itemOfButton(*subview); item >= 0)
                showItem(item, *subview);
            continue;
        }
        allview(*subview, indent + 1);
    }
}

void ZMTabBarController::tabBarControllerDidSelectViewController(ViewController&)
{
    m_zmselectedIndex = selectedIndex();
    allview(*tabBar(), 0);
}

} // namespace zelmora
