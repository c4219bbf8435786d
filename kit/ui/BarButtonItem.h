#pragma once

// An item of a navigation bar or toolbar: a title or image with a plain, bordered or done style, a
// system item (Done, Cancel, Add, ... and the fixed and flexible spaces), or a custom view. The bar
// shows it as a button that runs the item's action.

#include "kit/foundation/Object.h"
#include "kit/graphics/Color.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {

class Image;
class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };

enum class BarButtonSystemItem {
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo,
};

class BarButtonItem : public Object {
public:
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> create(std::string title, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> create(std::shared_ptr<Image> image, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> create(BarButtonSystemItem systemItem, Action action = {});
    static std::shared_ptr<BarButtonItem> create(std::shared_ptr<View> customView);
    BarButtonItem() = default;

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    BarButtonItemStyle style() const { return m_style; }
    void setStyle(BarButtonItemStyle style) { m_style = style; }
    std::optional<BarButtonSystemItem> systemItem() const { return m_systemItem; }
    const std::shared_ptr<View>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View> view);
    // The width of a fixed space (and of the item's button when above 0).
    double width() const { return m_width; }
    void setWidth(double width);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const std::optional<Color>& tintColor() const { return m_tintColor; }
    void setTintColor(Color color) { m_tintColor = std::move(color); }
    void setAction(Action action) { m_action = std::move(action); }

    bool isSpace() const;
    // The title, or the text a system item shows.
    std::string displayTitle() const;
    // Runs the action, as a tap on the item's button does.
    void performAction();

    // The bar that shows the item, told to lay out again when the item changes.
    void setOwner(std::weak_ptr<View> owner) { m_owner = std::move(owner); }

private:
    void changed();

    std::string m_title;
    std::shared_ptr<Image> m_image;
    std::shared_ptr<View> m_customView;
    std::optional<BarButtonSystemItem> m_systemItem;
    std::optional<Color> m_tintColor;
    Action m_action;
    std::weak_ptr<View> m_owner;
    BarButtonItemStyle m_style = BarButtonItemStyle::Plain;
    double m_width = 0;
    int m_tag = 0;
    bool m_enabled = true;
};

} // namespace kit::ui
