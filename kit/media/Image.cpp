#include "kit/media/Image.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Bitmap.h"
#include "kit/media/ImageSource.h"
#include "kit/media/PngCodec.h"
#include "kit/media/ScreenScale.h"

#include <list>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace kit::ui {

namespace {

constexpr int PLACEHOLDER_SIZE = 16;

// The bundle's pictures a run keeps decoded. Every screen asks for its bars, buttons and
// backgrounds by name, again each time it opens, so they are kept; but a walk through many screens
// would keep every picture any of them ever showed, so the least recently asked for are let go once
// the rasters pass the budget. One still shown by a view lives on with it and is found again by
// name, so a name keeps meaning one image while any is in use.
struct NamedImages {
    struct Entry {
        std::shared_ptr<Image> kept; // Null once let go.
        std::weak_ptr<Image> shown;
        std::uint64_t lastUse = 0;
    };

    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> cache;
    // The live image each bundle file was decoded into: the code asks for one file by several
    // names ("home_background" and "home_background.png"), and each name shares its raster.
    std::map<std::filesystem::path, std::weak_ptr<Image>> decodedFiles;
    std::filesystem::path directory;
    std::size_t budget = Image::DEFAULT_NAMED_IMAGE_BUDGET;
    std::size_t bytes = 0;
    std::uint64_t uses = 0;

    std::shared_ptr<Image> find(std::string_view name)
    {
        auto found = cache.find(name);
        if (found == cache.end())
            return nullptr;
        auto& entry = found->second;
        entry.lastUse = ++uses;
        if (!entry.kept) {
            entry.kept = entry.shown.lock();
            bytes += entry.kept ? entry.kept->byteCount() : 0;
            trimToBudget();
        }
        return entry.shown.lock();
    }

    void insert(std::string name, const std::shared_ptr<Image>& image)
    {
        bytes += image->byteCount();
        cache.insert_or_assign(std::move(name), Entry { image, image, ++uses });
        trimToBudget();
    }

    void trimToBudget()
    {
        while (bytes > budget) {
            Entry* oldest = nullptr;
            for (auto& [name, entry] : cache) {
                if (entry.kept && (!oldest || entry.lastUse < oldest->lastUse))
                    oldest = &entry;
            }
            if (!oldest)
                return;
            bytes -= oldest->kept->byteCount();
            oldest->kept.reset();
        }
    }

    // Lets go of every picture kept, but one still shown is still found by its name: decoding it
    // again would keep a second copy for as long as the view holds the first.
    void letGo()
    {
        for (auto& [name, entry] : cache)
            entry.kept.reset();
        std::erase_if(cache, [](const auto& named) { return named.second.shown.expired(); });
        std::erase_if(decodedFiles, [](const auto& decoded) { return decoded.second.expired(); });
        bytes = 0;
    }

    void forget()
    {
        cache.clear();
        decodedFiles.clear();
        bytes = 0;
    }
};

// The premultiplied copies of the images drawn most recently, the newest first, up to a budget of
// bytes; the oldest are let go past it (their images make them again when drawn again). A copy
// whose images are all gone, the pictures of a screen closed, is let go when the next copy is
// made rather than held until newer drawing pushes it out.
struct RecentBitmaps {
    struct Drawn {
        std::shared_ptr<const Bitmap> bitmap;
        std::weak_ptr<const void> users;
    };

    std::mutex mutex;
    std::list<Drawn> newestFirst;
    std::unordered_map<const Bitmap*, std::list<Drawn>::iterator> places;
    std::size_t bytes = 0;

    static std::size_t bytesOf(const Bitmap& bitmap)
    {
        return static_cast<std::size_t>(bitmap.stride()) * static_cast<std::size_t>(bitmap.pixelHeight());
    }

    void drawn(const std::shared_ptr<const Bitmap>& bitmap, const std::shared_ptr<const void>& users)
    {
        std::lock_guard lock(mutex);
        if (auto found = places.find(bitmap.get()); found != places.end()) {
            newestFirst.splice(newestFirst.begin(), newestFirst, found->second);
            return;
        }
        for (auto drawn = newestFirst.begin(); drawn != newestFirst.end();)
            drawn = drawn->users.expired() ? forget(drawn) : std::next(drawn);
        newestFirst.push_front({ bitmap, users });
        places.emplace(bitmap.get(), newestFirst.begin());
        bytes += bytesOf(*bitmap);
        while (bytes > Image::DRAWN_BITMAP_BUDGET && newestFirst.size() > 1)
            forget(std::prev(newestFirst.end()));
    }

    std::list<Drawn>::iterator forget(std::list<Drawn>::iterator drawn)
    {
        bytes -= bytesOf(*drawn->bitmap);
        places.erase(drawn->bitmap.get());
        return newestFirst.erase(drawn);
    }
};

RecentBitmaps& recentBitmaps()
{
    static RecentBitmaps bitmaps;
    return bitmaps;
}

NamedImages& namedImages()
{
    static NamedImages images;
    return images;
}

std::filesystem::path defaultImagesDirectory() { return Bundle::main().resourcesDirectory() / "images"; }

struct Candidate {
    std::string file;
    double scale;
};

// The files a name may live in, the screen's own scale first.
std::vector<Candidate> candidatesFor(std::string_view name)
{
    std::filesystem::path path { std::string(name) };
    auto extension = path.has_extension() ? path.extension().string() : std::string(".png");
    auto stem = path.has_extension() ? (path.parent_path() / path.stem()).string() : std::string(name);
    if (stem.size() > 3 && stem.ends_with("@2x")) // Named with its scale: that file alone.
        return { { stem + extension, 2 } };
    Candidate one { stem + extension, 1 };
    Candidate two { stem + "@2x" + extension, 2 };
    if (kit::media::mainScreenScale() >= 2)
        return { two, one };
    return { one, two };
}

std::uint8_t placeholderShade(int x, int y) { return ((x / 4 + y / 4) % 2) ? 0xC0 : 0x80; }

} // namespace

struct Image::PendingRaster {
    std::string bytes; // Let go once decoded.
    double scale = 1;
    std::once_flag made;
    std::atomic<bool> ready = false;
    std::shared_ptr<const Image> image;

    // Decoded once for every copy of the picture, on whichever thread first needs its pixels. A
    // file whose header read well but whose pixels do not leaves the picture blank at its size.
    const Image& decode(int pixelWidth, int pixelHeight)
    {
        std::call_once(made, [&] {
            auto picture = imageWithData(bytes, scale);
            if (!picture || picture->pixelWidth() != pixelWidth || picture->pixelHeight() != pixelHeight) {
                kit::log::warning("image: a bundle picture does not decode; drawn blank");
                picture = std::make_shared<Image>(pixelWidth, pixelHeight, scale);
            }
            image = std::move(picture);
            bytes = std::string();
            ready = true;
        });
        return *image;
    }
};

Image::Image(int pixelWidth, int pixelHeight, double scale)
    : m_pixelWidth(std::max(pixelWidth, 0))
    , m_pixelHeight(std::max(pixelHeight, 0))
    , m_scale(scale > 0 ? scale : 1)
    , m_rgba(static_cast<size_t>(m_pixelWidth) * static_cast<size_t>(m_pixelHeight) * 4)
{
}

Image::Image(int pixelWidth, int pixelHeight, double scale, const std::vector<std::uint8_t>& rgba)
    : Image(pixelWidth, pixelHeight, scale, ImagePixels::copyOf(rgba.data(), rgba.size()))
{
}

Image::Image(int pixelWidth, int pixelHeight, double scale, ImagePixels rgba)
    : m_pixelWidth(std::max(pixelWidth, 0))
    , m_pixelHeight(std::max(pixelHeight, 0))
    , m_scale(scale > 0 ? scale : 1)
    , m_rgba(std::move(rgba))
{
    auto expected = static_cast<size_t>(m_pixelWidth) * static_cast<size_t>(m_pixelHeight) * 4;
    if (m_rgba.size() != expected)
        m_rgba = ImagePixels(expected);
}

Image::Image(std::shared_ptr<const Bitmap> drawn)
    : m_pixelWidth(drawn ? drawn->pixelWidth() : 0)
    , m_pixelHeight(drawn ? drawn->pixelHeight() : 0)
    , m_scale(drawn ? drawn->scale() : 1)
    , m_drawn(std::move(drawn))
    , m_straight(m_drawn ? std::make_shared<Straight>() : nullptr)
{
}

// An opaque picture premultiplied is the same colours reordered, so it is kept in the form drawing
// needs and no copy is made when it is shown. One with see-through pixels keeps its straight bytes,
// which premultiplying would round for whoever reads them back.
std::shared_ptr<Image> Image::decoded(int pixelWidth, int pixelHeight, double scale, ImagePixels rgba)
{
    auto image = std::make_shared<Image>(pixelWidth, pixelHeight, scale, std::move(rgba));
    if (image->m_rgba.empty() || image->hasAlpha())
        return image;
    return std::make_shared<Image>(Bitmap::fromStraightInPlace(std::move(image->m_rgba), image->m_pixelWidth,
        image->m_pixelHeight, true, image->m_scale));
}

const Image& Image::raster() const
{
    return m_pending ? m_pending->decode(m_pixelWidth, m_pixelHeight) : *this;
}

bool Image::isDrawnForm() const
{
    return raster().m_drawn != nullptr;
}

bool Image::isDecoded() const
{
    return !m_pending || m_pending->ready;
}

const ImagePixels& Image::rgba() const
{
    if (m_pending)
        return raster().rgba();
    if (!m_drawn)
        return m_rgba;
    std::call_once(m_straight->made, [this] {
        m_straight->pixels = m_drawn->straightPixels();
        m_straight->ready = true;
    });
    return m_straight->pixels;
}

ImagePixels& Image::rgba()
{
    if (m_pending) { // Written: the pixels become this image's own, shared until the write copies them.
        const Image& decoded = raster();
        m_rgba = decoded.m_rgba;
        m_drawn = decoded.m_drawn;
        m_straight = decoded.m_straight;
        m_pending.reset();
    }
    if (m_drawn) {
        m_rgba = std::as_const(*this).rgba();
        m_drawn.reset();
        m_straight.reset();
    }
    m_bitmap.reset();
    return m_rgba;
}

std::shared_ptr<Image> Image::imageWithData(std::string_view data, double scale)
{
    auto source = kit::media::ImageSource::createFirstFrame(data, scale);
    if (source.isError())
        return nullptr;
    return source.value().frame(0).image;
}

std::shared_ptr<Image> Image::reducedImageWithData(std::string_view data, int minimumPixelWidth, int minimumPixelHeight)
{
    auto source = kit::media::ImageSource::createReduced(data, { minimumPixelWidth, minimumPixelHeight });
    if (source.isError())
        return nullptr;
    return source.value().frame(0).image;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::filesystem::path& path)
{
    auto bytes = FileManager::readFile(path);
    if (bytes.isError())
        return nullptr;
    auto stem = path.stem().string();
    double scale = stem.size() > 3 && stem.ends_with("@2x") ? 2 : 1;
    return imageWithData(bytes.value(), scale);
}

std::shared_ptr<Image> Image::imageNamed(std::string_view name)
{
    auto& images = namedImages();
    std::lock_guard lock(images.mutex);
    if (auto found = images.find(name))
        return found;
    auto image = loadNamed(name);
    if (!image) {
        kit::log::warning("image: no bundle image named \"" + std::string(name) + "\"; using a placeholder");
        image = placeholder(name);
    }
    image->m_name = std::string(name);
    images.insert(std::string(name), image);
    return image;
}

// Called with the cache's lock held.
std::shared_ptr<Image> Image::loadNamed(std::string_view name)
{
    if (name.empty())
        return nullptr;
    auto& images = namedImages();
    auto directory = images.directory.empty() ? defaultImagesDirectory() : images.directory;
    for (const auto& candidate : candidatesFor(name)) {
        auto file = directory / candidate.file;
        if (auto decoded = images.decodedFiles.find(file); decoded != images.decodedFiles.end()) {
            if (auto live = decoded->second.lock())
                return std::make_shared<Image>(*live); // Its own name, the same pixels.
        }
        auto bytes = FileManager::readFile(file);
        if (bytes.isError())
            continue;
        if (auto image = decodedOnFirstUse(std::move(bytes.value()), candidate.scale)) {
            images.decodedFiles.insert_or_assign(file, image);
            return image;
        }
    }
    return nullptr;
}

std::shared_ptr<Image> Image::decodedOnFirstUse(std::string bytes, double scale)
{
    if (kit::media::ImageSource::formatOf(bytes) != kit::media::ImageFormat::Png)
        return imageWithData(bytes, scale);
    auto size = kit::media::PngCodec::pixelSize(bytes, {});
    if (size.isError())
        return nullptr;
    auto image = std::make_shared<Image>(0, 0, scale);
    image->m_pixelWidth = size.value().width;
    image->m_pixelHeight = size.value().height;
    image->m_pending = std::make_shared<PendingRaster>();
    image->m_pending->bytes = std::move(bytes);
    image->m_pending->scale = image->m_scale;
    return image;
}

std::shared_ptr<Image> Image::placeholder(std::string_view name)
{
    auto image = std::make_shared<Image>(PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, 1);
    for (int y = 0; y < PLACEHOLDER_SIZE; ++y) {
        for (int x = 0; x < PLACEHOLDER_SIZE; ++x) {
            auto* pixel = &image->m_rgba[static_cast<size_t>(y * PLACEHOLDER_SIZE + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = placeholderShade(x, y);
            pixel[3] = 0xFF;
        }
    }
    image->m_placeholder = true;
    image->m_name = std::string(name);
    return image;
}

void Image::clearNamedImageCache()
{
    auto& images = namedImages();
    std::lock_guard lock(images.mutex);
    images.letGo();
}

void Image::setNamedImageBudget(std::size_t bytes)
{
    auto& images = namedImages();
    std::lock_guard lock(images.mutex);
    images.budget = bytes;
    images.trimToBudget();
}

std::size_t Image::namedImageBytes()
{
    auto& images = namedImages();
    std::lock_guard lock(images.mutex);
    return images.bytes;
}

void Image::setBundleDirectory(std::filesystem::path imagesDirectory)
{
    auto& images = namedImages();
    std::lock_guard lock(images.mutex);
    images.directory = std::move(imagesDirectory);
    images.forget();
}

std::shared_ptr<Image> Image::animatedImageWithImages(std::vector<std::shared_ptr<Image>> frames, double duration)
{
    std::erase(frames, nullptr);
    if (frames.empty())
        return nullptr;
    auto image = std::make_shared<Image>(*frames.front());
    image->m_frames = std::move(frames);
    image->m_duration = duration;
    return image;
}

std::size_t Image::byteCount() const
{
    if (m_pending) // As decoded, before it is: what the cache keeps may be drawn at any time.
        return m_pending->ready ? m_pending->image->byteCount()
                                : static_cast<std::size_t>(m_pixelWidth) * static_cast<std::size_t>(m_pixelHeight) * 4;
    auto bytes = m_rgba.size();
    if (m_drawn) {
        bytes += static_cast<std::size_t>(m_drawn->stride()) * static_cast<std::size_t>(m_pixelHeight);
        bytes += m_straight->ready ? m_straight->pixels.size() : 0;
    }
    for (const auto& frame : m_frames)
        bytes += frame ? frame->byteCount() : 0;
    return bytes;
}

std::array<std::uint8_t, 4> Image::pixelAt(int x, int y) const
{
    if (m_pending)
        return raster().pixelAt(x, y);
    if (m_drawn)
        return m_drawn->pixelAt(x, y);
    if (x < 0 || y < 0 || x >= m_pixelWidth || y >= m_pixelHeight)
        return {};
    const auto* pixel = &m_rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_pixelWidth) + static_cast<size_t>(x)) * 4];
    return { pixel[0], pixel[1], pixel[2], pixel[3] };
}

std::shared_ptr<const Bitmap> Image::bitmap() const
{
    if (m_pending)
        return raster().bitmap();
    if (m_drawn)
        return m_drawn;
    return m_bitmap.getOrMake(*this);
}

// Made under the lock: two threads drawing a new picture at once convert it once. Only the
// screen's drawing, on the loop's thread, keeps its copies: a download resized once on a decoding
// thread would otherwise push the shown screen's pictures out, to be converted again on its next
// frame.
std::shared_ptr<const Bitmap> Image::BitmapCache::getOrMake(const Image& image) const
{
    std::lock_guard lock(m_mutex);
    auto bitmap = m_bitmap.lock();
    if (!bitmap) {
        bitmap = Bitmap::fromImage(image);
        m_bitmap = bitmap;
        m_users = std::make_shared<char>();
    }
    if (RunLoop::main().isLoopThread())
        recentBitmaps().drawn(bitmap, m_users);
    return bitmap;
}

std::size_t Image::drawnBitmapBytes()
{
    auto& bitmaps = recentBitmaps();
    std::lock_guard lock(bitmaps.mutex);
    return bitmaps.bytes;
}

// Every alpha byte ANDed together, a row at a time so that the loop vectorizes and a translucent
// picture stops early: every decoded picture is scanned once, to keep an opaque one as a bitmap.
bool Image::hasAlpha() const
{
    if (m_pending)
        return raster().hasAlpha();
    if (m_drawn)
        return m_drawn->hasAlpha();
    auto rowBytes = static_cast<size_t>(m_pixelWidth) * 4;
    for (size_t start = 0; start + rowBytes <= m_rgba.size() && rowBytes > 0; start += rowBytes) {
        std::uint8_t all = 0xFF;
        for (size_t i = start + 3; i < start + rowBytes; i += 4)
            all &= m_rgba[i];
        if (all != 0xFF)
            return true;
    }
    return false;
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(EdgeInsets insets) const
{
    auto image = std::make_shared<Image>(*this);
    image->m_capInsets = insets;
    return image;
}

std::shared_ptr<Image> Image::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const
{
    auto width = size().width;
    auto height = size().height;
    EdgeInsets insets;
    // A cap that reaches the far edge leaves no pixel to stretch: the picture then stretches that
    // way as a whole, as with no cap, rather than drawing past its edge.
    if (leftCapWidth > 0 && leftCapWidth < width)
        insets = { 0, double(leftCapWidth), 0, std::max(0.0, width - leftCapWidth - 1) };
    if (topCapHeight > 0 && topCapHeight < height) {
        insets.top = topCapHeight;
        insets.bottom = std::max(0.0, height - topCapHeight - 1);
    }
    return resizableImageWithCapInsets(insets);
}

bool Image::isResizable() const { return m_capInsets != EdgeInsets {}; }

std::shared_ptr<Image> Image::imageWithRenderingMode(ImageRenderingMode mode) const
{
    auto image = std::make_shared<Image>(*this);
    image->m_renderingMode = mode;
    return image;
}

} // namespace kit::ui
