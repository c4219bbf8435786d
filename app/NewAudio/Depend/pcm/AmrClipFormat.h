#pragma once

// The voice clip file: the magic "#!AMR\n", then AMR-NB frames in the storage format (a header
// byte whose bits 6 to 3 give the frame type, then the payload that type fixes). Every frame
// stands for 20 ms of 8 kHz mono speech, 160 samples. Recorded clips hold only 12.2 kbit/s frames
// (header 0x3C, 32 bytes a frame), so a clip of d ms is 6 + 32 × d / 20 bytes long.

#include <array>
#include <cstdint>
#include <string_view>

namespace zelmora {

struct AmrClipFormat {
    static constexpr std::string_view kMagic = "#!AMR\n";
    static constexpr uint32_t kFrameMs = 20;
    static constexpr double kSampleRate = 8000;
    static constexpr std::size_t kFrameSamples = 160;
    static constexpr int kRecordMode = 7; // The encoder's 12.2 kbit/s mode.
    static constexpr uint8_t kRecordFrameHeader = 0x3C;
    static constexpr std::size_t kMaxFrameBytes = 32; // Header and the largest payload.

    // Payload bytes after the header byte; 0 for the types that carry no speech (skipped by every
    // reader and counting for no time).
    static constexpr uint8_t payloadBytes(uint8_t header)
    {
        constexpr std::array<uint8_t, 16> kPayload { 12, 13, 15, 17, 19, 20, 26, 31, 5, 6, 5, 5, 0, 0, 0, 0 };
        return kPayload[(header >> 3) & 0x0F];
    }
};

} // namespace zelmora
