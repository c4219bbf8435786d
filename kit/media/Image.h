#pragma once

// An image over one raster of 8 bits a channel, with a scale: its size in points is its pixel size
// divided by the scale. The raster is either straight RGBA (not premultiplied), as the codecs and
// filters take it, or the premultiplied bitmap drawing needs: what a canvas drew, and a picture
// decoded without see-through pixels (for which the two forms hold the same colours). Drawing uses
// a bitmap raster as it is; the straight pixels of one are made when first asked for and kept beside
// it. A straight raster is drawn through a premultiplied copy kept while the image is drawn lately.
//
// Images are values once built: operations return new images. An image may carry cap insets (it is
// then drawn stretched in nine parts, the corners unscaled), a rendering mode (read by views that
// tint templates), the frames and duration of an animation, and the bundle name it was loaded by.
//
// Bundle images come from the "images" folder of the bundle's resources (kit::Bundle). imageNamed("icon") looks for
// "icon@2x.png" first when the screen scale is 2 and for "icon.png" first otherwise; a name with an extension keeps it.
// A name that matches no file gives a small grey placeholder and one warning, never a crash. Named images are cached up
// to a budget of raster bytes, the least recently asked for leaving first; the application empties the cache on a
// memory warning. A picture still held elsewhere is found again by its name either way, and names of one file share
// its raster, so no file is ever decoded twice at once. A bundle PNG is decoded when its pixels are first needed
// (drawn, read or written), not when it is named: a screen built under another one, or a picture its view never shows,
// costs its file's bytes and header only. Its size is known from the start, and the cache counts it as decoded.

#include "kit/graphics/Geometry.h"
#include "kit/media/ImagePixels.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {

class Bitmap;

enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

class Image {
public:
    Image(int pixelWidth, int pixelHeight, double scale = 1);
    // `rgba` must hold pixelWidth × pixelHeight × 4 bytes; a wrong length gives a blank raster.
    Image(int pixelWidth, int pixelHeight, double scale, const std::vector<std::uint8_t>& rgba);
    Image(int pixelWidth, int pixelHeight, double scale, ImagePixels rgba);
    // Over these premultiplied pixels, at their scale.
    explicit Image(std::shared_ptr<const Bitmap> drawn);
    // Decoded straight pixels: kept as a bitmap, converted in place, when every pixel is opaque.
    static std::shared_ptr<Image> decoded(int pixelWidth, int pixelHeight, double scale, ImagePixels rgba);
    virtual ~Image() = default;

    // The first frame of PNG, JPEG or GIF bytes; nothing when the bytes are no image.
    static std::shared_ptr<Image> imageWithData(std::string_view data, double scale = 1);
    // The first frame for drawing into a box of this many pixels: a JPEG decodes reduced by 1/2,
    // 1/4 or 1/8 and a PNG by a whole factor while it still covers the box, so a photo bound for an
    // avatar never exists at its full size. At scale 1.
    static std::shared_ptr<Image> reducedImageWithData(std::string_view data, int minimumPixelWidth, int minimumPixelHeight);
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::filesystem::path& path);
    // Never nothing: a missing name gives the placeholder (isPlaceholder()).
    static std::shared_ptr<Image> imageNamed(std::string_view name);
    // Lets go of every picture the cache keeps; those still held elsewhere stay found by name.
    static void clearNamedImageCache();
    // Every bar, button and icon picture the screens ask for fits, but not a full-screen background
    // of 2-3 MB: kept, one was megabytes of every later screen's memory, to save a decode of a
    // few milliseconds when its screen opens again.
    static constexpr std::size_t DEFAULT_NAMED_IMAGE_BUDGET = 2u << 20;
    static void setNamedImageBudget(std::size_t bytes);
    // The raster bytes the cache holds now, frames of animated images included.
    static std::size_t namedImageBytes();
    static void setBundleDirectory(std::filesystem::path imagesDirectory); // Empty: back to the default.
    // The premultiplied copies that drawing a straight raster makes are kept for the images drawn
    // most recently, up to this many bytes; an image drawn again after its copy went makes a new
    // one. Only pictures with see-through pixels come here (bars, buttons, icons, overlays); the
    // budget still holds two of them full-screen at scale 2 (640 x 1136 pixels, 2.8 MiB each) with
    // the rest drawn over them, so that a screen drawn again converts none of its pictures again.
    // Below what one frame draws, every frame would convert each picture again, pushing out the one
    // it needs next.
    static constexpr std::size_t DRAWN_BITMAP_BUDGET = 6u << 20;
    static std::size_t drawnBitmapBytes();
    // An animated image showing `frames` over `duration` seconds; its own raster is the first frame.
    static std::shared_ptr<Image> animatedImageWithImages(std::vector<std::shared_ptr<Image>> frames, double duration);

    Size size() const { return { m_pixelWidth / m_scale, m_pixelHeight / m_scale }; }
    double scale() const { return m_scale; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    // Straight RGBA. Safe to ask from several threads.
    const ImagePixels& rgba() const;
    // Writing the pixels makes them the raster: a bitmap raster, or one made from them, is let go.
    ImagePixels& rgba();
    // The premultiplied pixels that drawing the image needs: its raster, or for a straight one a
    // copy made on first use and kept while the image is among those drawn lately, so that a
    // picture shown on every frame is converted once but a walk through many screens keeps no
    // second copy of all they showed. Copies that share the raster share it too. Safe to ask from
    // several threads.
    std::shared_ptr<const Bitmap> bitmap() const;
    // Whether the raster is a bitmap.
    bool isDrawnForm() const;
    // Whether the raster is in memory: false for a bundle picture whose pixels nothing has needed yet.
    bool isDecoded() const;
    // Red, green, blue and alpha of a pixel; transparent black outside the raster.
    std::array<std::uint8_t, 4> pixelAt(int x, int y) const;
    bool hasAlpha() const;

    std::shared_ptr<Image> resizableImageWithCapInsets(EdgeInsets insets) const;
    // The older form: a cap of `leftCapWidth` on the left and the rest less one pixel on the right
    // (likewise for the top); a cap of 0, or one as long as the picture, stretches that direction
    // as a whole.
    std::shared_ptr<Image> stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;
    EdgeInsets capInsets() const { return m_capInsets; }
    bool isResizable() const;

    std::shared_ptr<Image> imageWithRenderingMode(ImageRenderingMode mode) const;
    ImageRenderingMode renderingMode() const { return m_renderingMode; }

    const std::vector<std::shared_ptr<Image>>& images() const { return m_frames; }
    // Its raster and its frames' rasters.
    std::size_t byteCount() const;
    double duration() const { return m_duration; }

    // The name imageNamed() was asked for; empty for other images.
    const std::string& name() const { return m_name; }
    bool isPlaceholder() const { return m_placeholder; }

private:
    static std::shared_ptr<Image> loadNamed(std::string_view name);
    // A bundle file's picture, decoded from `bytes` when its pixels are first needed.
    static std::shared_ptr<Image> decodedOnFirstUse(std::string bytes, double scale);
    static std::shared_ptr<Image> placeholder(std::string_view name);
    // The image that holds the pixels: this one, or the one its file was decoded into.
    const Image& raster() const;

    int m_pixelWidth;
    int m_pixelHeight;
    double m_scale;
    ImagePixels m_rgba; // Empty while the raster is a bitmap.
    std::shared_ptr<const Bitmap> m_drawn;
    // The straight pixels of a bitmap raster, made once for every copy that shares the bitmap.
    struct Straight {
        std::once_flag made;
        std::atomic<bool> ready = false;
        ImagePixels pixels;
    };
    std::shared_ptr<Straight> m_straight;
    // A file's bytes until they are first decoded, for every copy of the image.
    struct PendingRaster;
    std::shared_ptr<PendingRaster> m_pending;
    EdgeInsets m_capInsets;
    ImageRenderingMode m_renderingMode = ImageRenderingMode::Automatic;
    std::vector<std::shared_ptr<Image>> m_frames;
    double m_duration = 0;
    std::string m_name;
    bool m_placeholder = false;

    // Copied with the image; its own lock, since images are drawn on several threads at once.
    class BitmapCache {
    public:
        BitmapCache() = default;
        BitmapCache(const BitmapCache& other) { other.copyTo(m_bitmap, m_users); }
        BitmapCache& operator=(const BitmapCache& other)
        {
            std::weak_ptr<const Bitmap> bitmap;
            std::shared_ptr<const void> users;
            other.copyTo(bitmap, users);
            std::lock_guard lock(m_mutex);
            m_bitmap = std::move(bitmap);
            m_users = std::move(users);
            return *this;
        }
        std::shared_ptr<const Bitmap> getOrMake(const Image& image) const;
        void reset()
        {
            std::lock_guard lock(m_mutex);
            m_bitmap.reset();
            m_users.reset();
        }

    private:
        void copyTo(std::weak_ptr<const Bitmap>& bitmap, std::shared_ptr<const void>& users) const
        {
            std::lock_guard lock(m_mutex);
            bitmap = m_bitmap;
            users = m_users;
        }

        mutable std::mutex m_mutex;
        // Owned by the recently drawn list (and whoever draws it now).
        mutable std::weak_ptr<const Bitmap> m_bitmap;
        // Held by every copy of the image that shares the bitmap: once the last is gone nothing
        // can draw the bitmap again, and the recently drawn list lets go of it.
        mutable std::shared_ptr<const void> m_users;
    };
    BitmapCache m_bitmap;
};

} // namespace kit::ui
