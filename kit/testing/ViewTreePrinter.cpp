/*
 * Turns a view tree into text by walking it depth first, a parent before its subviews. The walk
 * appends each view's line to one string passed down through the recursion, indented by two spaces
 * a level. Numbers and class names are shortened on the way to keep the lines readable.
 */
#include "kit/testing/ViewTreePrinter.h"

#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace kit::testing {

namespace {

std::string printedNumber(double value)
{
    // Values within a millionth of a whole number lose their fraction: 44.0000001 prints as "44",
    // while 12.5 becomes "12.50" and then "12.5".
    if (std::abs(value - std::round(value)) < 1e-6)
        return std::to_string(std::lround(value));
    std::ostringstream out;
    out.precision(2);
    out << std::fixed << value;
    std::string text = out.str();
    while (text.back() == '0')
        text.pop_back();
    return text;
}

} // namespace

std::string ViewTreePrinter::typeName(const ui::View& view)
{
    return bareName(typeid(view));
}

std::string ViewTreePrinter::typeName(const ui::ViewController& controller)
{
    return bareName(typeid(controller));
}

std::string ViewTreePrinter::bareName(const std::type_info& type)
{
    const char* mangled = type.name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free; when it fails, the mangled
    // name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // "kit::ui::Button" gives "Button"; a name without "::" is kept whole.
    auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string ViewTreePrinter::describe(const ui::View& view)
{
    ui::Rect f = view.frame();
    std::string line = typeName(view) + " (" + printedNumber(f.x()) + "," + printedNumber(f.y()) + ","
        + printedNumber(f.width()) + "," + printedNumber(f.height()) + ")";
    for (auto& word : view.debugAttributes())
        line += " " + word;
    if (view.reportsDrawnText()) {
        for (auto& text : view.drawnTexts())
            line += " draws " + ui::quotedText(text);
    }
    if (view.isHidden())
        line += " hidden";
    return line;
}

std::string ViewTreePrinter::print(ui::View& root)
{
    return print(root, Options {});
}

std::string ViewTreePrinter::print(ui::View& root, Options options)
{
    if (options.layoutFirst)
        root.layoutIfNeeded();
    std::string out;
    printView(root, 0, options, out);
    return out;
}

void ViewTreePrinter::printView(const ui::View& view, int depth, const Options& options, std::string& out)
{
    out += std::string(size_t(depth) * 2, ' ') + describe(view) + "\n";
    // The hidden view's own line is already written, so only its subviews are dropped.
    if (view.isHidden() && !options.includeHiddenSubtrees)
        return;
    for (auto& subview : view.subviews()) {
        // Skipping an internal subview leaves out everything below it too.
        if (view.isInternalSubview(*subview))
            continue;
        printView(*subview, depth + 1, options, out);
    }
}

} // namespace kit::testing
