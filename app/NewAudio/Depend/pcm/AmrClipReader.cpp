/*
 * Reads a clip file by checking its magic and then stepping from header byte to header byte, each
 * header deciding how many payload bytes follow. The length is found by the same stepping, so it
 * covers just the frames a player would get.
 */
#include "NewAudio/Depend/pcm/AmrClipReader.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Log.h"

#include <string>

namespace zelmora {

bool AmrClipReader::open(const std::filesystem::path& path)
{
    m_file = AmrFile::open(path, "rb");
    if (!m_file.isOpen()) {
        kit::log::warning(kit::format("ERROR: file open error. [%s]", path.c_str()));
        return false;
    }
    std::string magic(AmrClipFormat::kMagic.size(), '\0');
    if (m_file.read(magic.data(), magic.size()) != long(magic.size()) || magic != AmrClipFormat::kMagic) {
        kit::log::warning(kit::format("ERROR: %s is not amr-nb file.", path.c_str()));
        close();
        return false;
    }
    return true;
}

std::optional<std::span<const uint8_t>> AmrClipReader::nextFrame()
{
    for (;;) {
        if (m_file.read(m_frame.data(), 1) != 1)
            return std::nullopt;
        std::size_t payload = AmrClipFormat::payloadBytes(m_frame[0]);
        if (payload == 0)
            continue;
        if (m_file.read(m_frame.data() + 1, payload) != long(payload))
            return std::nullopt;
        // The span points into m_frame, so it holds good only until the next call overwrites it.
        return std::span<const uint8_t>(m_frame.data(), payload + 1);
    }
}

int64_t AmrClipReader::getAmrTimeMsLength(const std::filesystem::path& path)
{
    AmrClipReader reader;
    if (!reader.open(path))
        return -1;
    int64_t frames = 0;
    while (reader.nextFrame())
        ++frames;
    // 150 frames give 3000 ms. A file with only the magic gives 0, unlike the -1 of a failed open.
    return frames * AmrClipFormat::kFrameMs;
}

} // namespace zelmora
