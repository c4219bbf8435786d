#include "kit/testing/ScreenRecord.h"

#include "kit/foundation/Text.h"
#include "kit/media/FontMap.h"
#include "kit/media/Image.h"
#include "kit/media/TextLayout.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/ViewTreePrinter.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Control.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/StatusBar.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <variant>
#include <vector>

namespace kit::testing {

namespace {

using ui::Rect;

std::string recordedNumber(double value)
{
    std::ostringstream out;
    out << std::round(value * 100) / 100;
    return out.str();
}

std::string rectField(const Rect& rect)
{
    return recordedNumber(rect.x()) + "," + recordedNumber(rect.y()) + "," + recordedNumber(rect.width()) + ","
        + recordedNumber(rect.height());
}

std::string colorField(const ui::Color& color)
{
    return recordedNumber(color.red) + "," + recordedNumber(color.green) + "," + recordedNumber(color.blue) + ","
        + recordedNumber(color.alpha);
}

const char* modeName(ui::LineBreakMode mode)
{
    switch (mode) {
    case ui::LineBreakMode::WordWrap:
        return "word";
    case ui::LineBreakMode::CharacterWrap:
        return "character";
    case ui::LineBreakMode::Clip:
        return "clip";
    case ui::LineBreakMode::TruncatingHead:
        return "head";
    case ui::LineBreakMode::TruncatingTail:
        return "tail";
    case ui::LineBreakMode::TruncatingMiddle:
        return "middle";
    }
    return "word";
}

// Whitespace aside, so that a wrapped text's line breaks do not count as changes.
std::string withoutSpaces(std::string_view text)
{
    std::string kept;
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r')
            kept += c;
    }
    return kept;
}

// The characters that would be drawn that no face has a glyph for.
std::string missingCharacters(const std::string& text, const ui::Font& font)
{
    auto held = media::FontMap::shared().lock();
    return media::TextLayout(text, font, 0, media::WrapMode::Word).missingCharacters();
}

// Where a drawn text's lines lie in the drawing's coordinates, and whether any of it was left out.
struct LaidText {
    Rect extent;
    bool cut = false;
};

LaidText layOut(const ui::draw::DrawText& text)
{
    double lineHeight = ui::TextMeasurer::lineHeight(text.font);
    if (text.singleLine) {
        // Spaces at the end hang past the line, as in wrapped text.
        auto end = text.text.find_last_not_of(' ');
        double width = ui::TextMeasurer::widthOfText(std::string_view(text.text).substr(0, end + 1), text.font);
        bool cut = text.rect.width() > 0 && width > text.rect.width() + 0.5;
        return { { text.rect.origin, { cut ? text.rect.width() : width, lineHeight } }, cut };
    }
    auto lines = ui::TextMeasurer::linesOfText(text.text, text.font, text.rect.size, text.mode);
    Rect extent;
    std::string shown;
    double top = text.rect.y();
    for (const auto& line : lines) {
        double width = std::min(line.width, text.rect.width() > 0 ? text.rect.width() : line.width);
        double left = text.rect.x();
        if (text.alignment == ui::TextAlignment::Center)
            left += (text.rect.width() - width) / 2;
        else if (text.alignment == ui::TextAlignment::Right)
            left += text.rect.width() - width;
        extent = extent.united({ left, top, std::max(width, 0.5), lineHeight });
        top += lineHeight;
        shown += line.text;
    }
    return { extent, withoutSpaces(shown) != withoutSpaces(text.text) };
}

// Whether `outer` shows `inner` whole: a line's box reaches below the letters (and above most of
// them), so a little of it may be cut without cutting what is read.
bool holds(const Rect& outer, const Rect& inner, double lineHeight)
{
    double across = 1, down = std::max(1.0, lineHeight * 0.15);
    return inner.minX() >= outer.minX() - across && inner.maxX() <= outer.maxX() + across
        && inner.minY() >= outer.minY() - down && inner.maxY() <= outer.maxY() + down;
}

// A laid-out box of a text moved and scaled as the drawing was. In a flipped drawing (a text frame,
// laid out with y pointing up) the glyphs still stand upright on their baseline, so the box goes
// about the baseline rather than being mirrored.
Rect placed(const Rect& box, const ui::draw::DrawText& text, double tx, double ty, double sx, double sy)
{
    if (sy >= 0)
        return { tx + box.x() * sx, ty + box.y() * sy, box.width() * sx, box.height() * sy };
    double above = media::FontMap::shared().metrics(text.font).ascent;
    double baseline = ty + (box.y() + above) * sy;
    return { tx + box.x() * sx, baseline - above * -sy, box.width() * sx, box.height() * -sy };
}

// Whether a view's coordinates reach the screen's only moved and scaled: not turned, not mirrored.
bool isUpright(const ui::View& view)
{
    auto origin = view.convertPointToView({ 0, 0 }, nullptr);
    auto across = view.convertPointToView({ 1, 0 }, nullptr);
    auto down = view.convertPointToView({ 0, 1 }, nullptr);
    return across.x > origin.x && std::abs(across.y - origin.y) < 1e-9 && down.y > origin.y
        && std::abs(down.x - origin.x) < 1e-9;
}

// How much caps that together outgrow the length they are drawn over shrink, as they are drawn.
double capShrink(double caps, double length)
{
    return caps > length && caps > 0 ? length / caps : 1;
}

class Recorder {
public:
    static constexpr double kFarAway = 1e6;

    std::string take()
    {
        m_out << "screen\tframe=" << rectField(ui::Screen::mainScreen().bounds());
        if (auto front = UiDriver::visibleScreen())
            m_out << "\tfront=" << ViewTreePrinter::typeName(*front);
        m_out << "\n";
        size_t index = 0;
        for (const auto& window : ui::Application::sharedApplication().windows()) {
            if (window->isHidden())
                continue;
            window->layoutIfNeeded();
            Rect screen = window->frame();
            walk(*window, std::to_string(index++), 1, { screen, screen }, false);
        }
        for (const auto& shown : m_shown) {
            if (!isCovered(shown))
                m_out << shown.line;
        }
        return m_out.str();
    }

private:
    // What of the screen a view's ancestors leave it: all clipping ones, and those that are not
    // scroll views (what is scrolled away is not cut).
    struct Clip {
        Rect visible;
        Rect unclipped;
    };
    // A text or control, and where it shows, in the order the screen paints.
    struct Shown {
        size_t order = 0;
        Rect rect;
        std::string line;
    };

    // Painted over whole by opaque views (or bars) that come later, as a screen stacked under the
    // one in front, whose rows together cover it: each point of a grid over it lies under one.
    bool isCovered(const Shown& shown) const
    {
        constexpr int kSteps = 4;
        for (int row = 0; row <= kSteps; ++row) {
            for (int column = 0; column <= kSteps; ++column) {
                ui::Point point { shown.rect.minX() + shown.rect.width() * column / kSteps,
                    shown.rect.minY() + shown.rect.height() * row / kSteps };
                bool under = std::any_of(m_covers.begin(), m_covers.end(), [&](const Shown& cover) {
                    return cover.order > shown.order && point.x >= cover.rect.minX() && point.x <= cover.rect.maxX()
                        && point.y >= cover.rect.minY() && point.y <= cover.rect.maxY();
                });
                if (!under)
                    return false;
            }
        }
        return true;
    }

    // A background colour, a picture without transparent pixels filling the view (a row's
    // background), or a bar.
    void recordCover(const ui::View& view, const Rect& visible)
    {
        const auto& background = view.backgroundColor();
        bool bar = dynamic_cast<const ui::NavigationBar*>(&view) || dynamic_cast<const ui::TabBar*>(&view)
            || dynamic_cast<const ui::Toolbar*>(&view);
        auto* picture = dynamic_cast<const ui::ImageView*>(&view);
        bool filled = picture && picture->image() && view.contentMode() == ui::ContentMode::ScaleToFill
            && !picture->image()->hasAlpha();
        if (!filled && view.lastDrawing()) {
            for (const auto& command : view.lastDrawing()->commands()) {
                auto* image = std::get_if<ui::draw::DrawImage>(&command);
                if (image && image->image && image->alpha > 0.99 && !image->image->hasAlpha()
                    && image->rect.intersection(view.bounds()) == view.bounds()) {
                    filled = true;
                    break;
                }
            }
        }
        if (bar || filled || background.alpha > 0.99 || background.pattern)
            m_covers.push_back({ m_order++, visible, {} });
    }

    Rect onScreen(const ui::View& view, const Rect& rect) const
    {
        const ui::View* root = &view;
        while (root->superview())
            root = root->superview().get();
        return view.convertRectToView(rect, nullptr).offsetBy(root->frame().x(), root->frame().y());
    }

    void walk(ui::View& view, const std::string& path, double alpha, Clip clip, bool inControl)
    {
        if (view.isHidden())
            return;
        alpha *= view.alpha();
        if (alpha < 0.05)
            return;
        auto outer = m_classes.size();
        m_classes += (m_classes.empty() ? "" : "/") + ViewTreePrinter::typeName(view);
        Rect frame = onScreen(view, view.bounds());
        Clip own { clip.visible.intersection(frame), clip.unclipped.intersection(frame) };
        bool isControl = dynamic_cast<const ui::Control*>(&view) != nullptr;
        recordBar(view, frame);
        view.displayIfNeeded();
        if (!own.visible.isEmpty())
            recordCover(view, own.visible);
        recordScroll(view, path, frame, own.visible);
        if (isControl)
            recordControl(view, path, own.visible);
        if (auto* picture = dynamic_cast<const ui::ImageView*>(&view); picture && picture->shownImage()) {
            auto image = picture->shownImage();
            Rect box = ui::ImageView::placedRect(view.contentMode(), image->size(),
                { view.bounds().origin, view.bounds().size });
            recordStretched(view, path, own.visible, *image, box);
        }
        if (auto* drawing = view.lastDrawing())
            recordDrawing(view, *drawing, path, own, inControl || isControl);
        if (view.clipsToBounds())
            clip.visible = own.visible;
        // Content may lie anywhere a scroll view moves it, the screen's edge included.
        if (dynamic_cast<const ui::ScrollView*>(&view))
            clip.unclipped = { -kFarAway, -kFarAway, 2 * kFarAway, 2 * kFarAway };
        else if (view.clipsToBounds())
            clip.unclipped = own.unclipped;
        size_t index = 0;
        for (const auto& subview : view.subviews())
            walk(*subview, path + "/" + std::to_string(index++), alpha, clip, inControl || isControl);
        m_classes.resize(outer);
    }

    void recordBar(const ui::View& view, const Rect& frame)
    {
        const char* kind = dynamic_cast<const ui::NavigationBar*>(&view) ? "navigation"
            : dynamic_cast<const ui::TabBar*>(&view)                     ? "tab"
            : dynamic_cast<const ui::Toolbar*>(&view)                    ? "tool"
            : dynamic_cast<const ui::StatusBar*>(&view)                  ? "status"
                                                                         : nullptr;
        if (kind)
            m_out << "bar\tkind=" << kind << "\tframe=" << rectField(frame) << "\n";
    }

    void recordScroll(const ui::View& view, const std::string& path, const Rect& frame, const Rect& visible)
    {
        auto* scroll = dynamic_cast<const ui::ScrollView*>(&view);
        if (!scroll || visible.isEmpty())
            return;
        double restingTop = -scroll->contentInset().top;
        bool atRest = std::abs(scroll->contentOffset().y - restingTop) < 0.5;
        m_out << "scroll\tpath=" << path << "\tclass=" << ViewTreePrinter::typeName(view) << "\tclasses=" << m_classes
              << "\tframe=" << rectField(frame)
              << "\tcontentTop=" << recordedNumber(frame.y() + scroll->contentInset().top)
              << "\tcontentHeight=" << recordedNumber(scroll->contentSize().height) << "\tatRest=" << (atRest ? 1 : 0)
              << "\n";
    }

    // What a control shows: a button with no background of its own shows its picture (its title is
    // a text of its own), while a tap area laid over a row, or page dots without a page, show nothing
    // and hide nothing.
    void recordControl(ui::View& view, const std::string& path, const Rect& visible)
    {
        Rect shown = visible;
        if (auto* button = dynamic_cast<ui::Button*>(&view);
            button && !button->currentBackgroundImage() && button->backgroundColor().alpha < 0.05) {
            shown = button->currentImage()
                ? visible.intersection(onScreen(*button->imageView(), button->imageView()->bounds()))
                : Rect {};
        }
        if (auto* dots = dynamic_cast<ui::PageControl*>(&view);
            dots && (dots->numberOfPages() == 0 || (dots->numberOfPages() == 1 && dots->hidesForSinglePage())))
            shown = {};
        if (shown.isEmpty())
            return;
        m_shown.push_back({ m_order++, shown,
            "control\tpath=" + path + "\tclass=" + ViewTreePrinter::typeName(view) + "\tclasses=" + m_classes
                + "\tframe=" + rectField(shown) + "\n" });
    }

    // The texts and the stretched pictures a view's drawing holds.
    void recordDrawing(const ui::View& view, const ui::DrawingContext& drawing, const std::string& path,
        const Clip& clip, bool inControl)
    {
        // Where the drawing's coordinates are in the view's: moves and scales, saved and restored.
        struct Place {
            double tx = 0, ty = 0, sx = 1, sy = 1;
        };
        std::vector<Place> saved;
        Place place;
        auto* label = dynamic_cast<const ui::Label*>(&view);
        auto* field = dynamic_cast<const ui::TextField*>(&view);
        for (const auto& command : drawing.commands()) {
            if (std::holds_alternative<ui::draw::SaveState>(command)) {
                saved.push_back(place);
            } else if (std::holds_alternative<ui::draw::RestoreState>(command)) {
                if (!saved.empty()) {
                    place = saved.back();
                    saved.pop_back();
                }
            } else if (auto* move = std::get_if<ui::draw::Translate>(&command)) {
                place.tx += move->tx * place.sx;
                place.ty += move->ty * place.sy;
            } else if (auto* scale = std::get_if<ui::draw::Scale>(&command)) {
                place.sx *= scale->sx;
                place.sy *= scale->sy;
            } else if (auto* picture = std::get_if<ui::draw::DrawImage>(&command)) {
                if (picture->image && place.sx > 0 && place.sy > 0)
                    recordStretched(view, path, clip.visible, *picture->image,
                        { place.tx + picture->rect.x() * place.sx, place.ty + picture->rect.y() * place.sy,
                            picture->rect.width() * place.sx, picture->rect.height() * place.sy });
            } else if (auto* text = std::get_if<ui::draw::DrawText>(&command)) {
                if (withoutSpaces(text->text).empty())
                    continue;
                auto laid = layOut(*text);
                Rect extent = onScreen(view, placed(laid.extent, *text, place.tx, place.ty, place.sx, place.sy));
                bool clipped =
                    !holds(clip.unclipped, extent, ui::TextMeasurer::lineHeight(text->font) * std::abs(place.sy));
                std::ostringstream line;
                line << "text\tpath=" << path << "\tclass=" << ViewTreePrinter::typeName(view)
                     << "\tclasses=" << m_classes << "\tframe=" << rectField(onScreen(view, view.bounds()))
                     << "\textent=" << rectField(extent) << "\tvisible=" << rectField(clip.visible)
                     << "\tcut=" << (laid.cut || clipped ? 1 : 0) << "\tlines=" << (label ? label->numberOfLines() : 0)
                     << "\tmode=" << modeName(label ? label->lineBreakMode() : text->mode)
                     << "\tcontrol=" << (inControl ? 1 : 0) << "\tsize=" << recordedNumber(text->font.pointSize)
                     << "\tcolor=" << colorField(text->color)
                     << "\tplaceholder=" << (field && field->text().empty() ? 1 : 0)
                     << "\tframed=" << (place.sy < 0 ? 1 : 0)
                     << "\tmissing=" << ScreenRecord::escaped(missingCharacters(text->text, text->font))
                     << "\ttext=" << ScreenRecord::escaped(text->text) << "\n";
                if (auto shown = extent.intersection(clip.visible); !shown.isEmpty())
                    m_shown.push_back({ m_order++, shown, line.str() });
            }
        }
    }

    // A picture drawn in pieces by its cap insets over `drawn` (the view's coordinates).
    void recordStretched(const ui::View& view, const std::string& path, const Rect& visible, const ui::Image& image,
        const Rect& drawn)
    {
        if (!image.isResizable() || drawn.width() <= 0 || drawn.height() <= 0 || !isUpright(view))
            return;
        auto caps = image.capInsets();
        double across = capShrink(caps.left + caps.right, drawn.width());
        double down = capShrink(caps.top + caps.bottom, drawn.height());
        Rect inner { drawn.minX() + caps.left * across, drawn.minY() + caps.top * down,
            drawn.width() - (caps.left + caps.right) * across, drawn.height() - (caps.top + caps.bottom) * down };
        Rect frame = onScreen(view, drawn);
        Rect shown = frame.intersection(visible);
        if (shown.isEmpty())
            return;
        m_shown.push_back({ m_order++, shown,
            "stretched\tpath=" + path + "\tclass=" + ViewTreePrinter::typeName(view) + "\tclasses=" + m_classes
                + "\tframe=" + rectField(frame)
                + "\tinner=" + rectField(onScreen(view, inner)) + "\tvisible=" + rectField(visible) + "\tcaps="
                + recordedNumber(caps.top) + "," + recordedNumber(caps.left) + "," + recordedNumber(caps.bottom) + ","
                + recordedNumber(caps.right) + "\timage=" + ScreenRecord::escaped(image.name()) + "\n" });
    }

    std::ostringstream m_out;
    // The classes of the view being walked and its ancestors, outermost first, split by "/".
    std::string m_classes;
    std::vector<Shown> m_shown;
    std::vector<Shown> m_covers;
    size_t m_order = 0;
};

} // namespace

std::string ScreenRecord::ofScreen()
{
    return Recorder().take();
}

std::string ScreenRecord::escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string ScreenRecord::unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return out;
}

} // namespace kit::testing
