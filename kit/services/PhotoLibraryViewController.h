#pragma once

// The image picker's page when the library is a folder of this machine: its pictures as
// thumbnails, four to a row, in the order of their names. A tap picks the photo; Cancel ends the
// picker. A folder of many or huge files costs no more than its first photos, each read up to a
// size; decoding runs off the main thread.

#include "kit/services/ImagePicker.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace kit::ui {
class Button;
class ScrollView;
} // namespace kit::ui

namespace kit::services {

class PhotoLibraryViewController final : public kit::ui::ViewController {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr std::size_t maximumPhotos = 200;
    static constexpr std::uintmax_t maximumFileBytes = 32u << 20;
    static constexpr int photosPerRow = 4;
    static constexpr double gap = 4;

    static std::shared_ptr<PhotoLibraryViewController> create(std::weak_ptr<ImagePicker> picker,
        std::filesystem::path folder);
    PhotoLibraryViewController(Private, std::weak_ptr<ImagePicker> picker, std::filesystem::path folder);

    // The picture files of `folder` the page shows, in order: JPEG, PNG and GIF, at most
    // maximumPhotos of them, none larger than maximumFileBytes.
    static std::vector<std::filesystem::path> photoFiles(const std::filesystem::path& folder);

    void viewDidLoad() override;

private:
    void showPhotos();
    void showNoPhotos();
    std::shared_ptr<kit::ui::Button> makeThumbnail(std::size_t index, kit::ui::Rect frame);
    void loadThumbnail(std::weak_ptr<kit::ui::Button> button, std::filesystem::path file, double side);
    void pick(const std::filesystem::path& file);

    std::weak_ptr<ImagePicker> m_picker;
    std::filesystem::path m_folder;
    std::vector<std::filesystem::path> m_files;
};

} // namespace kit::services
