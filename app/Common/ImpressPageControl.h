#pragma once

// A row of page dots. A tap right of the middle asks for the next page, left of it (or on it) for
// the previous one; with `wrap` the pages form a ring, otherwise the ends hold. Either way the
// control sends value-changed, even when the page did not move.

#include "kit/graphics/Color.h"
#include "kit/ui/Control.h"

#include <memory>

namespace zelmora {

class ImpressPageControl : public kit::ui::Control {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ImpressPageControl> create(kit::ui::Rect frame = {});
    ImpressPageControl(Private, kit::ui::Rect frame);

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    const kit::ui::Color& dotColour() const { return m_dotColour; }
    void setDotColour(kit::ui::Color colour);
    const kit::ui::Color& selectedDotColour() const { return m_selectedDotColour; }
    void setSelectedDotColour(kit::ui::Color colour);
    double dotSize() const { return m_dotSize; }
    void setDotSize(double size);
    double dotSpacing() const { return m_dotSpacing; }
    void setDotSpacing(double spacing);
    void setHidesForSinglePage(bool hides);
    void setDefersCurrentPageDisplay(bool defers) { m_defersCurrentPageDisplay = defers; }
    void setWrap(bool wrap) { m_wrap = wrap; }

    void updateCurrentPageDisplay();
    kit::ui::Size sizeForNumberOfPages(int pages) const;
    kit::ui::Size sizeThatFits(kit::ui::Size size) const override;
    int clampedPageValue(int page) const;

    void setFrame(kit::ui::Rect frame) override;
    void setBounds(kit::ui::Rect bounds) override;
    void draw(kit::ui::DrawingContext& context) override;

protected:
    bool beginTrackingWithTouch(kit::ui::Touch& touch) override;

private:
    void setup();

    int m_numberOfPages = 0;
    int m_currentPage = 0;
    kit::ui::Color m_dotColour;
    kit::ui::Color m_selectedDotColour;
    double m_dotSize = 6;
    double m_dotSpacing = 10;
    bool m_hidesForSinglePage = false;
    bool m_defersCurrentPageDisplay = false;
    bool m_wrap = false;
};

} // namespace zelmora
