#pragma once

// System sounds and vibration. Nothing is played on this machine: each request is recorded, so
// tests can see which sounds the program asked for.

#include <filesystem>
#include <vector>

namespace kit::ui {

inline constexpr unsigned SystemSoundIdVibrate = 4095;

class SystemSound {
public:
    // Ids of sounds made from files start here, above every built-in sound.
    static constexpr unsigned kFirstFileSoundId = 0x10000;

    // A new id for the sound file; 0 when the file is missing.
    static unsigned createSystemSoundID(const std::filesystem::path& file);
    static void playSystemSound(unsigned soundId);
    static void playAlertSound(unsigned soundId);
    // Every sound asked for, in order (vibrations included, as their identifier).
    static const std::vector<unsigned>& playedSounds();
    static int vibrationCount();
    static void reset();
};

} // namespace kit::ui
