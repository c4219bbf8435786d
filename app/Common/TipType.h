#pragma once

// What the tip box shows above its text (WaitingAlertViewController::setMsgInfo and the screens'
// showWaitingAlertView).

namespace zelmora {

enum class TipType : int {
    Warning = 0, // The warning picture.
    OK = 1,      // The OK picture.
    Spinner = 2, // The spinner, no picture.
};

} // namespace zelmora
