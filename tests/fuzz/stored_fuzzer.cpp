// Files the client keeps, damaged or hostile: the same bytes stored as the mail templates, the
// member's keyed archives, the group-greeting histories, the kept buy centre list and the store's
// unfinished purchases with their receipts. Each must read as absent or as a document, and the
// client's next change to it must still be saved and read back.

#include "App/AssistRequests.h"
#include "App/SplashInfo.h"
#include "Common/LoginOptions.h"
#include "Common/ZelmoraLocalData.h"
#include "Fate/CupidDate.h"
#include "Mail/MailTemplates.h"
#include "More/UserConfigArchive.h"
#include "Purchase/PurchaseInfo.h"
#include "Square/MeetArchive.h"
#include "kit/foundation/Archive.h"
#include "kit/foundation/FileManager.h"
#include "kit/services/PaymentQueue.h"
#include "kit/services/StoreReceipt.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using zelmora::ZelmoraLocalData;

// False when the write failed; callers then stop, since their checks would be about whatever file
// was there before.
bool store(const std::filesystem::path& file, std::string_view bytes)
{
    return !kit::FileManager::writeFileAtomically(file, bytes).isError();
}

void mailTemplates(std::string_view bytes)
{
    // An earlier run saved its templates in the member's file. It is removed first so that load
    // has only the shared archive, holding the bytes under test, to start from; the error_code
    // overload keeps a failed removal from throwing.
    auto memberFile = ZelmoraLocalData::getCurrentUserStoreagePath(zelmora::MailTemplates::kArchiveName);
    std::error_code ignored;
    std::filesystem::remove(memberFile, ignored);
    if (!store(ZelmoraLocalData::mailTemplateArchivePath(), bytes))
        return;
    auto templates = zelmora::MailTemplates::load(memberFile, ZelmoraLocalData::mailTemplateArchivePath());
    (void)zelmora::MailTemplates::add(templates, "fuzzed");
    // Whatever load made of the bytes, the list must take one more template and put it in front,
    // so after the save front() has to be that text.
    fuzz::require(zelmora::MailTemplates::save(templates, memberFile), "the templates are saved");
    auto back = zelmora::MailTemplates::read(memberFile);
    fuzz::require(back && back->front() == "fuzzed", "the newest template reads back first");
}

void memberArchives(std::string_view bytes)
{
    // The same bytes stand in all four files before the first is read, so no reader here meets a
    // file left by an earlier run.
    for (const char* name :
        { zelmora::CupidDate::kFileName, zelmora::MeetArchive::kFileName, "splash.dat", "config.dat" }) {
        if (!store(ZelmoraLocalData::getCurrentUserStoreagePath(name), bytes))
            return;
    }
    (void)zelmora::CupidDate::read();
    if (auto splash = zelmora::SplashInfo::read()) {
        (void)zelmora::SplashInfo::isShowingAt(*splash, kit::Date(1709164800));
        (void)zelmora::SplashInfo::imageUrls(*splash);
        (void)zelmora::SplashInfo::animationDuration(*splash);
    }
    auto meet = zelmora::MeetArchive::read();
    if (meet.dataSource) {
        fuzz::require(zelmora::MeetArchive::writeCards(*meet.dataSource), "the meet cards are saved");
        fuzz::require(zelmora::MeetArchive::read().dataSource == meet.dataSource, "the meet cards read back");
    }
    (void)zelmora::PushSettings::fromConfig(zelmora::UserConfigArchive::load());
    // merge meets a file that still holds the bytes, so an unreadable config must not stop a
    // setting from being saved.
    fuzz::require(!zelmora::UserConfigArchive::merge({ { "push_on", "0" } }).isError(), "a setting is saved");
    fuzz::require(zelmora::UserConfigArchive::load().value("push_on", "") == "0", "the saved setting reads back");
}

void loginOptions(std::string_view bytes)
{
    if (store(ZelmoraLocalData::loginArchivePath(), bytes))
        (void)zelmora::LoginOptions::read();
}

void greetingHistories(std::string_view bytes)
{
    const std::vector<std::string> members { "1000002", "1000003" };
    const std::string me = "1000001";
    for (const char* name : { "mailsGroupSent.dat", "faceGroupSend.dat" }) {
        if (!store(ZelmoraLocalData::getCurrentUserStoreagePath(name), bytes))
            return;
    }
    (void)ZelmoraLocalData::starFacefilterUsers(members, me);
    (void)ZelmoraLocalData::filterUsers(members, me);
    // Both filters have met the raw bytes by now. Saving the two members for the same sender must
    // leave neither on offer, whether or not the old history was readable.
    ZelmoraLocalData::saveSentUsers(members, me);
    fuzz::require(ZelmoraLocalData::filterUsers(members, me).empty(), "members greeted today are not offered again");
}

void keptBuyCentre(std::string_view bytes)
{
    auto file = ZelmoraLocalData::getCurrentUserStoreagePath("purchase__en_1.plist");
    if (!store(file, bytes))
        return;
    // An archive can hold another kind of document, so only an array goes on to the list reader.
    if (auto groups = kit::Archive::read(file); groups && groups->is_array())
        (void)zelmora::PurchaseInfo::listFromArray(*groups);
}

// Gives the identifiers in queue order, which the caller compares, and passes each receipt through
// verify on the way; the outcome does not change the list.
std::vector<std::string> unfinishedPurchases()
{
    std::vector<std::string> identifiers;
    for (const auto& transaction : kit::services::PaymentQueue::defaultQueue().transactions()) {
        identifiers.push_back(transaction->transactionIdentifier());
        (void)kit::services::StoreReceipt::verify(transaction->transactionReceipt(),
            kit::services::PaymentQueue::signingKey());
    }
    return identifiers;
}

void paymentQueue(std::string_view bytes)
{
    using kit::services::PaymentQueue;
    std::filesystem::create_directories(PaymentQueue::storePath().parent_path());
    if (!store(PaymentQueue::storePath(), bytes))
        return;
    // A queue from an earlier run would still hold its own purchases; dropping it makes the next
    // defaultQueue() start from the stored bytes.
    PaymentQueue::resetDefault();
    auto before = unfinishedPurchases();
    (void)PaymentQueue::defaultQueue().addPayment({ "zm.stamp.5", 1 }); // Saves the queue.
    // The list in before was taken ahead of the new payment, so if the file gave A and B, the
    // reset queue must give A and B again, in that order and without the new one.
    PaymentQueue::resetDefault();
    fuzz::require(unfinishedPurchases() == before, "unfinished purchases outlive a restart");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)fuzz::storageRoot();
    auto bytes = fuzz::bytesOf(data, size);
    mailTemplates(bytes);
    memberArchives(bytes);
    loginOptions(bytes);
    greetingHistories(bytes);
    keptBuyCentre(bytes);
    paymentQueue(bytes);
    return 0;
}
