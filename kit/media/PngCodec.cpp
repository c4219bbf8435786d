/*
 * Reads PNG data into RGBA frames and writes pictures back out through libpng. Decoding first
 * reads the header with the simplified interface and puts the declared size to the budget; then it
 * either averages rows down through BoxReducer or reads the whole picture in one call. Both encode
 * overloads end in encodeRows, which pulls one row at a time from a callback. In the row-based
 * paths libpng reports errors with a long jump, so the functions that call setjmp hold no objects
 * with destructors, and their callers own the buffers.
 */
#include "kit/media/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace kit::media {

namespace {

// Frees what libpng holds for the image however decoding ends.
struct ImageReader {
    png_image image;

    ImageReader()
    {
        // libpng requires a zeroed structure with its version set before reading begins. Zeroing
        // also lets the destructor run when nothing was ever opened.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~ImageReader() { png_image_free(&image); }
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;

    // Copies libpng's own message into the error, so it outlives the reader.
    Error error() const { return makeError(std::string("image: cannot decode PNG (") + image.message + ")"); }
};

// The reading position in the caller's bytes, which are not copied and must outlive the read.
// `offset` never passes the end, so the remaining length cannot wrap around.
struct MemoryInput {
    std::string_view data;
    std::size_t offset = 0;
};

void readFromMemory(png_structp png, png_bytep out, std::size_t length)
{
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // Comparing with what remains avoids overflow in offset + length. With 100 bytes and offset
    // 90, a request for 20 fails; png_error does not return, so nothing is copied.
    if (length > input->data.size() - input->offset)
        png_error(png, "the file is cut off");
    std::memcpy(out, input->data.data() + input->offset, length);
    input->offset += length;
}

// libpng does not allow its error handler to return. This one drops the message and resumes at the
// latest setjmp, where the calling function reports failure.
[[noreturn]] void jumpBack(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp)
{
}

// Frees what libpng holds however decoding ends.
struct ReadStruct {
    // `png` must be declared before `info`, which is created from it. Either may be null when
    // memory runs out, so users check both before going on.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;

    ReadStruct() = default;
    ~ReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;
};

// Sums each square of a band of rows: colours weighted by alpha, as the resampler averages them.
class BoxReducer {
public:
    // Sizes round up so the last column and row may cover fewer pixels: width 10 with factor 4
    // gives 3 columns, the last from 2 pixels. Rows must come top to bottom, all `height` of them,
    // before take().
    BoxReducer(int width, int height, int factor)
        : m_width(width)
        , m_height(height)
        , m_factor(factor)
        , m_sums(static_cast<std::size_t>((width + factor - 1) / factor) * 4)
    {
        m_frame.width = (width + factor - 1) / factor;
        m_frame.height = (height + factor - 1) / factor;
        m_frame.rgba = kit::ui::ImagePixels::uninitialized(
            static_cast<std::size_t>(m_frame.width) * static_cast<std::size_t>(m_frame.height) * 4);
    }

    void addRow(const std::uint8_t* rgba)
    {
        for (int x = 0; x < m_width; ++x, rgba += 4) {
            auto* sum = &m_sums[static_cast<std::size_t>(x / m_factor) * 4];
            std::uint64_t alpha = rgba[3];
            // Weighting by alpha keeps the hidden colour of transparent pixels from bleeding into
            // the average.
            for (std::size_t c = 0; c < 3; ++c)
                sum[c] += rgba[c] * alpha;
            sum[3] += alpha;
        }
        ++m_row;
        // The second test closes a short last band: 10 rows with factor 4 make bands of 4, 4 and
        // 2.
        if (++m_rowsInBand == m_factor || m_row == m_height)
            emitBand();
    }

    DecodedFrame take() { return std::move(m_frame); }

private:
    void emitBand()
    {
        auto* out = m_frame.rgba.data()
            + static_cast<std::size_t>(m_outRow) * static_cast<std::size_t>(m_frame.width) * 4;
        for (int x = 0; x < m_frame.width; ++x, out += 4) {
            const auto* sum = &m_sums[static_cast<std::size_t>(x) * 4];
            // The pixels really in this square, fewer at the right and bottom edges. For width 10,
            // factor 4, the last column of a full band counts 2 * 4 = 8.
            auto count = static_cast<std::uint64_t>(std::min(m_factor, m_width - x * m_factor) * m_rowsInBand);
            std::uint64_t alpha = sum[3];
            // Dividing by the summed alpha gives straight colour again, and adding half the
            // divisor rounds to nearest. One opaque red and one clear pixel give red 255 with
            // alpha 128; a fully clear square becomes zero instead of dividing by zero.
            for (std::size_t c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(alpha ? (sum[c] + alpha / 2) / alpha : 0);
            out[3] = static_cast<std::uint8_t>((alpha + count / 2) / count);
        }
        std::fill(m_sums.begin(), m_sums.end(), 0);
        m_rowsInBand = 0;
        ++m_outRow;
    }

    int m_width, m_height, m_factor;
    std::vector<std::uint64_t> m_sums;
    int m_row = 0;
    int m_rowsInBand = 0;
    int m_outRow = 0;
    DecodedFrame m_frame;
};

// Interlaced is not a failure: it sends decode back to reading the picture whole.
enum class Header { Error, Interlaced, Rgba };

// libpng reports an error by jumping back into these two: nothing in their frames needs destroying.
Header readHeader(png_structp png, png_infop info, MemoryInput& input, int width, int height)
{
    // Must come before the other libpng calls here, as an error in them jumps to this point. The
    // jump is valid only while this function is running, so readRows sets its own.
    if (setjmp(png_jmpbuf(png)))
        return Header::Error;
    png_set_read_fn(png, &input, readFromMemory);
    png_read_info(png, info);
    // The budget and the buffers rest on the size from the first header read, so a different
    // answer here is refused.
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(width)
        || png_get_image_height(png, info) != static_cast<png_uint_32>(height))
        return Header::Error;
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return Header::Interlaced;
    png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB); // sRGB out, as the whole decode gives.
    // Together these bring every colour type to four 8-bit channels: palettes, low-depth grey and
    // transparency entries are expanded, 16 bits scaled to 8, grey tripled, and opaque alpha added
    // where there is none.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Applies the requests above to `info`; without it the row size below would describe the
    // file's own format.
    png_read_update_info(png, info);
    // The row buffer holds exactly width * 4 bytes, so any other row size must stop the decode
    // before png_read_row writes to it.
    return png_get_rowbytes(png, info) == static_cast<std::size_t>(width) * 4 ? Header::Rgba : Header::Error;
}

bool readRows(png_structp png, BoxReducer& reducer, std::uint8_t* row, int height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        reducer.addRow(row);
    }
    return true;
}

Error pngError()
{
    return makeError("image: cannot decode PNG");
}

// A picture decoded smaller by a whole factor as its rows arrive: each square of factor x factor
// pixels becomes one, so it never exists whole however large its canvas. libpng reads rows one by
// one, which interlaced files do not allow: nothing for those.
std::optional<Result<DecodedFrame>> decodeRowsReduced(std::string_view data, int width, int height, int factor)
{
    ReadStruct reader;
    if (!reader.png || !reader.info)
        return Result<DecodedFrame>(pngError());
    MemoryInput input { data };
    switch (readHeader(reader.png, reader.info, input, width, height)) {
    case Header::Error:
        return Result<DecodedFrame>(pngError());
    case Header::Interlaced:
        return std::nullopt;
    case Header::Rgba:
        break;
    }
    // The reducer and the row live here, outside the functions an error jumps through, so they are
    // destroyed normally on failure.
    BoxReducer reducer(width, height, factor);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    if (!readRows(reader.png, reducer, row.data(), height))
        return Result<DecodedFrame>(pngError());
    return Result<DecodedFrame>(reducer.take());
}

// Whole squares of this many pixels a side become one while the result still covers `atLeast`.
int wholeReductionFor(png_uint_32 width, png_uint_32 height, PixelSize atLeast)
{
    // For 4000 x 3000 and a 500 x 500 box, across is 8 and down 6, so the factor is 6 and the
    // result 667 x 500. A side below 1 counts as 1 to avoid dividing by zero, and a picture
    // smaller than the box gets factor 1.
    auto across = width / static_cast<png_uint_32>(std::max(1, atLeast.width));
    auto down = height / static_cast<png_uint_32>(std::max(1, atLeast.height));
    return static_cast<int>(std::max<png_uint_32>(1, std::min(across, down)));
}

struct MemoryOutput {
    std::string bytes;
};

void writeToMemory(png_structp png, png_bytep data, std::size_t length)
{
    static_cast<MemoryOutput*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), length);
}

// Given to libpng because with a null flush it would use its default, which treats the io pointer
// as a FILE.
void flushNothing(png_structp)
{
}

// Frees what libpng holds however encoding ends.
struct WriteStruct {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;

    WriteStruct() = default;
    ~WriteStruct() { png_destroy_write_struct(&png, &info); }
    WriteStruct(const WriteStruct&) = delete;
    WriteStruct& operator=(const WriteStruct&) = delete;
};

// libpng reports an error by jumping back here: nothing in this frame needs destroying.
bool writeRows(png_structp png, png_infop info, int width, int height, MemoryOutput& output, std::uint8_t* row,
    const std::function<void(int, std::uint8_t*)>& fillRow)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &output, writeToMemory, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // The same buffer serves every row, so the callback must write all width * 4 bytes;
        // anything it skips keeps the previous row's values.
        fillRow(y, row);
        png_write_row(png, row);
    }
    // Writes the closing chunk, without which the file would be incomplete.
    png_write_end(png, info);
    return true;
}

} // namespace

// One compression pass, a row at a time: the picture is never copied whole.
std::string PngCodec::encodeRows(int width, int height, const std::function<void(int, std::uint8_t*)>& fillRow)
{
    if (width <= 0 || height <= 0)
        return {};
    WriteStruct writer;
    if (!writer.png || !writer.info)
        return {};
    MemoryOutput output;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    // A partly written file is dropped, so callers see failure only as an empty string.
    if (!writeRows(writer.png, writer.info, width, height, output, row.data(), fillRow))
        return {};
    return std::move(output.bytes);
}

Result<DecodedFrame> PngCodec::decode(std::string_view data, const ImageBudget& budget,
    std::optional<PixelSize> atLeast)
{
    ImageReader reader;
    if (!png_image_begin_read_from_memory(&reader.image, data.data(), data.size()))
        return reader.error();
    // Comes before any pixel memory is sized from the header, since a tiny file can declare a huge
    // canvas.
    KIT_TRY(budget.admit(reader.image.width, reader.image.height));
    int factor = atLeast ? wholeReductionFor(reader.image.width, reader.image.height, *atLeast) : 1;
    if (factor > 1) {
        auto reduced = decodeRowsReduced(data, static_cast<int>(reader.image.width),
            static_cast<int>(reader.image.height), factor);
        // Empty only for an interlaced file, which falls through to the whole decode below. A
        // failed reduction is returned as the error it is.
        if (reduced)
            return std::move(*reduced);
    }
    // Must be set before PNG_IMAGE_SIZE and the final read, as both take the bytes per pixel from
    // it.
    reader.image.format = PNG_FORMAT_RGBA;
    DecodedFrame frame;
    frame.width = static_cast<int>(reader.image.width);
    frame.height = static_cast<int>(reader.image.height);
    frame.rgba = kit::ui::ImagePixels::uninitialized(PNG_IMAGE_SIZE(reader.image));
    // A row stride of 0 means rows packed without gaps, matching the buffer's size. No background
    // is needed because the format keeps alpha.
    if (!png_image_finish_read(&reader.image, nullptr, frame.rgba.data(), 0, nullptr))
        return reader.error();
    return frame;
}

Result<PixelSize> PngCodec::pixelSize(std::string_view data, const ImageBudget& budget)
{
    ImageReader reader;
    if (!png_image_begin_read_from_memory(&reader.image, data.data(), data.size()))
        return reader.error();
    KIT_TRY(budget.admit(reader.image.width, reader.image.height));
    return PixelSize { static_cast<int>(reader.image.width), static_cast<int>(reader.image.height) };
}

std::string PngCodec::encode(const kit::ui::Image& image)
{
    if (image.isDrawnForm()) // Row by row: no straight copy kept for the one write.
        return encode(*image.bitmap());
    const auto* pixels = image.rgba().data();
    auto rowBytes = static_cast<std::size_t>(image.pixelWidth()) * 4;
    return encodeRows(image.pixelWidth(), image.pixelHeight(),
        [&](int y, std::uint8_t* row) { std::memcpy(row, pixels + static_cast<std::size_t>(y) * rowBytes, rowBytes); });
}

std::string PngCodec::encode(const kit::ui::Bitmap& bitmap)
{
    return encodeRows(bitmap.pixelWidth(), bitmap.pixelHeight(),
        [&](int y, std::uint8_t* row) { bitmap.straightRow(y, row); });
}

} // namespace kit::media
