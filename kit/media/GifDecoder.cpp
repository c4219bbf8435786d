/*
 * Turns GIF bytes into full-canvas RGBA frames in two passes over the same data. The first walks
 * the records without decompressing pixels and holds frame count and sizes against the budget; the
 * second draws the frames onto one persistent canvas. Both use the same record walk, whose
 * callback has to consume a frame's pixel data before the next record can be read. A broken record
 * ends the walk, and the frames finished before it are kept.
 */
#include "kit/media/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace kit::media {

namespace {

// giflib keeps a pointer to this as its user data, so it has to outlive the handle opened on it.
struct Input {
    std::string_view data;
    std::size_t offset = 0;
};

int readInput(GifFileType* gif, GifByteType* out, int length)
{
    auto* input = static_cast<Input*>(gif->UserData);
    // Never more than what is left, so the offset cannot pass the end and the subtraction cannot
    // wrap. A count shorter than asked tells giflib that the data ran out.
    auto count = std::min(static_cast<std::size_t>(std::max(length, 0)), input->data.size() - input->offset);
    std::memcpy(out, input->data.data() + input->offset, count);
    input->offset += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

Result<GifHandle> open(Input& input)
{
    int error = 0;
    GifHandle gif(DGifOpen(&input, readInput, &error));
    if (!gif)
        return makeError(std::string("image: cannot decode GIF (") + GifErrorString(error) + ")");
    return gif;
}

constexpr GraphicsControlBlock NO_CONTROL { DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR };

// Reads an extension record; a graphics control block applies to the next frame.
bool readExtension(GifFileType* gif, GraphicsControlBlock& control)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    // The first byte of a block is its length and the data follows; a graphics control needs four
    // bytes.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        DGifExtensionToGCB(block[0], block + 1, &control);
    // The remaining sub-blocks are read up to the null that ends them, or the next record type
    // would be read from the middle of this extension.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    }
    return true;
}

// Calls `onFrame` with each frame's control once its description is read; `onFrame` consumes the
// frame's data and answers whether to go on. Ends at the trailer or the first broken record.
template<typename OnFrame>
void walkFrames(GifFileType* gif, OnFrame&& onFrame)
{
    GraphicsControlBlock control = NO_CONTROL;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK || !onFrame(control))
                return;
            // A control holds for one frame only; without the reset, a later frame lacking its own
            // would inherit this delay, disposal and transparent index.
            control = NO_CONTROL;
        } else if (type != EXTENSION_RECORD_TYPE || !readExtension(gif, control)) {
            return;
        }
    }
}

// Steps over the compressed blocks without unpacking them, leaving the stream at the next record.
bool skipPixels(GifFileType* gif)
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) != GIF_OK)
        return false;
    while (block) {
        if (DGifGetCodeNext(gif, &block) != GIF_OK)
            return false;
    }
    return true;
}

// Widened before multiplying: 65535 × 65535 is about 4.29 billion, too much for a 32-bit int.
// Negative sides count as 0.
std::uint64_t areaOf(const GifImageDesc& desc)
{
    return static_cast<std::uint64_t>(std::max(desc.Width, 0)) * static_cast<std::uint64_t>(std::max(desc.Height, 0));
}

// The first pass: what decoding would cost, without decoding. Every frame becomes a whole canvas,
// and its own rectangle is decoded too, however far it reaches outside the canvas.
Status admitFrames(std::string_view data, const ImageBudget& budget, GifDecoder::Frames wanted)
{
    Input input { data };
    KIT_TRY_ASSIGN(gif, open(input));
    std::uint64_t frames = 0, framePixels = 0;
    walkFrames(gif.get(), [&](const GraphicsControlBlock&) {
        ++frames;
        framePixels += areaOf(gif->Image);
        // The frame is counted before this test, so with a limit of 10 the walk stops at the 11th
        // and the budget is given 11. When not all frames are wanted, one is enough.
        return frames <= budget.frames && wanted == GifDecoder::Frames::All && skipPixels(gif.get());
    });
    if (frames == 0)
        return makeError("image: a GIF without frames");
    KIT_TRY(budget.admit(static_cast<std::uint64_t>(gif->SWidth), static_cast<std::uint64_t>(gif->SHeight), frames));
    // Four bytes per pixel: frames totalling 10,000 pixels count as 40,000 bytes.
    if (framePixels * 4 > budget.decodedBytes)
        return makeError("image: GIF frames of " + std::to_string(framePixels) + " pixels are over the budget");
    return ok();
}

// Holds the canvas that successive frames build on. For each frame the order is drawFrame, shown,
// dispose: disposal changes the canvas for the next frame, so the picture has to be taken before
// it.
class Compositor {
public:
    Compositor(GifFileType* gif)
        : m_gif(gif)
        , m_width(gif->SWidth)
        , m_height(gif->SHeight)
        , m_canvas(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4)
    {
    }

    // Draws the frame just described onto the canvas; false when its data is broken.
    bool drawFrame(const GraphicsControlBlock& control);
    DecodedFrame shown(const GraphicsControlBlock& control) const;
    void dispose(const GraphicsControlBlock& control);

private:
    void drawRow(int y, const std::vector<GifPixelType>& indices, const ColorMapObject& colors, int transparent);

    GifFileType* m_gif;
    int m_width;
    int m_height;
    kit::ui::ImagePixels m_canvas;
    kit::ui::ImagePixels m_beforeFrame; // Kept only for frames that restore it.
};

// Interlaced frames send every 8th row from 0, every 8th from 4, every 4th from 2, then every 2nd from 1.
std::vector<int> rowOrder(const GifImageDesc& desc)
{
    std::vector<int> rows;
    // The height has to be positive, which drawFrame checks first; a negative one would turn into
    // a huge size here.
    rows.reserve(static_cast<std::size_t>(desc.Height));
    if (!desc.Interlace) {
        for (int y = 0; y < desc.Height; ++y)
            rows.push_back(y);
        return rows;
    }
    // For 10 rows the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9, so each row comes once.
    constexpr int starts[] = { 0, 4, 2, 1 };
    constexpr int steps[] = { 8, 8, 4, 2 };
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < desc.Height; y += steps[pass])
            rows.push_back(y);
    }
    return rows;
}

bool Compositor::drawFrame(const GraphicsControlBlock& control)
{
    const GifImageDesc& desc = m_gif->Image;
    // Saved before anything is drawn, because dispose puts this state back after the frame has
    // been shown.
    if (control.DisposalMode == DISPOSE_PREVIOUS)
        m_beforeFrame = m_canvas;
    // An empty frame draws nothing, but its data still has to be consumed for the walk to go on.
    if (desc.Width <= 0 || desc.Height <= 0)
        return skipPixels(m_gif);
    // A frame's own colour table takes precedence over the one shared by the file.
    const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : m_gif->SColorMap;
    if (!colors)
        return false;
    std::vector<GifPixelType> indices(static_cast<std::size_t>(desc.Width));
    for (int y : rowOrder(desc)) {
        // Rows are decoded at full width and in stored order even where they fall outside the
        // canvas, since the compressed stream cannot be entered midway; drawRow does the clipping.
        if (DGifGetLine(m_gif, indices.data(), desc.Width) != GIF_OK)
            return false;
        drawRow(desc.Top + y, indices, *colors, control.TransparentColor);
    }
    return true;
}

void Compositor::drawRow(int y, const std::vector<GifPixelType>& indices, const ColorMapObject& colors, int transparent)
{
    if (y < 0 || y >= m_height)
        return;
    const GifImageDesc& desc = m_gif->Image;
    // Clips to the canvas: Left 6 and Width 8 on a canvas 10 wide draw columns 6 to 9, from
    // indices 0 to 3.
    int from = std::max(desc.Left, 0), to = std::min(desc.Left + desc.Width, m_width);
    auto* row = m_canvas.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) * 4;
    for (int x = from; x < to; ++x) {
        int index = indices[static_cast<std::size_t>(x - desc.Left)];
        // Skipped pixels keep what earlier frames left there. Without a transparent colour the
        // value is -1, which no index equals.
        if (index == transparent || index >= colors.ColorCount)
            continue;
        const GifColorType& color = colors.Colors[index];
        auto* pixel = row + static_cast<std::size_t>(x) * 4;
        pixel[0] = color.Red;
        pixel[1] = color.Green;
        pixel[2] = color.Blue;
        pixel[3] = 255;
    }
}

DecodedFrame Compositor::shown(const GraphicsControlBlock& control) const
{
    // GIF delays are in hundredths of a second, so 7 becomes 0.07 seconds.
    return { m_canvas, m_width, m_height, control.DelayTime / 100.0 };
}

void Compositor::dispose(const GraphicsControlBlock& control)
{
    if (control.DisposalMode == DISPOSE_PREVIOUS && !m_beforeFrame.empty()) {
        m_canvas = std::move(m_beforeFrame);
        // Emptied explicitly, as the check above relies on empty meaning that nothing is saved.
        m_beforeFrame = {};
    } else if (control.DisposalMode == DISPOSE_BACKGROUND) {
        // Back to transparent, as browsers and the platform show it, whatever the background index.
        const GifImageDesc& desc = m_gif->Image;
        // Both ends are clamped so that the range never runs backwards: Left 12 and Width 5 on a
        // canvas 10 wide give 10 and 10, and nothing is cleared.
        int x0 = std::clamp(desc.Left, 0, m_width), x1 = std::clamp(desc.Left + desc.Width, 0, m_width);
        for (int y = std::max(desc.Top, 0); y < std::min(desc.Top + desc.Height, m_height); ++y) {
            auto* row = m_canvas.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) * 4;
            std::fill(row + static_cast<std::size_t>(x0) * 4, row + static_cast<std::size_t>(x1) * 4, 0);
        }
    }
}

} // namespace

Result<std::vector<DecodedFrame>> GifDecoder::decode(std::string_view data, const ImageBudget& budget, Frames wanted)
{
    KIT_TRY(admitFrames(data, budget, wanted));
    // The second pass needs an input and a handle of its own, as the first has used its up.
    Input input { data };
    KIT_TRY_ASSIGN(gif, open(input));
    Compositor compositor(gif.get());
    std::vector<DecodedFrame> frames;
    walkFrames(gif.get(), [&](const GraphicsControlBlock& control) {
        // A frame that breaks off midway is not added, though some of its rows may already be on
        // the canvas.
        if (!compositor.drawFrame(control))
            return false;
        frames.push_back(compositor.shown(control));
        compositor.dispose(control);
        return wanted == Frames::All;
    });
    if (frames.empty())
        return makeError("image: cannot decode GIF (its first frame is broken)");
    return frames;
}

} // namespace kit::media
