#pragma once

// The context a view draws into. It records a display list: every state change and every drawing
// operation as a value, in order, so tests read and compare what a view drew, and an ImageContext
// can replay the list into pixels.
//
// As on the platform, state persists between operations until changed or restored: fill and stroke
// colour (black at first), line width (1), alpha, shadow, clip and transform. Text is drawn in the
// fill colour. Each drawing command also carries the state it was drawn with (its colour, line
// width), so a test can check a text's colour without replaying the state changes before it.

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"
#include "kit/media/Gradient.h"
#include "kit/media/Image.h"
#include "kit/media/Path.h"
#include "kit/media/TextMeasurer.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kit::ui {

class ImageContext;

namespace draw {

struct SaveState {
    bool operator==(const SaveState&) const = default;
};
struct RestoreState {
    bool operator==(const RestoreState&) const = default;
};
struct Translate {
    double tx = 0, ty = 0;
    bool operator==(const Translate&) const = default;
};
struct Scale {
    double sx = 1, sy = 1;
    bool operator==(const Scale&) const = default;
};
struct Concat {
    AffineTransform transform;
    bool operator==(const Concat&) const = default;
};
struct SetFillColor {
    Color color;
    bool operator==(const SetFillColor&) const = default;
};
struct SetStrokeColor {
    Color color;
    bool operator==(const SetStrokeColor&) const = default;
};
struct SetLineWidth {
    double width = 1;
    bool operator==(const SetLineWidth&) const = default;
};
struct SetAlpha {
    double alpha = 1;
    bool operator==(const SetAlpha&) const = default;
};
struct SetShadow {
    Size offset;
    double blur = 0;
    std::optional<Color> color; // None: no shadow.
    bool operator==(const SetShadow&) const = default;
};
struct ClipToRect {
    Rect rect;
    bool operator==(const ClipToRect&) const = default;
};
struct ClipToPath {
    Path path;
    FillRule rule = FillRule::NonZero;
    bool operator==(const ClipToPath&) const = default;
};
struct FillRect {
    Rect rect;
    Color color;
    bool operator==(const FillRect&) const = default;
};
struct StrokeRect {
    Rect rect;
    Color color;
    double lineWidth = 1;
    bool operator==(const StrokeRect&) const = default;
};
struct ClearRect {
    Rect rect;
    bool operator==(const ClearRect&) const = default;
};
struct FillPath {
    Path path;
    FillRule rule = FillRule::NonZero;
    Color color;
    bool operator==(const FillPath&) const = default;
};
struct StrokePath {
    Path path;
    Color color;
    double lineWidth = 1;
    bool operator==(const StrokePath&) const = default;
};
struct DrawImage {
    std::shared_ptr<const Image> image; // Compared by identity.
    Rect rect;
    double alpha = 1;
    bool operator==(const DrawImage&) const = default;
};
// `singleLine`: drawn on one line at rect.origin, truncated to rect.size.width by `mode`;
// otherwise wrapped into `rect` as TextMeasurer lays it out.
struct DrawText {
    std::string text;
    Rect rect;
    Font font;
    Color color;
    LineBreakMode mode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Left;
    bool singleLine = false;
    bool operator==(const DrawText&) const = default;
};
struct DrawLinearGradient {
    Gradient gradient;
    Point start;
    Point end;
    unsigned options = 0;
    bool operator==(const DrawLinearGradient&) const = default;
};

} // namespace draw

using DrawingCommand = std::variant<draw::SaveState, draw::RestoreState, draw::Translate, draw::Scale, draw::Concat,
    draw::SetFillColor, draw::SetStrokeColor, draw::SetLineWidth, draw::SetAlpha, draw::SetShadow, draw::ClipToRect,
    draw::ClipToPath, draw::FillRect, draw::StrokeRect, draw::ClearRect, draw::FillPath, draw::StrokePath,
    draw::DrawImage, draw::DrawText, draw::DrawLinearGradient>;

// One line per command, for test failures and logs: "fillRect 0 0 10 10 rgba(1 0 0 1)".
std::string describe(const DrawingCommand& command);
void PrintTo(const DrawingCommand& command, std::ostream* out);

class DrawingContext {
public:
    explicit DrawingContext(Rect bounds = {}) : m_bounds(bounds) { }

    // The rectangle being drawn, in the view's coordinates.
    Rect bounds() const { return m_bounds; }

    void saveGState();
    void restoreGState(); // An unbalanced restore is ignored, and not recorded.
    void translateCTM(double tx, double ty);
    void scaleCTM(double sx, double sy);
    void concatCTM(const AffineTransform& transform);

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    // A colour's "set": fill and stroke alike.
    void setColor(const Color& color);
    void setLineWidth(double width);
    void setAlpha(double alpha);
    void setShadow(Size offset, double blur); // Black at a third of full alpha.
    void setShadowWithColor(Size offset, double blur, std::optional<Color> color);

    void clipToRect(Rect rect);
    void clipToPath(const Path& path, FillRule rule = FillRule::NonZero);

    void fillRect(Rect rect);
    void strokeRect(Rect rect);
    void clearRect(Rect rect);
    void fillEllipse(Rect rect);
    void strokeEllipse(Rect rect);
    void fillPath(const Path& path, FillRule rule = FillRule::NonZero);
    void strokePath(const Path& path);
    void drawLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options = 0);

    // A missing image draws nothing.
    void drawImage(const std::shared_ptr<const Image>& image, Rect rect, double alpha = 1);
    void drawImageAtPoint(const std::shared_ptr<const Image>& image, Point point, double alpha = 1);

    // The platform's text drawing calls; each answers the size drawn.
    Size drawText(std::string_view text, Point point, const Font& font);
    Size drawText(std::string_view text, Point point, double width, const Font& font, LineBreakMode mode);
    // One line at most `width` wide: the font shrinks down to `minimumFontSize` first, then the text
    // is truncated. `actualFontSize` (optional) receives the size used.
    Size drawText(std::string_view text, Point point, double width, const Font& font, double minimumFontSize,
        double* actualFontSize, LineBreakMode mode);
    Size drawText(std::string_view text, Rect rect, const Font& font, LineBreakMode mode = LineBreakMode::WordWrap,
        TextAlignment alignment = TextAlignment::Left);

    // Another context's commands, drawn in a state of their own: saves it leaves open are closed.
    void append(const DrawingContext& other);
    // The same, taking the other's commands rather than copying them.
    void append(DrawingContext&& other);
    // Forgets what was recorded and starts afresh over `bounds`, keeping the room the commands
    // took: a context recorded again for each frame allocates its list once.
    void restart(Rect bounds);

    const std::vector<DrawingCommand>& commands() const { return m_commands; }
    // Only the commands that put something on the canvas, in order.
    std::vector<DrawingCommand> drawingCommands() const;
    void replay(ImageContext& context) const;

private:
    struct State {
        Color fillColor = Color::black();
        Color strokeColor = Color::black();
        double lineWidth = 1;
    };

    void record(DrawingCommand command) { m_commands.push_back(std::move(command)); }
    void beginAppended();
    // Closes the saves the appended commands left open, then the state they were drawn in.
    void endAppended(size_t leftOpen);

    Rect m_bounds;
    State m_state;
    std::vector<State> m_saved;
    std::vector<DrawingCommand> m_commands;
};

} // namespace kit::ui
