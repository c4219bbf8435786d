#pragma once

// The grid of the emoticon panel: pages of cells side by side, drawn with their images, each cell's
// rectangle recorded for hit testing (rectangle n belongs to entry n). The built-in set has pages of
// 3 rows of 7 small cells whose last cell is the delete key ("999", drawn there even on a last page
// that is not full); a pack has pages of 2 rows of 4 larger cells, its images read from the
// documents folder "Emoticon".

#include "Common/TouchScrollView.h"

#include <string>
#include <vector>

namespace zelmora {

class ChatFaceScrollView final : public TouchScrollView {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int BUILT_IN = 0;
    static constexpr int PACK = 1;
    static inline const std::string DELETE_MARKER = "999";

    static std::shared_ptr<ChatFaceScrollView> initWithFrame(kit::ui::Rect frame, std::vector<std::string> faceImageArray);
    ChatFaceScrollView(Private, kit::ui::Rect frame, std::vector<std::string> faceImageArray);

    void reDraw(std::vector<std::string> faceImageArray, int faceType);

    void draw(kit::ui::DrawingContext& context) override;

private:
    void applySettings(int faceType);
    kit::ui::Rect cellRect(size_t entry, double pageWidth) const;
    void drawEntry(kit::ui::DrawingContext& context, const std::string& name, const kit::ui::Rect& cell) const;

    std::vector<std::string> m_faceImageArray;
    double m_bgImageWidth = 0;
    int m_rowCount = 3;
    int m_columeCount = 7;
    double m_imageWidth = 24;
    double m_imageHeight = 24;
    double m_bgHeight = 49;
    int m_faceType = BUILT_IN;
};

} // namespace zelmora
