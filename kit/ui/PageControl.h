#pragma once

// A row of page dots. A tap on the left half goes one page back, on the right half one forward,
// and sends value-changed.

#include "kit/ui/Control.h"

#include <optional>

namespace kit::ui {

class PageControl : public Control {
public:
    static std::shared_ptr<PageControl> create(Rect frame = {});
    explicit PageControl(Rect frame = {});

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    bool defersCurrentPageDisplay() const { return m_defersCurrentPageDisplay; }
    void setDefersCurrentPageDisplay(bool defers) { m_defersCurrentPageDisplay = defers; }
    void updateCurrentPageDisplay() { m_displayedPage = m_currentPage; }
    // The page the dots show (behind currentPage while the display is deferred).
    int displayedPage() const { return m_displayedPage; }
    const std::optional<Color>& pageIndicatorTintColor() const { return m_pageIndicatorTintColor; }
    void setPageIndicatorTintColor(Color color) { changeShown(m_pageIndicatorTintColor, std::move(color)); }
    const std::optional<Color>& currentPageIndicatorTintColor() const { return m_currentPageIndicatorTintColor; }
    void setCurrentPageIndicatorTintColor(Color color)
    {
        changeShown(m_currentPageIndicatorTintColor, std::move(color));
    }
    static Size sizeForNumberOfPages(int pages);

    std::vector<std::string> debugAttributes() const override;

protected:
    void endTrackingWithTouch(Touch* touch) override;

private:
    void updateHidden();

    std::optional<Color> m_pageIndicatorTintColor;
    std::optional<Color> m_currentPageIndicatorTintColor;
    int m_numberOfPages = 0;
    int m_currentPage = 0;
    int m_displayedPage = 0;
    bool m_hidesForSinglePage = false;
    bool m_defersCurrentPageDisplay = false;
};

} // namespace kit::ui
