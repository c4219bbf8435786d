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
//   seam      a line lighter (or darker) than both sides of it where the pieces of a stretched
//             picture (one drawn by its cap insets) join, which its source does not have there.
//   wrap      a text drawn a line at a time (a bubble) whose lines a label as wide breaks elsewhere.
// A screen's design may ask for one of these (a one-line title that truncates, a caption laid over
// a picture on purpose): each such case is an exception, read from one file, with its reason:
//
//   # comment
//   ScreenName | subject | check | reason
//
// where the subject is what the exception excuses on that screen, and nothing else there:
//   "text"         a text, exactly as drawn, in double quotes;
//   Parent/Class   a view path: the classes of a view and of its ancestors up to any depth, the
//                  view's last, split by "/" (a bare class would excuse every such view on the
//                  screen, a new faint caption among them, and is refused);
//   *              the screen as a whole, for the checks that name no view (blank).
// The check prints each finding an exception excused, and which. The gallery shows each screen in
// one known state, so it also fails on an exception of a screen that excused nothing there; the
// window test's steps show screens in states of their own, where the gallery's exceptions may have
// nothing to excuse.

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
        std::string classes; // The classes from the window to the view, split by "/".
    };
    struct Exception {
        std::string screen;
        std::string subject;
        std::string check;
        std::string reason;
        int line = 0; // In the exception file; 0 for one made in code.
    };
    struct Excuse {
        Finding finding;
        Exception exception;
    };
    struct Verdict {
        std::vector<Finding> findings; // Those no exception excused.
        std::vector<Excuse> excused;
        std::vector<Exception> unused; // The screen's exceptions that excused none of its findings.
    };

    // Keys are the English texts' keys with their texts (a text equal to its own key is no key).
    VisualCheck(std::vector<Exception> exceptions, std::map<std::string, std::string> keys);

    // The check with the exception file and the English texts of the source tree whose resources
    // the tests are given (ZELMORA_RESOURCES; the working folder's when unset).
    static kit::Result<VisualCheck> ofSourceTree();
    static kit::Result<std::vector<Exception>> readExceptions(const std::filesystem::path& file);
    static kit::Result<std::map<std::string, std::string>> readKeys(const std::filesystem::path& lproj);

    // What the check found on one screen, and what of it the exceptions excused.
    Verdict judge(const std::string& screen, const std::string& record, const kit::ui::Image& picture) const;
    // The findings on one screen that no exception excuses; prints those excused, and by which.
    std::vector<Finding> check(const std::string& screen, const std::string& record,
        const kit::ui::Image& picture) const;
    static std::string describe(const Finding& finding);
    static std::string describe(const Excuse& excuse);
    static std::string describe(const Exception& exception);
    // The screen a record was taken on, as its screen line names it; empty when it names none.
    static std::string frontScreenOf(const std::string& record);

private:
    // Why a subject cannot name what an exception excuses; empty when it can.
    static std::string subjectProblem(const std::string& subject);
    static bool excuses(const Exception& exception, const Finding& finding);
    // Each finding to the first exception that excuses it, or left a finding.
    Verdict sortOut(std::vector<Finding> findings, const std::string& screen) const;

    std::vector<Exception> m_exceptions;
    std::map<std::string, std::string> m_keys;
};

} // namespace e2e
