/*
 * Keeps the data of a tab apart from the view that draws it. The plain getters return exactly what
 * was stored, while imageForSelection() and titleTextAttributesForState() apply fallbacks, so
 * drawing code should use those two. Changes reach the screen only after setOwner() has named a
 * view; until then they are stored silently.
 */
#pragma once

// One tab of a tab bar: title, image and selected image (or finished images drawn as they are),
// badge text, tag and per-state title attributes.

#include "kit/foundation/Object.h"
#include "kit/ui/Control.h"
#include "kit/ui/TextAttributes.h"

#include <map>
#include <memory>
#include <string>

namespace kit::ui {

class Image;
class View;

class TabBarItem : public Object {
public:
    static std::shared_ptr<TabBarItem> create(std::string title, std::shared_ptr<Image> image, int tag);
    static std::shared_ptr<TabBarItem> create(std::string title, std::shared_ptr<Image> image,
        std::shared_ptr<Image> selectedImage);

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& selectedImage() const { return m_selectedImage; }
    void setSelectedImage(std::shared_ptr<Image> image);
    void setFinishedSelectedImage(std::shared_ptr<Image> selected, std::shared_ptr<Image> unselected);
    const std::shared_ptr<Image>& finishedSelectedImage() const { return m_finishedSelected; }
    const std::shared_ptr<Image>& finishedUnselectedImage() const { return m_finishedUnselected; }
    // Empty means no badge.
    const std::string& badgeValue() const { return m_badgeValue; }
    void setBadgeValue(std::string value);
    int tag() const { return m_tag; }
    // The tag is not drawn, so setting it asks for no layout.
    void setTag(int tag) { m_tag = tag; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    void setTitleTextAttributes(TextAttributes attributes, ControlState state);
    // Returns a copy, so editing the result does not alter the item.
    TextAttributes titleTextAttributesForState(ControlState state) const;

    // The image shown in the given selection state.
    std::shared_ptr<Image> imageForSelection(bool selected) const;
    // Naming an owner does not itself request a layout.
    void setOwner(std::weak_ptr<View> owner) { m_owner = std::move(owner); }

private:
    void changed();

    std::string m_title;
    std::string m_badgeValue;
    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_selectedImage;
    std::shared_ptr<Image> m_finishedSelected;
    std::shared_ptr<Image> m_finishedUnselected;
    // Keyed by the numeric value of the ControlState; a missing key means nothing was set for that
    // state.
    std::map<unsigned, TextAttributes> m_titleAttributes;
    // Weak, so that an item shared with other code does not keep its view alive.
    std::weak_ptr<View> m_owner;
    int m_tag = 0;
    bool m_enabled = true;
};

} // namespace kit::ui
