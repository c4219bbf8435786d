/*
 * Keeps the one-time stamp as a marker on the device: whether the file exists is the whole state,
 * and its content carries nothing. A reply code goes through recordIfTaken, which writes the
 * marker for the two codes that mean taken, while errorText and successAlert put the outcome into
 * words.
 */
#include "Purchase/ReadMailStamp.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/ui/AlertView.h"

namespace zelmora {

std::filesystem::path ReadMailStamp::markerPath() { return kit::Paths::documents() / "stamp_readmail_get"; }

bool ReadMailStamp::isGotTheReadMailStamp() { return kit::FileManager::fileExists(markerPath()); }

void ReadMailStamp::recordHasGotTheReadMailStamp()
{
    auto marked = kit::FileManager::writeFileAtomically(markerPath(), "");
    // A failed write is only logged: recordIfTaken still answers true, but without an earlier
    // marker isGotTheReadMailStamp goes on answering false.
    if (marked.isError())
        kit::log::warning("account: the read-mail stamp marker could not be written: " + marked.error().message);
}

bool ReadMailStamp::recordIfTaken(int retcode)
{
    if (retcode != kTaken && retcode != kTakenBefore)
        return false;
    recordHasGotTheReadMailStamp();
    return true;
}

std::string ReadMailStamp::errorText(int retcode)
{
    return kit::localized(kit::format("account_get_stamp_errcode_%d", retcode));
}

std::shared_ptr<kit::ui::AlertView> ReadMailStamp::successAlert(std::shared_ptr<kit::ui::AlertViewDelegate> delegate)
{
    auto alert = kit::ui::AlertView::create("", kit::localized("account_get_stamp_sucess"), std::move(delegate),
        kit::localized("ok"));
    alert->setTag(kSuccessAlertTag);
    return alert;
}

} // namespace zelmora
