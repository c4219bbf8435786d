#pragma once

// The standard accessories at the right end of a table row: the grey chevron of a row that opens
// more, the tinted checkmark of a chosen row, and the tinted, circled "i" of a row's detail button.
// They take no touches of their own; the detail button's picture is drawn here for the button
// that takes them.

#include "kit/ui/View.h"

namespace kit::ui {

class Image;

enum class CellAccessoryGlyph { Chevron, Checkmark, DetailButton };

class CellAccessoryView : public View {
public:
    explicit CellAccessoryView(CellAccessoryGlyph glyph);
    static std::shared_ptr<CellAccessoryView> create(CellAccessoryGlyph glyph);

    // The size each glyph takes in the row.
    static Size glyphSize(CellAccessoryGlyph glyph);
    static void drawGlyph(DrawingContext& context, CellAccessoryGlyph glyph);
    // The detail button's picture at the screen's scale.
    static std::shared_ptr<Image> detailButtonImage();

    CellAccessoryGlyph glyph() const { return m_glyph; }
    void draw(DrawingContext& context) override;

private:
    CellAccessoryGlyph m_glyph;
};

} // namespace kit::ui
