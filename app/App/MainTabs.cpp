/*
 * Holds the table that describes the main screen's tabs and builds the bar pieces from it. There
 * are two sets of looks, chosen by the system version: tab bar items with their own pictures from
 * version 7 on, and hand-made item views with stretched bar pictures before it. The functions keep
 * no state of their own; callers pass in the bars and items to be dressed. A tab is named
 * throughout by its index in the table.
 */
#include "App/MainTabs.h"

#include "Common/AppColors.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/ImageContext.h"
#include "kit/ui/BarButtonAppearance.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarItem.h"

#include <cmath>

namespace zelmora {

using namespace kit::ui;

namespace {

// The position in this table is the tab index, shared with kRootScreens and with the special case
// in rootScreen, so a reordering has to change all three.
const std::array<TabSpec, MainTabs::count> kTabs = { {
    { "tabbar_title_heart", "tabbar-heart", "tabbar-heart-s", "newTabBar_fate", "newTabBar_fate_s", "newTabBar_fate_pad", true },
    { "tabbar_title_msg", "tabbar-mail", "tabbar-mail-s", "newTabBar_Mailbox", "newTabBar_Mailbox_s", "newTabBar_Mailbox_pad", false },
    { "tabbar_title_search", "tabbar-search", "tabbar-search-s", "newTabBar_search", "newTabBar_search_s", "newTabBar_search_pad", false },
    { "tabbar_title_square", "tabbar-square", "tabbar-square-s", "newTabBar_square", "newTabBar_square_s", "newTabBar_map_pad", false },
    { "tabbar_title_more", "tabbar-more", "tabbar-more-s", "newTabBar_more", "newTabBar_more_s", "newTabBar_more_pad", true },
} };

const char* const kRootScreens[MainTabs::count] = {
    "MatchViewController2", "MailHomeViewController", "SearchTableViewController", "SquareFreeViewController",
    "PersonalViewController",
};

constexpr uint32_t kSquareClientID = 25;

Color oldBarTint() { return Color::rgb255(245, 117, 146); }

// The label is centred 9 points above the bar's lower edge. In a bar 49 points high the centre is
// at y = 40, so the 50-point label spans 15 to 65 and reaches below the bar.
std::shared_ptr<Label> oldItemLabel(const std::string& title, double itemWidth, double barHeight)
{
    auto label = Label::create({ 0, 0, itemWidth, 50 });
    label->setCenter({ itemWidth / 2, barHeight - 9 });
    label->setText(title);
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::fontWithName("HelveticaNeue-Bold", 10));
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(MainTabs::oldTitleColor());
    return label;
}

} // namespace

const std::array<TabSpec, MainTabs::count>& MainTabs::tabs()
{
    return kTabs;
}

// Tab 3 with client id 25 gives "SquareViewController", with another id
// "SquareFreeViewController". An index of 5 or more gives an empty name instead of reading past
// the table.
std::string MainTabs::rootScreen(size_t tab, uint32_t clientID)
{
    if (tab == 3 && clientID == kSquareClientID)
        return "SquareViewController";
    return tab < count ? kRootScreens[tab] : "";
}

std::vector<std::string> MainTabs::localizedTitles()
{
    std::vector<std::string> titles;
    for (const auto& tab : kTabs)
        titles.push_back(kit::localized(tab.titleKey));
    return titles;
}

std::vector<std::string> MainTabs::oldImages()
{
    std::vector<std::string> images;
    for (const auto& tab : kTabs)
        images.push_back(isPad() ? tab.padImage : tab.oldImage);
    return images;
}

// Unlike the unselected pictures, these have no tablet variant, so a tablet gets the same names as
// a phone.
std::vector<std::string> MainTabs::oldSelectedImages()
{
    std::vector<std::string> images;
    for (const auto& tab : kTabs)
        images.push_back(tab.oldSelectedImage);
    return images;
}

// 99 gives "99" and 100 gives "99+"; zero and negative counts give the empty text.
std::string MainTabs::badgeText(long count)
{
    if (count >= 100)
        return "99+";
    return count > 0 ? std::to_string(count) : std::string();
}

// The fraction is dropped before comparing, so 993.5 still counts as before version 7 and 994 is
// the first whole number that passes.
bool MainTabs::isVersion7OrLater()
{
    return std::floor(foundationVersionNumber()) > 993;
}

bool MainTabs::isPad()
{
    return Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad;
}

// The checked access throws std::out_of_range for an index of 5 or more. The original rendering
// mode matters because a tab bar otherwise draws its pictures as templates in a single tint
// colour.
std::shared_ptr<TabBarItem> MainTabs::makeItem(size_t tab)
{
    const TabSpec& entry = kTabs.at(tab);
    auto image = Image::imageNamed(entry.image)->imageWithRenderingMode(ImageRenderingMode::AlwaysOriginal);
    auto selected = Image::imageNamed(entry.selectedImage)->imageWithRenderingMode(ImageRenderingMode::AlwaysOriginal);
    return TabBarItem::create(kit::localized(entry.titleKey), std::move(image), std::move(selected));
}

void MainTabs::applyBarColours(NavigationController& navigation)
{
    auto bar = navigation.navigationBar();
    // The tint colour changes its meaning with the version: before 7 it colours the bar itself,
    // from 7 on it colours the buttons and the bar has a tint of its own. The two branches
    // therefore must not be merged.
    if (!isVersion7OrLater()) {
        bar->setBackgroundImage(oldBarBackground());
        bar->setTintColor(oldBarTint());
        return;
    }
    bar->setBarTintColor(AppColors::pink());
    bar->setTintColor(Color::whiteColor());
    TextAttributes title;
    title.textColor = Color::whiteColor();
    title.textShadowColor = Color::whiteColor();
    // With no offset the white shadow lies exactly under the white title.
    title.textShadowOffset = Size { 0, 0 };
    bar->setTitleTextAttributes(title);
}

void MainTabs::applyOldBarButtonAppearance()
{
    auto item = Image::imageNamed("myPhotoBarButtonItem");
    auto back = Image::imageNamed("navbtn_back");
    // The cap insets keep the picture's ends unstretched while its middle grows with the button. A
    // picture that cannot be found passes null instead of being dereferenced.
    BarButtonAppearance::setBackgroundImage(item ? item->resizableImageWithCapInsets({ 0, 8, 0, 8 }) : nullptr);
    BarButtonAppearance::setBackButtonBackgroundImage(back ? back->resizableImageWithCapInsets({ 0, 16, 0, 8 }) : nullptr);
}

std::shared_ptr<Image> MainTabs::oldBarBackground()
{
    auto picture = Image::imageNamed("nav_bg");
    if (!picture)
        return nullptr;
    Size size { picture->size().width, NavigationBar::barHeight };
    // The context takes over the picture's scale so no detail is lost: a picture 320 points wide
    // at scale 2 is drawn 640 pixels wide. It is not opaque, so transparent parts stay
    // transparent.
    ImageContext context(size, false, picture->scale());
    context.drawImage(*picture, { 0, 0, size.width, size.height + 2 });
    return context.takeImage();
}

void MainTabs::applyTabBarAppearance(TabBar& bar, const std::vector<std::shared_ptr<TabBarItem>>& items)
{
    bar.setBackgroundImage(Image::imageNamed("tabbar-bg")->resizableImageWithCapInsets({ 4, 4, 4, 4 }));
    TextAttributes selected;
    selected.textColor = Color::rgb255(228, 35, 81);
    for (const auto& item : items)
        item->setTitleTextAttributes(selected, ControlState::Selected);
}

std::shared_ptr<View> MainTabs::makeOldItemView(int index, const std::string& title, std::shared_ptr<Image> image,
    Rect frame)
{
    auto item = View::create(frame);
    item->setBackgroundColor(Color::clear());
    item->setUserInteractionEnabled(false);
    auto imageView = ImageView::create(item->bounds());
    // The image view is added even without a picture, so a look-up by tag still finds it. Item 2
    // carries the tags 102 and 202; the two ranges stay apart as long as the index is below 100.
    if (image)
        imageView->setImage(std::move(image));
    imageView->setTag(kOldItemImageTag + index);
    item->addSubview(imageView);
    auto label = oldItemLabel(title, frame.width(), frame.height());
    label->setTag(kOldItemLabelTag + index);
    item->addSubview(label);
    return item;
}

void MainTabs::addPadBackground(View& bar)
{
    if (!isPad())
        return;
    auto background = ImageView::create(Image::imageNamed("tabBarBg_pad"));
    background->setFrame(bar.bounds());
    // Position 1 puts the picture above the bar's first subview and below those that were at
    // position 1 or later, so it does not cover them.
    bar.insertSubview(background, 1);
}

} // namespace zelmora
