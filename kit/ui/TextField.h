#pragma once

// A one-line text input. It becomes first responder when tapped (if its delegate agrees), which
// brings up the keyboard; edits come from the keyboard (insertText, deleteBackward, the return
// key, the clear button), each asked of the delegate first, and send the editing-changed event
// and the text-did-change notification. Setting the text in code tells nobody. Secure text is
// never shown or printed in the clear.

#include "kit/graphics/Font.h"
#include "kit/graphics/TextAlignment.h"
#include "kit/ui/Control.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/TextInputTraits.h"

namespace kit::ui {

class CaretBlink;
class Image;

inline const std::string TextFieldTextDidBeginEditingNotification = "TextFieldTextDidBeginEditingNotification";
inline const std::string TextFieldTextDidChangeNotification = "TextFieldTextDidChangeNotification";
inline const std::string TextFieldTextDidEndEditingNotification = "TextFieldTextDidEndEditingNotification";

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextField : public Control, public TextInputTraits {
public:
    static std::shared_ptr<TextField> create(Rect frame = {});
    explicit TextField(Rect frame = {});

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    const Font& font() const { return m_font; }
    void setFont(Font font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(Color color) { changeDrawn(m_textColor, std::move(color)); }
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment) { changeDrawn(m_textAlignment, alignment); }
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style) { changeDrawn(m_borderStyle, style); }
    const std::shared_ptr<Image>& background() const { return m_background; }
    void setBackground(std::shared_ptr<Image> image) { changeDrawn(m_background, std::move(image)); }
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode) { m_clearButtonMode = mode; }
    const std::shared_ptr<View>& leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return m_rightView; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool clears) { m_clearsOnBeginEditing = clears; }
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { changeDrawn(m_adjustsFontSizeToFitWidth, adjusts); }
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size) { changeDrawn(m_minimumFontSize, size); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { m_delegate = std::move(delegate); }
    bool isEditing() const { return m_editing; }
    // Whether the clear button shows now.
    bool showsClearButton() const;

    // The keyboard. Each answers whether the edit happened.
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool pressReturnKey();
    bool pressClearButton();
    bool isReturnKeyEnabled() const;

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool showsKeyboard() const override { return true; }

    void touchesEnded(const TouchSet& touches, const Event* event) override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(DrawingContext& context) override;
    bool reportsDrawnText() const override { return false; }
    std::string accessibilityLabel() const override;
    std::vector<std::string> debugAttributes() const override;
    // The text as shown: bullets in place of secure text.
    std::string displayedText() const;
    // The caret while editing, in bounds' coordinates: after the text, as tall as its line.
    Rect caretRect() const;
    const std::shared_ptr<CaretBlink>& caret() const { return m_caret; }

private:
    bool replace(Range range, const std::string& replacement);
    void textChanged();
    bool viewShown(TextFieldViewMode mode) const;
    // Where the text (or the placeholder) stands, between the side views and the clear button.
    Rect textRect() const;
    void drawBorder(DrawingContext& context) const;

    std::string m_text;
    std::string m_placeholder;
    Font m_font = Font::systemFont(17);
    Color m_textColor = Color::black();
    std::shared_ptr<Image> m_background;
    std::shared_ptr<View> m_leftView;
    std::shared_ptr<View> m_rightView;
    std::weak_ptr<TextFieldDelegate> m_delegate;
    std::shared_ptr<CaretBlink> m_caret;
    TextAlignment m_textAlignment = TextAlignment::Left;
    TextBorderStyle m_borderStyle = TextBorderStyle::None;
    TextFieldViewMode m_clearButtonMode = TextFieldViewMode::Never;
    TextFieldViewMode m_leftViewMode = TextFieldViewMode::Never;
    TextFieldViewMode m_rightViewMode = TextFieldViewMode::Never;
    double m_minimumFontSize = 0;
    bool m_clearsOnBeginEditing = false;
    bool m_adjustsFontSizeToFitWidth = false;
    bool m_editing = false;
};

} // namespace kit::ui
