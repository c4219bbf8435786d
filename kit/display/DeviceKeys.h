#pragma once

// The events of the phone's sensors and of the platform's services that a person cannot touch on
// the screen, on keys of the desktop's keyboard (through the same calls as the console's shake,
// store and link commands: MotionManager and DeviceEvents):
//
//   F5           shake the phone
//   F6 F7 F8     the store approves, declines or cancels the payment waiting
//   F9           the web page on screen follows a link to the address on the desktop's clipboard
//
// The photo picker shows a folder's pictures, and the location comes from --location.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit::display {

class DeviceKeys {
public:
    // Clipboard texts longer than this are no address.
    static constexpr std::size_t maximumLinkBytes = 4096;

    // The keys, for the program's help and log.
    static std::string help();
    // Answers whether `key` (an SDL key code) is one of these.
    static bool press(std::int32_t key);

private:
    static void answerStore(const std::string& answer);
    static void followClipboardLink();
};

} // namespace kit::display
