/*
 * Records drawing calls as a list of command values, describes each command as a line of text, and
 * plays the list back into an ImageContext. The setters for colours and line width both update
 * m_state and record the change; fills, strokes and text then copy what they need from m_state
 * into their own commands. Saving and restoring moves m_state to and from m_saved while recording
 * the matching command, so the tracked state and the list stay in step. Transform, clip, alpha and
 * shadow are kept only in the list. Replay depends on the order of the list, because plain fills
 * and strokes use whatever colour and width the earlier commands left in the target.
 */
#include "kit/ui/DrawingContext.h"

#include "kit/media/ImageContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <ostream>

namespace kit::ui {

namespace {

// Joins several lambdas into one object whose call operator is picked by argument type, as
// std::visit needs. The command structs do not convert to one another, so a command type without a
// lambda fails to compile rather than being skipped.
template<class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template<class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// "%g" keeps six significant digits and drops trailing zeros: 10.0 gives "10" and 1.0 / 3 gives
// "0.333333". Numbers that differ only beyond that read the same. The longest results, such as
// "-1.23457e-308", fit the buffer with room to spare.
std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string text(Rect r) { return number(r.x()) + " " + number(r.y()) + " " + number(r.width()) + " " + number(r.height()); }
std::string text(Point p) { return number(p.x) + " " + number(p.y); }

std::string text(const Color& c)
{
    return "rgba(" + number(c.red) + " " + number(c.green) + " " + number(c.blue) + " " + number(c.alpha) + ")"
        + (c.pattern ? " pattern" : "");
}

std::string text(const Font& f)
{
    return f.name + " " + number(f.pointSize) + (f.bold ? " bold" : "") + (f.italic ? " italic" : "");
}

// A plain colour needs no setting here: the SetFillColor recorded before this command has already
// put it in the target. The command's own colour is read only for its pattern image, which is
// tiled over the rectangle.
void replayFillRect(ImageContext& context, const draw::FillRect& fill)
{
    if (!fill.color.pattern)
        return context.fillRect(fill.rect);
    context.drawTiledImage(*fill.color.pattern, fill.rect);
}

void replayFillPath(ImageContext& context, const draw::FillPath& fill)
{
    if (!fill.color.pattern)
        return context.fillPath(fill.path, fill.rule);
    // Tiling covers a rectangle, so the path becomes a clip and its bounds are tiled through it.
    // The save and restore around it keep that clip from cutting off the commands that follow.
    context.saveGState();
    context.clipToPath(fill.path, fill.rule);
    context.drawTiledImage(*fill.color.pattern, fill.path.bounds());
    context.restoreGState();
}

// Gives only the element count and the bounds, so two different paths can share one description;
// compare the commands themselves to tell them apart.
std::string text(const Path& p) { return "path(" + std::to_string(p.elements().size()) + " elements, bounds " + text(p.bounds()) + ")"; }

// Decides what drawingCommands() keeps. Clearing counts as drawing, since it changes pixels.
// Unlike the visitors, this list is not checked by the compiler: a new drawing command has to be
// added here by hand, or it is silently left out.
bool isDrawing(const DrawingCommand& command)
{
    return std::holds_alternative<draw::FillRect>(command) || std::holds_alternative<draw::StrokeRect>(command)
        || std::holds_alternative<draw::ClearRect>(command) || std::holds_alternative<draw::FillPath>(command)
        || std::holds_alternative<draw::StrokePath>(command) || std::holds_alternative<draw::DrawImage>(command)
        || std::holds_alternative<draw::DrawText>(command) || std::holds_alternative<draw::DrawLinearGradient>(command);
}

} // namespace

std::string describe(const DrawingCommand& command)
{
    // Every lambda must return the same type for std::visit, which is why the two that return bare
    // literals spell out std::string. Some details are not printed, such as fill rules, gradient
    // options and text alignment, so equal lines do not prove equal commands.
    return std::visit(Overloaded {
                          [](const draw::SaveState&) -> std::string { return "saveState"; },
                          [](const draw::RestoreState&) -> std::string { return "restoreState"; },
                          [](const draw::Translate& c) { return "translate " + number(c.tx) + " " + number(c.ty); },
                          [](const draw::Scale& c) { return "scale " + number(c.sx) + " " + number(c.sy); },
                          [](const draw::Concat& c) {
                              const auto& t = c.transform;
                              return "concat " + number(t.a) + " " + number(t.b) + " " + number(t.c) + " " + number(t.d)
                                  + " " + number(t.tx) + " " + number(t.ty);
                          },
                          [](const draw::SetFillColor& c) { return "setFillColor " + text(c.color); },
                          [](const draw::SetStrokeColor& c) { return "setStrokeColor " + text(c.color); },
                          [](const draw::SetLineWidth& c) { return "setLineWidth " + number(c.width); },
                          [](const draw::SetAlpha& c) { return "setAlpha " + number(c.alpha); },
                          [](const draw::SetShadow& c) {
                              return "setShadow " + number(c.offset.width) + " " + number(c.offset.height) + " blur "
                                  + number(c.blur) + (c.color ? " " + text(*c.color) : std::string(" none"));
                          },
                          [](const draw::ClipToRect& c) { return "clipToRect " + text(c.rect); },
                          [](const draw::ClipToPath& c) { return "clipToPath " + text(c.path); },
                          [](const draw::FillRect& c) { return "fillRect " + text(c.rect) + " " + text(c.color); },
                          [](const draw::StrokeRect& c) {
                              return "strokeRect " + text(c.rect) + " " + text(c.color) + " width " + number(c.lineWidth);
                          },
                          [](const draw::ClearRect& c) { return "clearRect " + text(c.rect); },
                          [](const draw::FillPath& c) { return "fillPath " + text(c.path) + " " + text(c.color); },
                          [](const draw::StrokePath& c) {
                              return "strokePath " + text(c.path) + " " + text(c.color) + " width " + number(c.lineWidth);
                          },
                          [](const draw::DrawImage& c) {
                              // A null or unnamed image is shown as "image", and alpha appears
                              // only when it differs from 1.
                              auto name = c.image && !c.image->name().empty() ? c.image->name() : std::string("image");
                              return "drawImage \"" + name + "\" " + text(c.rect) + (c.alpha != 1 ? " alpha " + number(c.alpha) : "");
                          },
                          [](const draw::DrawText& c) {
                              return "drawText \"" + c.text + "\" " + text(c.rect) + " " + text(c.font) + " " + text(c.color)
                                  + " mode " + std::to_string(int(c.mode)) + (c.singleLine ? " line" : "");
                          },
                          [](const draw::DrawLinearGradient& c) {
                              return "drawLinearGradient " + std::to_string(c.gradient.stops.size()) + " stops " + text(c.start)
                                  + " -> " + text(c.end);
                          },
                      },
        command);
}

void PrintTo(const DrawingCommand& command, std::ostream* out) { *out << describe(command); }

void DrawingContext::saveGState()
{
    m_saved.push_back(m_state);
    record(draw::SaveState {});
}

void DrawingContext::restoreGState()
{
    // Without a matching save there is no state to go back to, and a recorded restore would pop a
    // save that belongs to whoever replays the list.
    if (m_saved.empty())
        return;
    m_state = m_saved.back();
    m_saved.pop_back();
    record(draw::RestoreState {});
}

// Coordinates are recorded untransformed: after translateCTM(5, 0), a fillRect at x 0 is still
// recorded at x 0, and the shift takes effect on replay. bounds() does not follow the transform
// either.
void DrawingContext::translateCTM(double tx, double ty) { record(draw::Translate { tx, ty }); }
void DrawingContext::scaleCTM(double sx, double sy) { record(draw::Scale { sx, sy }); }
void DrawingContext::concatCTM(const AffineTransform& transform)
{
    record(draw::Concat { transform });
}

void DrawingContext::append(const DrawingContext& other)
{
    beginAppended();
    m_commands.insert(m_commands.end(), other.m_commands.begin(), other.m_commands.end());
    endAppended(other.m_saved.size());
}

void DrawingContext::append(DrawingContext&& other)
{
    beginAppended();
    m_commands.insert(m_commands.end(), std::make_move_iterator(other.m_commands.begin()),
        std::make_move_iterator(other.m_commands.end()));
    // Moving the commands out leaves the other's m_saved untouched, so its count of open saves is
    // still right here. The moved-from commands are then cleared, as their contents can no longer
    // be relied on.
    endAppended(other.m_saved.size());
    other.m_commands.clear();
}

// The other context recorded from a fresh state, so its commands replay from one: a text it draws
// without setting a colour is black, not in the colour this one last filled with.
void DrawingContext::beginAppended()
{
    // The save must come first, so that endAppended() brings back this context's own colours and
    // line width. Going through the setters, rather than assigning m_state, puts the defaults in
    // the list too, where replay can see them.
    saveGState();
    State fresh;
    setFillColor(fresh.fillColor);
    setStrokeColor(fresh.strokeColor);
    setLineWidth(fresh.lineWidth);
}

void DrawingContext::endAppended(size_t leftOpen)
{
    // These restores go straight into the list because the saves they close were counted in the
    // other context's m_saved, not in this one; restoreGState() would pop this context's states
    // instead. With two saves left open, two restores are inserted here, and the call below adds a
    // third for the save made by beginAppended().
    m_commands.insert(m_commands.end(), leftOpen, draw::RestoreState {});
    restoreGState();
}

void DrawingContext::restart(Rect bounds)
{
    m_bounds = bounds;
    m_state = {};
    // Open saves are dropped without recording restores, since the commands that opened them go as
    // well.
    m_saved.clear();
    m_commands.clear();
}

void DrawingContext::setFillColor(const Color& color)
{
    // Both steps are needed: m_state supplies the colour that later commands carry, and the
    // recorded command sets it in the target on replay.
    m_state.fillColor = color;
    record(draw::SetFillColor { color });
}

void DrawingContext::setStrokeColor(const Color& color)
{
    m_state.strokeColor = color;
    record(draw::SetStrokeColor { color });
}

void DrawingContext::setColor(const Color& color)
{
    setFillColor(color);
    setStrokeColor(color);
}

void DrawingContext::setLineWidth(double width)
{
    m_state.lineWidth = width;
    record(draw::SetLineWidth { width });
}

// Out-of-range values are clamped before recording, so 1.5 becomes 1 and -0.2 becomes 0. Alpha is
// not part of m_state, so drawing commands do not carry it.
void DrawingContext::setAlpha(double alpha) { record(draw::SetAlpha { std::clamp(alpha, 0.0, 1.0) }); }

void DrawingContext::setShadow(Size offset, double blur)
{
    setShadowWithColor(offset, blur, Color::rgb(0, 0, 0, 1.0 / 3));
}

void DrawingContext::setShadowWithColor(Size offset, double blur, std::optional<Color> color)
{
    // An empty colour is recorded like any other, because it has to switch off a shadow set
    // earlier in the list.
    record(draw::SetShadow { offset, blur, color });
}

void DrawingContext::clipToRect(Rect rect) { record(draw::ClipToRect { rect }); }
void DrawingContext::clipToPath(const Path& path, FillRule rule) { record(draw::ClipToPath { path, rule }); }
// The colour is copied at the time of the call, so a later setFillColor() does not alter commands
// already recorded.
void DrawingContext::fillRect(Rect rect) { record(draw::FillRect { rect, m_state.fillColor }); }
void DrawingContext::strokeRect(Rect rect) { record(draw::StrokeRect { rect, m_state.strokeColor, m_state.lineWidth }); }
void DrawingContext::clearRect(Rect rect) { record(draw::ClearRect { rect }); }
// Ellipses have no command of their own: they are recorded, and described, as a fillPath or
// strokePath.
void DrawingContext::fillEllipse(Rect rect) { fillPath(Path::ellipse(rect)); }
void DrawingContext::strokeEllipse(Rect rect) { strokePath(Path::ellipse(rect)); }
void DrawingContext::fillPath(const Path& path, FillRule rule) { record(draw::FillPath { path, rule, m_state.fillColor }); }
void DrawingContext::strokePath(const Path& path) { record(draw::StrokePath { path, m_state.strokeColor, m_state.lineWidth }); }

void DrawingContext::drawLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options)
{
    record(draw::DrawLinearGradient { gradient, start, end, options });
}

void DrawingContext::drawImage(const std::shared_ptr<const Image>& image, Rect rect, double alpha)
{
    // Replay dereferences the image without a check, so a null one must never enter the list.
    if (image)
        record(draw::DrawImage { image, rect, std::clamp(alpha, 0.0, 1.0) });
}

void DrawingContext::drawImageAtPoint(const std::shared_ptr<const Image>& image, Point point, double alpha)
{
    // Checked here as well because the image's size is read before drawImage() gets to test it.
    if (image)
        drawImage(image, { point, image->size() }, alpha);
}

Size DrawingContext::drawText(std::string_view text, Point point, const Font& font)
{
    // The measured size becomes the command's rectangle, so its width is also the limit that
    // replay truncates to.
    auto size = TextMeasurer::sizeOfText(text, font);
    record(draw::DrawText { std::string(text), { point, size }, font, m_state.fillColor, LineBreakMode::Clip,
        TextAlignment::Left, true });
    return size;
}

Size DrawingContext::drawText(std::string_view text, Point point, double width, const Font& font, LineBreakMode mode)
{
    auto lineHeight = TextMeasurer::lineHeight(font);
    // The full text and the full width allowed are recorded; truncation waits until replay.
    record(draw::DrawText { std::string(text), { point, { width, lineHeight } }, font, m_state.fillColor, mode,
        TextAlignment::Left, true });
    // Repeats the truncation that replay will do, to answer the size really used: text measuring
    // 60 in a width of 100 answers 60, though the recorded rectangle is 100 wide. The minimum
    // keeps the answer within the width even if the truncated text measures more.
    auto drawn = TextMeasurer::sizeOfText(TextMeasurer::truncatedText(text, font, width, mode), font);
    return { std::min(width, drawn.width), drawn.height };
}

Size DrawingContext::drawText(std::string_view text, Point point, double width, const Font& font, double minimumFontSize,
    double* actualFontSize, LineBreakMode mode)
{
    // Works on a copy, so the caller's font keeps its size; the recorded command carries the
    // shrunk one, and any truncation is measured with it.
    auto shrunk = font;
    shrunk.pointSize = TextMeasurer::fittingFontSize(text, font, width, minimumFontSize);
    if (actualFontSize)
        *actualFontSize = shrunk.pointSize;
    return drawText(text, point, width, shrunk, mode);
}

Size DrawingContext::drawText(std::string_view text, Rect rect, const Font& font, LineBreakMode mode, TextAlignment alignment)
{
    record(draw::DrawText { std::string(text), rect, font, m_state.fillColor, mode, alignment, false });
    return TextMeasurer::sizeOfText(text, font, rect.size, mode);
}

std::vector<DrawingCommand> DrawingContext::drawingCommands() const
{
    std::vector<DrawingCommand> drawing;
    std::copy_if(m_commands.begin(), m_commands.end(), std::back_inserter(drawing), isDrawing);
    return drawing;
}

void DrawingContext::replay(ImageContext& context) const
{
    // Runs in recorded order, as each state command affects those after it. Saves still open in
    // this context are not closed here, so the target keeps them.
    for (const auto& command : m_commands) {
        std::visit(Overloaded {
                       [&](const draw::SaveState&) { context.saveGState(); },
                       [&](const draw::RestoreState&) { context.restoreGState(); },
                       [&](const draw::Translate& c) { context.translateCTM(c.tx, c.ty); },
                       [&](const draw::Scale& c) { context.scaleCTM(c.sx, c.sy); },
                       [&](const draw::Concat& c) { context.concatCTM(c.transform); },
                       [&](const draw::SetFillColor& c) { context.setFillColor(c.color); },
                       [&](const draw::SetStrokeColor& c) { context.setStrokeColor(c.color); },
                       [&](const draw::SetLineWidth& c) { context.setLineWidth(c.width); },
                       [&](const draw::SetAlpha& c) { context.setAlpha(c.alpha); },
                       [&](const draw::SetShadow& c) { context.setShadowWithColor(c.offset, c.blur, c.color); },
                       [&](const draw::ClipToRect& c) { context.clipToRect(c.rect); },
                       [&](const draw::ClipToPath& c) { context.clipToPath(c.path, c.rule); },
                       [&](const draw::FillRect& c) { replayFillRect(context, c); },
                       [&](const draw::StrokeRect& c) { context.strokeRect(c.rect); },
                       [&](const draw::ClearRect& c) { context.clearRect(c.rect); },
                       [&](const draw::FillPath& c) { replayFillPath(context, c); },
                       [&](const draw::StrokePath& c) { context.strokePath(c.path); },
                       [&](const draw::DrawImage& c) { context.drawImage(*c.image, c.rect, c.alpha); },
                       [&](const draw::DrawText& c) {
                           // Single-line text is cut to the recorded width and drawn from the
                           // origin, while other text gets the whole rectangle to wrap and align
                           // in. Its colour comes from the fill colour already set in the target.
                           if (c.singleLine)
                               context.drawText(TextMeasurer::truncatedText(c.text, c.font, c.rect.width(), c.mode), c.rect.origin, c.font);
                           else
                               context.drawText(c.text, c.rect, c.font, c.mode, c.alignment);
                       },
                       [&](const draw::DrawLinearGradient& c) {
                           context.drawLinearGradient(c.gradient, c.start, c.end, c.options);
                       },
                   },
            command);
    }
}

} // namespace kit::ui
