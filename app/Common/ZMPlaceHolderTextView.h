#pragma once

// A text view that shows a grey placeholder while its text is empty. The placeholder label is made
// at the first drawing; from then on it shows exactly while the text is empty, after edits and
// after setText() alike.

#include "kit/foundation/NotificationCenter.h"
#include "kit/graphics/Color.h"
#include "kit/ui/TextView.h"

#include <memory>
#include <string>

namespace kit::ui {
class Label;
}

namespace zelmora {

class ZMPlaceHolderTextView : public kit::ui::TextView {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kPlaceholderTag = 999;

    static std::shared_ptr<ZMPlaceHolderTextView> create(kit::ui::Rect frame = {});
    ZMPlaceHolderTextView(Private, kit::ui::Rect frame);

    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder) { m_placeholder = std::move(placeholder); }
    void setPlaceholderColor(kit::ui::Color color) { m_placeholderColor = std::move(color); }

    void setText(std::string text) override;
    // The top inset is always 0, and a bottom inset above 8 becomes 0.
    void setContentInset(kit::ui::EdgeInsets insets) override;
    void textChanged();

    void draw(kit::ui::DrawingContext& context) override;

private:
    void observeTextChanges();
    void makePlaceholderLabel();

    std::string m_placeholder;
    kit::ui::Color m_placeholderColor = kit::ui::Color::lightGrayColor();
    std::shared_ptr<kit::ui::Label> m_placeHolderLabel;
    kit::ObserverToken m_textObserver; // Last: removed first when the view goes away.
};

} // namespace zelmora
