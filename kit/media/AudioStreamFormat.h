#pragma once

// The description of a stream of audio samples that an audio queue records or plays. The stand-in
// queues handle packed linear PCM of signed 16-bit integers, one frame per packet, at any rate and
// channel count; any other description is refused when a queue is made.

#include <cstdint>

namespace kit::media {

struct AudioStreamFormat {
    enum class Encoding { LinearPcm, Other };

    double sampleRate = 0;
    Encoding encoding = Encoding::LinearPcm;
    bool signedInteger = true;
    bool packed = true;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t bytesPerFrame = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;

    // Packed signed 16-bit PCM with the given rate and channels.
    static AudioStreamFormat linearPcm16(double sampleRate, uint32_t channels)
    {
        uint32_t frameBytes = 2 * channels;
        return { sampleRate, Encoding::LinearPcm, true, true, frameBytes, 1, frameBytes, channels, 16 };
    }

    bool isSupportedByStandIn() const
    {
        return encoding == Encoding::LinearPcm && signedInteger && packed && bitsPerChannel == 16
            && channelsPerFrame > 0 && bytesPerFrame == 2 * channelsPerFrame && framesPerPacket == 1
            && bytesPerPacket == bytesPerFrame && sampleRate > 0;
    }

    bool operator==(const AudioStreamFormat&) const = default;
};

} // namespace kit::media
