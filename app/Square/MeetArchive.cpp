/*
 * Turns the member's archive file into a MeetArchive and back, with the three writers sharing one
 * helper that logs a failed write and returns false.
 */
#include "Square/MeetArchive.h"

#include "Common/ZelmoraLocalData.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

constexpr const char* kDataSourceKey = "dataSource";
constexpr const char* kMeetArchiveDateKey = "Date";

bool write(const kit::Value& root)
{
    auto written = kit::Archive::write(ZelmoraLocalData::getCurrentUserStoreagePath(MeetArchive::kFileName), root);
    if (written.isError())
        kit::log::warning("meet archive: " + written.error().message);
    return !written.isError();
}

} // namespace

MeetArchive MeetArchive::read()
{
    MeetArchive archive;
    auto root = kit::Archive::read(ZelmoraLocalData::getCurrentUserStoreagePath(kFileName));
    if (!root || !root->is_object())
        return archive;
    // Cards win over a date when the root holds both; a card entry that is not an array falls
    // through to the date.
    if (auto cards = root->find(kDataSourceKey); cards != root->end() && cards->is_array()) {
        // Set before the loop, so that an empty array reads as a list of no cards and not as a
        // missing list.
        archive.dataSource.emplace();
        for (const auto& card : *cards)
            archive.dataSource->push_back(MeetCard::fromArchive(card));
    } else if (auto date = root->find(kMeetArchiveDateKey); date != root->end() && date->is_number()) {
        archive.date = kit::Date(date->get<double>());
    }
    return archive;
}

bool MeetArchive::writeCards(const std::vector<MeetCard>& cards)
{
    kit::Value list = kit::Value::array();
    for (const auto& card : cards)
        list.push_back(card.archived());
    return write({ { kDataSourceKey, list } });
}

bool MeetArchive::writeDate(kit::Date date)
{
    return write({ { kMeetArchiveDateKey, date.timeIntervalSince1970() } });
}

bool MeetArchive::writeEmpty()
{
    // Read back, an empty object leaves both fields unset.
    return write(kit::Value::object());
}

} // namespace zelmora
