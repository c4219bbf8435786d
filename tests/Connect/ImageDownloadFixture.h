#pragma once

// A clean platform for the image downloader tests: a fresh storage root, a manual clock, a fake
// network, and dispatch queues that run work inline (results still come through the run loop).
// Helpers make PNG and GIF bodies and look into the caches.

#include "Connect/ImageCache.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/media/ImageContext.h"
#include "kit/media/ImageEncoder.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/TestSupport.h"
#include "tests/kit/media/GifWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::testing {

class ImageDownloadFixture : public ::testing::Test {
protected:
    ImageDownloadFixture() { kit::DispatchQueue::setInlineMode(true); }
    ~ImageDownloadFixture() override { kit::DispatchQueue::setInlineMode(false); }

    // A PNG of one colour, or with a gradient so that scaling shows.
    static std::string pngBytes(int width, int height, std::uint8_t red = 200)
    {
        kit::ui::Image image(width, height, 1);
        auto& rgba = image.rgba();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                auto* p = &rgba[static_cast<size_t>(y * width + x) * 4];
                p[0] = red;
                p[1] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
                p[2] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
                p[3] = 255;
            }
        }
        return kit::media::ImageEncoder::pngRepresentation(image);
    }

    // A 2 x 2 GIF of `delays.size()` frames; a frame without a value has no delay entry.
    static std::string gifBytes(const std::vector<std::optional<int>>& delayHundredths)
    {
        static const std::vector<std::uint8_t> palette { 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255 };
        std::vector<testing_gif::Frame> frames;
        for (size_t i = 0; i < delayHundredths.size(); ++i) {
            auto index = static_cast<std::uint8_t>(i % 4);
            frames.push_back({ { index, index, index, index }, delayHundredths[i] });
        }
        return testing_gif::writeGif(2, 2, palette, frames);
    }

    static std::filesystem::path imageCache() { return kit::Paths::caches() / "ImageCache"; }

    static std::filesystem::path cachedFileFor(const std::string& urlText)
    {
        return imageCache() / ImageCache::fileNameForUrl(*kit::Url::parse(urlText));
    }

    static void putInCache(const std::string& urlText, const std::string& bytes)
    {
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(cachedFileFor(urlText), bytes).isError());
    }

    static std::vector<std::string> filesIn(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& path : kit::FileManager::listRecursively(folder))
            names.push_back(path.filename().string());
        return names;
    }

    static std::string fileBytes(const std::filesystem::path& file)
    {
        return kit::FileManager::readFile(file).valueOr("<none>");
    }

    void serve(const std::string& path, const std::string& body, int status = 200, std::string type = "image/png")
    {
        fake.respond("GET", path, kit::testing::FakeReply::bytes(body, std::move(type), status));
    }

    kit::testing::PlatformReset platform;
    kit::testing::FakeTransport fake;
    kit::RunLoop& loop = kit::RunLoop::main();
};

} // namespace zelmora::testing
