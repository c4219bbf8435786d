#pragma once

// What the two account pages share: the folding table on the patterned background, the section
// header with its stretched picture and title, and the rows' action button.

#include "kit/graphics/Geometry.h"

#include <memory>
#include <string>

namespace kit::ui {
class Button;
class FolderTableView;
class View;
}

namespace zelmora {

class AccountDrawing {
public:
    static constexpr double kRowHeight = 83;
    static constexpr double kHeaderHeight = 35;
    static constexpr double kButtonWidth = 90;
    static constexpr double kButtonHeight = 32;

    // Fills `root`, without separators; the caller adds it.
    static std::shared_ptr<kit::ui::FolderTableView> folderTable(const kit::ui::View& root, const char* background);
    static std::shared_ptr<kit::ui::View> sectionHeader(double width, const std::string& title);
    // At (width - 102, (height - 32) / 2) of a row `width` by `height`, keeping its place on resizing.
    static std::shared_ptr<kit::ui::Button> actionButton(double width, double height);
};

} // namespace zelmora
