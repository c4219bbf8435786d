#include "kit/media/ImageSource.h"

#include <stb/stb_image.h>

#include <climits>

namespace kit::media {

namespace {

constexpr double PLATFORM_MINIMUM_DELAY = 0.01;
constexpr double PLATFORM_DEFAULT_DELAY = 0.1;

double clampedDelay(double seconds) { return seconds <= PLATFORM_MINIMUM_DELAY ? PLATFORM_DEFAULT_DELAY : seconds; }

const stbi_uc* bytesOf(std::string_view data) { return reinterpret_cast<const stbi_uc*>(data.data()); }

bool startsWith(std::string_view data, std::string_view magic) { return data.substr(0, magic.size()) == magic; }

size_t rgbaLength(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }

std::shared_ptr<kit::ui::Image> imageFrom(kit::ui::ImagePixels pixels, int width, int height, double scale)
{
    return std::make_shared<kit::ui::Image>(width, height, scale, std::move(pixels));
}

Error decodeError()
{
    const char* reason = stbi_failure_reason();
    return makeError(std::string("image: cannot decode (") + (reason ? reason : "unknown") + ")");
}

Result<std::vector<ImageFrame>> decodeGif(std::string_view data, double scale)
{
    int* delays = nullptr;
    int width = 0, height = 0, layers = 0, channels = 0;
    auto* pixels = stbi_load_gif_from_memory(bytesOf(data), static_cast<int>(data.size()), &delays, &width, &height,
        &layers, &channels, 4);
    // Freed however the copying below ends.
    std::unique_ptr<int, void (*)(void*)> ownedDelays(delays, stbi_image_free);
    std::unique_ptr<stbi_uc, void (*)(void*)> ownedPixels(pixels, stbi_image_free);
    if (!pixels)
        return decodeError();
    std::vector<ImageFrame> frames;
    auto frameBytes = rgbaLength(width, height);
    for (int i = 0; i < layers; ++i) {
        double seconds = delays ? delays[i] / 1000.0 : 0;
        auto frame = kit::ui::ImagePixels::copyOf(pixels + frameBytes * static_cast<size_t>(i), frameBytes);
        frames.push_back({ imageFrom(std::move(frame), width, height, scale), clampedDelay(seconds), seconds });
    }
    return frames;
}

Result<std::vector<ImageFrame>> decodeStill(std::string_view data, double scale)
{
    int width = 0, height = 0, channels = 0;
    auto* pixels = stbi_load_from_memory(bytesOf(data), static_cast<int>(data.size()), &width, &height, &channels, 4);
    if (!pixels)
        return decodeError();
    auto adopted = kit::ui::ImagePixels::adoptDecoded(pixels, rgbaLength(width, height));
    return std::vector<ImageFrame> { { imageFrom(std::move(adopted), width, height, scale), 0, 0 } };
}

} // namespace

ImageFormat ImageSource::formatOf(std::string_view data)
{
    if (startsWith(data, "\x89PNG\r\n\x1a\n"))
        return ImageFormat::Png;
    if (startsWith(data, "\xff\xd8\xff"))
        return ImageFormat::Jpeg;
    if (startsWith(data, "GIF87a") || startsWith(data, "GIF89a"))
        return ImageFormat::Gif;
    return ImageFormat::Other;
}

Result<ImageSource> ImageSource::create(std::string_view data, double scale)
{
    if (data.empty() || data.size() > INT_MAX)
        return makeError("image: no data");
    auto format = formatOf(data);
    auto frames = format == ImageFormat::Gif ? decodeGif(data, scale) : decodeStill(data, scale);
    if (frames.isError())
        return std::move(frames.error());
    return ImageSource(format, std::move(frames.value()));
}

Result<ImageSource> ImageSource::createFirstFrame(std::string_view data, double scale)
{
    if (data.empty() || data.size() > INT_MAX)
        return makeError("image: no data");
    auto frames = decodeStill(data, scale); // stb's still decoder reads a GIF's first frame.
    if (frames.isError())
        return std::move(frames.error());
    return ImageSource(formatOf(data), std::move(frames.value()));
}

} // namespace kit::media
