#pragma once

// What a person would see wrong on a screen, read from its picture and from the record of what it
// shows (kit::testing::ScreenRecord): each check names a fault of the drawing, not of the design.
// The gallery's screens and each step of the window test pass it, with the same exceptions.
//   glyph     a character drawn without a glyph;
//   cut       a text shortened by an ellipsis, or clipped by its view or an ancestor;
//   overlap   text drawn over other text or over a control;
//   under-bar a scroll view's content at rest with its top under the navigation bar;
//   contrast  text against what lies under it below 3:1 (WCAG relative luminance);
//   key       a text that is a key of the English texts rather than its text;
//   blank     a content area (below the top bars, above the tab bar) of one colour;
//   wrap      a text drawn a line at a time (a bubble) whose lines a label as wide breaks elsewhere.
// A screen's design may ask for one of these (a one-line title that truncates, a caption laid over
// a picture on purpose): each such case is an exception, read from one file, with its reason:
//
//   # comment
//   ScreenName | subject | check | reason
//
// where the screen may be "*" (every screen) and the subject is a view's class, its text, or "*".

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace e2e {

class VisualCheck {
public:
    struct Finding {
        std::string screen;
        std::string check;
        std::string view; // Its class; empty for the screen as a whole.
        kit::ui::Rect frame;
        std::string text;
        std::string detail;
    };
    struct Exception {
        std::string screen;
        std::string subject;
        std::string check;
        std::string reason;
    };

    // Keys are the English texts' keys with their texts (a text equal to its own key is no key).
    VisualCheck(std::vector<Exception> exceptions, std::map<std::string, std::string> keys);

    // The check with the exception file and the English texts of the source tree whose resources
    // the tests are given (ZELMORA_RESOURCES; the working folder's when unset).
    static kit::Result<VisualCheck> ofSourceTree();
    static kit::Result<std::vector<Exception>> readExceptions(const std::filesystem::path& file);
    static kit::Result<std::map<std::string, std::string>> readKeys(const std::filesystem::path& lproj);

    // The findings on one screen that no exception covers.
    std::vector<Finding> check(const std::string& screen, const std::string& record,
        const kit::ui::Image& picture) const;
    static std::string describe(const Finding& finding);
    // The screen a record was taken on, as its screen line names it; empty when it names none.
    static std::string frontScreenOf(const std::string& record);

private:
    bool excepted(const Finding& finding) const;

    std::vector<Exception> m_exceptions;
    std::map<std::string, std::string> m_keys;
};

} // namespace e2e
