#pragma once

// Reads a voice clip frame by frame. Frames of the types that carry no speech are skipped; a frame
// cut short by the end of the file ends the clip and is neither counted nor played.

#include "NewAudio/Depend/pcm/AmrClipFormat.h"
#include "NewAudio/Depend/pcm/AmrFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace zelmora {

class AmrClipReader {
public:
    using Frame = std::array<uint8_t, AmrClipFormat::kMaxFrameBytes>;

    // Opens the clip and reads past its magic; false when the file cannot be opened or is no clip.
    bool open(const std::filesystem::path& path);
    bool isOpen() const { return m_file.isOpen(); }
    void close() { (void)m_file.close(); }

    // The next frame with speech, header byte first; nothing at the end of the clip.
    std::optional<std::span<const uint8_t>> nextFrame();

    // The clip's length in ms: 20 ms for every whole frame with speech; -1 when the file cannot be
    // opened or does not begin with the magic.
    static int64_t getAmrTimeMsLength(const std::filesystem::path& path);

private:
    AmrFile m_file;
    Frame m_frame {};
};

} // namespace zelmora
