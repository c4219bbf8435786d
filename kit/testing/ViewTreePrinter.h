#pragma once

// Writes a view tree as indented text, one view a line: its type, its frame in its superview,
// then its texts and states (as the view describes them). A hidden view is marked "hidden" and its
// subviews are left out. The parts a view makes and shows itself (a button's title label and
// image) are shown on the view's own line.
//
//   Window (0,0,320,568)
//     View (0,0,320,568)
//       Button (20,100,280,44) "Sign in" highlighted
//       Label (20,160,280,21) "Forgot your password?" hidden

#include <string>
#include <typeinfo>

namespace kit::ui {
class View;
class ViewController;
}

namespace kit::testing {

class ViewTreePrinter {
public:
    struct Options {
        bool layoutFirst = true;       // Run pending layout before printing.
        bool includeHiddenSubtrees = false;
    };

    static std::string print(ui::View& root);
    static std::string print(ui::View& root, Options options);
    // One line without indentation or line break.
    static std::string describe(const ui::View& view);
    // The view's class name without namespaces ("Button", "UserInfoCell").
    static std::string typeName(const ui::View& view);
    static std::string typeName(const ui::ViewController& controller);

private:
    static std::string bareName(const std::type_info& type);
    static void printView(const ui::View& view, int depth, const Options& options, std::string& out);
};

} // namespace kit::testing
