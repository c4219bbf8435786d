#pragma once

// A scrolling, wrapping text input of many lines. Like the text field it edits only while first
// responder, asks its delegate about each edit (the return key inserts a line break through the
// same question) and reports changes with textViewDidChange and the text-did-change notification;
// setting the text in code tells nobody.

#include "kit/graphics/Font.h"
#include "kit/graphics/TextAlignment.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextInputTraits.h"
#include "kit/ui/TextViewDelegate.h"

namespace kit::ui {

class CaretBlink;

inline const std::string TextViewTextDidBeginEditingNotification = "TextViewTextDidBeginEditingNotification";
inline const std::string TextViewTextDidChangeNotification = "TextViewTextDidChangeNotification";
inline const std::string TextViewTextDidEndEditingNotification = "TextViewTextDidEndEditingNotification";

class TextView : public ScrollView, public TextInputTraits {
public:
    static constexpr double textInset = 8;

    static std::shared_ptr<TextView> create(Rect frame = {});
    explicit TextView(Rect frame = {});

    const std::string& text() const { return m_text; }
    virtual void setText(std::string text);
    const Font& font() const { return m_font; }
    void setFont(Font font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(Color color) { changeDrawn(m_textColor, std::move(color)); }
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment) { changeDrawn(m_textAlignment, alignment); }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    // The caret or selection, in UTF-16 code units; edits from the keyboard replace it.
    Range selectedRange() const { return m_selectedRange; }
    void setSelectedRange(Range range);
    std::shared_ptr<TextViewDelegate> delegate() const { return m_textDelegate.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);
    bool isEditing() const { return m_editing; }
    // The caret while editing, in bounds' coordinates: at the insertion point, as tall as its line.
    Rect caretRect() const;
    const std::shared_ptr<CaretBlink>& caret() const { return m_caret; }

    // The keyboard. Each answers whether the edit happened.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // Answers whether the key could be pressed (editing, and enabled): a delegate that acts on the
    // return key and keeps the line break out has still had the key pressed.
    bool pressReturnKey();
    bool isReturnKeyEnabled() const;

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool showsKeyboard() const override { return true; }

    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void layoutSubviews() override;
    void draw(DrawingContext& context) override;
    bool reportsDrawnText() const override { return false; }
    std::string accessibilityLabel() const override;
    std::vector<std::string> debugAttributes() const override;

private:
    bool replace(Range range, const std::string& replacement);
    void updateContentSize();

    std::string m_text;
    Font m_font = Font::systemFont(12);
    Color m_textColor = Color::black();
    std::weak_ptr<TextViewDelegate> m_textDelegate;
    std::shared_ptr<CaretBlink> m_caret;
    Range m_selectedRange;
    TextAlignment m_textAlignment = TextAlignment::Left;
    bool m_editable = true;
    bool m_selectable = true;
    bool m_editing = false;
};

} // namespace kit::ui
