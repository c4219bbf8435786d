#pragma once

// Sounds for the stand-in microphone in tests and benchmarks: 16-bit mono samples.

#include <cstdint>
#include <vector>

namespace kit::testing {

class AudioSignals {
public:
    static std::vector<int16_t> tone(double seconds, double frequency, double amplitude, double sampleRate = 8000);
    // Vowel-like sound: a 120 Hz voice with its harmonics, in syllables of a quarter second with
    // short pauses between them, as speech goes.
    static std::vector<int16_t> speechLike(double seconds, double sampleRate = 8000);
};

} // namespace kit::testing
