#pragma once

// The impression tags of the first-impression page as coloured bubbles, three to a row and
// `rowCount` rows to a page, the pages 320 points apart side by side; the last page holds what is
// left, its last row one to three tags. A tag whose id names no colour has no bubble and writes
// its words in the colour of the tag before it. A tap on a bubble is reported through the base's delegate
// with the tag's index in the list.

#include "Common/TouchScrollView.h"

#include "kit/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Label;
}

namespace zelmora {

class ImpressScrollView final : public TouchScrollView {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kPageWidth = 320;
    static constexpr int kColumns = 3;

    struct Bubble {
        const char* picture;
        kit::ui::Color textColor;
    };

    static std::shared_ptr<ImpressScrollView> create(kit::ui::Rect frame);
    ImpressScrollView(Private, kit::ui::Rect frame);

    // 6 on the tall phone screen (640 by 1136 pixels), else 4.
    static int rowCountForScreen();
    static int pagesFor(int tags, int rowCount);
    // The bubble rectangle of tag `index` on pages of `rowCount` rows.
    static kit::ui::Rect bubbleRect(int index, int rowCount);
    // The look of a tag id; nothing for ids below 1, which keep the colour of the tag before.
    static std::optional<Bubble> bubbleFor(long long impressId);

    void setImpressAry(kit::Value impressAry);
    const kit::Value& impressAry() const { return m_impressAry; }
    void setImpressColorAry(kit::Value impressColorAry) { m_impressColorAry = std::move(impressColorAry); }
    int rowCount() const { return m_rowCount; }

    void draw(kit::ui::DrawingContext& context) override;

private:
    void layoutTexts();

    kit::Value m_impressAry = kit::Value::array();
    kit::Value m_impressColorAry = kit::Value::array();
    int m_rowCount = 4;
    std::vector<std::shared_ptr<kit::ui::Label>> m_textLabels;
};

} // namespace zelmora
