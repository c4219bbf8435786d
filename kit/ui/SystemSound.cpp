#include "kit/ui/SystemSound.h"

#include <algorithm>

namespace kit::ui {

namespace {

std::vector<unsigned>& played()
{
    static std::vector<unsigned> sounds;
    return sounds;
}

} // namespace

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
    played().clear();
}

} // namespace kit::ui
