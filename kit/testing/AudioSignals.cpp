/*
 * Computes test sounds sample by sample from the index and the arguments alone, so equal calls
 * give equal samples.
 */
#include "kit/testing/AudioSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit::testing {

std::vector<int16_t> AudioSignals::tone(double seconds, double frequency, double amplitude, double sampleRate)
{
    // The count is cut to a whole number. The amplitude is in sample units and must stay within
    // 32767, as the cast does not clamp.
    std::vector<int16_t> samples(std::size_t(seconds * sampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(amplitude * std::sin(2 * std::numbers::pi * frequency * double(i) / sampleRate));
    return samples;
}

std::vector<int16_t> AudioSignals::speechLike(double seconds, double sampleRate)
{
    std::vector<int16_t> samples(std::size_t(seconds * sampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double t = double(i) / sampleRate;
        // A 2 Hz sine with its negative half cut to 0 gives a quarter second of sound, then a
        // quarter of silence.
        double syllable = std::max(0.0, std::sin(2 * std::numbers::pi * 2 * t));
        double voice = 0;
        // Harmonic n has strength 1/n; the eight sum to at most about 2.72, so the peak stays
        // below 8,200.
        for (int harmonic = 1; harmonic <= 8; ++harmonic)
            voice += std::sin(2 * std::numbers::pi * 120 * harmonic * t + harmonic) / harmonic;
        samples[i] = int16_t(3000 * syllable * voice);
    }
    return samples;
}

} // namespace kit::testing
