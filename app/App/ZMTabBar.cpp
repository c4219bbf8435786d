/*
 * Creates blank items tagged from 0 upwards, one per title, then places a view built by MainTabs
 * at the spot of each; a new set of names replaces the earlier views.
 */
#include "App/ZMTabBar.h"

#include "App/MainTabs.h"
#include "kit/media/Image.h"
#include "kit/ui/TabBarItem.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<ZMTabBar> ZMTabBar::create(Rect frame)
{
    auto bar = std::make_shared<ZMTabBar>(Private {}, frame);
    MainTabs::addPadBackground(*bar);
    return bar;
}

ZMTabBar::ZMTabBar(Private, Rect frame)
    : TabBar(frame)
{
}

void ZMTabBar::setItemsWithTabBarImagesArray(Names tabBarImagesArray, Names tabBarTitlesArray)
{
    m_tabItemsCount = int(tabBarTitlesArray.size());
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (int i = 0; i < m_tabItemsCount; ++i)
        items.push_back(TabBarItem::create("", nullptr, i));
    setItems(std::move(items));
    m_tabBarImagesArray = std::move(tabBarImagesArray);
    m_tabBarTitlesArray = std::move(tabBarTitlesArray);
    customizeTabBarItems();
}

void ZMTabBar::customizeTabBarItems()
{
    for (auto& old : m_itemViews)
        old->removeFromSuperview();
    m_itemViews.clear();
    if (m_tabItemsCount == 0)
        return;
    double height = bounds().height();
    // A phone divides the bar evenly: 320 points and four tabs give a width of 80 and centres at
    // 40, 120, 200 and 280. A tablet uses fixed places 110 apart: 124, 234, 344 and so on.
    double width = MainTabs::isPad() ? 86 : bounds().width() / m_tabItemsCount;
    for (int i = 0; i < m_tabItemsCount; ++i) {
        // The titles set the count, so a shorter image list leaves the last items without an
        // image.
        auto image = size_t(i) < m_tabBarImagesArray.size() ? Image::imageNamed(m_tabBarImagesArray[size_t(i)]) : nullptr;
        auto item = MainTabs::makeOldItemView(i, m_tabBarTitlesArray[size_t(i)], std::move(image), { 0, 0, width, height });
        if (MainTabs::isPad())
            item->setFrame({ 124 + 110.0 * i, 0, width, height });
        else
            item->setCenter({ width * i + width / 2, height / 2 });
        addSubview(item);
        m_itemViews.push_back(item);
    }
}

} // namespace zelmora
