#pragma once

// One hot keyword on the panel: its text in a label that lands somewhere random inside the tag
// each time the tag is laid out, so the panel looks scattered rather than gridded. A text too wide
// for the tag falls back to a smaller font.

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class Label;
}

namespace zelmora {

class SearchNameView;

class SearchItem : public kit::ui::View {
public:
    static constexpr double kTitleFontSize = 15;
    static constexpr double kNarrowFontSize = 12;

    static std::shared_ptr<SearchItem> create(kit::ui::Rect frame);
    explicit SearchItem(kit::ui::Rect frame);

    // Places the label, at random where the text leaves room (kit::Random).
    void refurbish();
    void touchesEnded(const kit::ui::TouchSet& touches, const kit::ui::Event* event) override;

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    int32_t index() const { return m_index; }
    void setIndex(int32_t index) { m_index = index; }
    std::shared_ptr<SearchNameView> container() const { return m_container.lock(); }
    void setContainer(std::weak_ptr<SearchNameView> container) { m_container = std::move(container); }
    void setRid(std::string rid) { m_rid = std::move(rid); }
    bool isJump() const { return m_isJump; }
    void setIsJump(bool isJump) { m_isJump = isJump; }

private:
    std::shared_ptr<kit::ui::Label> m_lable;
    std::string m_title;
    int32_t m_index = 0;
    std::weak_ptr<SearchNameView> m_container;
    std::string m_rid;
    bool m_isJump = false;
};

} // namespace zelmora
