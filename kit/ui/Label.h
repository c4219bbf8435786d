#pragma once

// A read-only text: one font and colour, aligned and wrapped in its bounds. Labels take no
// touches unless told to.

#include "kit/graphics/Font.h"
#include "kit/graphics/TextAlignment.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/View.h"

namespace kit::ui {

enum class BaselineAdjustment { AlignBaselines, AlignCenters, None };

class Label : public View {
public:
    static std::shared_ptr<Label> create(Rect frame = {});
    explicit Label(Rect frame = {});

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const Font& font() const { return m_font; }
    void setFont(Font font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(Color color) { changeDrawn(m_textColor, std::move(color)); }
    const Color& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(Color color) { changeDrawn(m_highlightedTextColor, std::move(color)); }
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment) { changeDrawn(m_textAlignment, alignment); }
    // 0 means as many lines as the text needs.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode) { changeDrawn(m_lineBreakMode, mode); }
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { changeDrawn(m_adjustsFontSizeToFitWidth, adjusts); }
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size) { changeDrawn(m_minimumFontSize, size); }
    double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double factor) { changeDrawn(m_minimumScaleFactor, factor); }
    BaselineAdjustment baselineAdjustment() const { return m_baselineAdjustment; }
    void setBaselineAdjustment(BaselineAdjustment adjustment) { changeDrawn(m_baselineAdjustment, adjustment); }
    const Color& shadowColor() const { return m_shadowColor; }
    void setShadowColor(Color color) { changeDrawn(m_shadowColor, std::move(color)); }
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset) { changeDrawn(m_shadowOffset, offset); }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { changeDrawn(m_highlighted, highlighted); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { changeDrawn(m_enabled, enabled); }

    // The font the text is drawn in: smaller than font() when it shrinks to fit one line.
    Font fontForDrawing() const;
    Size sizeThatFits(Size size) const override;
    void draw(DrawingContext& context) override;
    // The bounds, and above and below them the line a label too low for it still shows whole.
    Rect paintedBounds() const override;
    bool reportsDrawnText() const override { return false; }
    std::string accessibilityLabel() const override;
    std::vector<std::string> debugAttributes() const override;

private:
    // Where the text's lines are drawn, in the bounds' coordinates.
    Rect textRect(const Font& font) const;

    std::string m_text;
    Font m_font = Font::systemFont(17);
    Color m_textColor = Color::black();
    Color m_highlightedTextColor;
    Color m_shadowColor;
    Size m_shadowOffset { 0, -1 };
    TextAlignment m_textAlignment = TextAlignment::Left;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncatingTail;
    BaselineAdjustment m_baselineAdjustment = BaselineAdjustment::AlignBaselines;
    int m_numberOfLines = 1;
    double m_minimumFontSize = 0;
    double m_minimumScaleFactor = 0;
    bool m_adjustsFontSizeToFitWidth = false;
    bool m_highlighted = false;
    bool m_enabled = true;
};

// Text in double quotes with quotes, backslashes and line breaks escaped, for printed trees.
std::string quotedText(const std::string& text);

} // namespace kit::ui
