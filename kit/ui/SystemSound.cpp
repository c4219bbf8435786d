/*
 * Keeps one list of requested sound ids for the whole program, which the play calls append to and
 * the queries read.
 */
#include "kit/ui/SystemSound.h"

#include <algorithm>

namespace kit::ui {

namespace {

std::vector<unsigned>& played()
{
    static std::vector<unsigned> sounds;
    return sounds;
}

unsigned& lastFileSoundId()
{
    // Starts one below the first id because createSystemSoundID() increments before returning.
    static unsigned id = SystemSound::kFirstFileSoundId - 1;
    return id;
}

} // namespace

unsigned SystemSound::createSystemSoundID(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return 0;
    // The same file asked for twice gets two different ids.
    return ++lastFileSoundId();
}

void SystemSound::playSystemSound(unsigned soundId)
{
    played().push_back(soundId);
}

void SystemSound::playAlertSound(unsigned soundId)
{
    played().push_back(soundId);
}

const std::vector<unsigned>& SystemSound::playedSounds()
{
    return played();
}

int SystemSound::vibrationCount()
{
    return int(std::count(played().begin(), played().end(), SystemSoundIdVibrate));
}

void SystemSound::reset()
{
    // Only the record is emptied; file ids go on counting.
    played().clear();
}

} // namespace kit::ui
