#pragma once

// The free read-mail stamp a device may take once: an empty file "stamp_readmail_get" in Documents
// records that it was taken (the assistant writes and reads the same file). A take reply of 1
// gives the stamp; -1 says it was taken before, which counts as taken too; other codes refuse it.

#include <filesystem>
#include <memory>
#include <string>

namespace kit::ui {
class AlertView;
class AlertViewDelegate;
} // namespace kit::ui

namespace zelmora {

class ReadMailStamp {
public:
    static constexpr int kTaken = 1;
    static constexpr int kTakenBefore = -1;
    static constexpr int kSuccessAlertTag = 11;

    static std::filesystem::path markerPath();
    static bool isGotTheReadMailStamp();
    static void recordHasGotTheReadMailStamp();
    // Records the stamp for the codes that mean it is taken; answers whether it did.
    static bool recordIfTaken(int retcode);
    // The text of "account_get_stamp_errcode_<retcode>".
    static std::string errorText(int retcode);
    // The alert that tells of a taken stamp, tagged so that its delegate reloads on "ok".
    static std::shared_ptr<kit::ui::AlertView> successAlert(std::shared_ptr<kit::ui::AlertViewDelegate> delegate);
};

} // namespace zelmora
