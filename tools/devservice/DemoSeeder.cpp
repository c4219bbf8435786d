/*
 * Fills a data folder with demo members, their pictures and the demo account. seed() runs the
 * steps in a fixed order: folders first, then generated members if there are none at all, then the
 * demo account, then the remaining pictures. Members pass from generatedMember() through
 * writeAvatar() into the member store, while pictures come from DemoImages and go to disk through
 * writeBytes(). A picture file that exists is left alone, so a later run costs little. The first
 * error ends the run and goes back to the caller.
 */
#include "tools/devservice/DemoSeeder.h"

#include "tools/devservice/DemoImages.h"
#include "tools/devservice/EmoticonPackFiles.h"
#include "tools/devservice/Digests.h"
#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/OpenIdentityHandlers.h"
#include "tools/devservice/SearchHandlers.h"
#include "tools/devservice/ZipWriter.h"

#include <array>
#include <ctime>
#include <fstream>
#include <random>

namespace devservice {

namespace {

// generatedMember() takes one name from each list per pair of members, so each list must hold at
// least half of GENERATED_MEMBERS: 18 for 36.
constexpr std::array<const char*, 18> FEMALE_NAMES { "Lina", "Mei", "Sofia", "Yuki", "Anna", "Clara", "Hana", "Iris", "Jade",
    "Lea", "Mila", "Nora", "Olivia", "Rosa", "Sara", "Tess", "Vera", "Zoe" };
constexpr std::array<const char*, 18> MALE_NAMES { "Adam", "Ben", "Chen", "David", "Eric", "Felix", "Gao", "Hugo", "Ivan",
    "Jun", "Kai", "Leo", "Marco", "Noah", "Oscar", "Paul", "Ray", "Tom" };
// Province codes with city codes under them: a city code begins with its province's code.
constexpr std::array<std::pair<const char*, std::array<const char*, 3>>, 5> DEMO_PLACES { {
    { "11", { "1101", "1105", "1108" } },
    { "12", { "1201", "1203", "1204" } },
    { "13", { "1301", "1302", "1306" } },
    { "15", { "1501", "1504", "1505" } },
    { "44", { "4401", "4403", "4405" } },
} };
constexpr std::array<const char*, 6> NOTES { "I love hiking and quiet evenings with a good book.",
    "Coffee first, then everything else.", "Looking for someone to explore the city with.",
    "Cooking, music and long walks by the river.", "New in town and open to meeting people.",
    "Weekends are for travelling." };

// The year in the machine's local time zone; `now` is in seconds since 1970, and tm_year counts
// from 1900.
int currentYear(std::int64_t now)
{
    std::time_t seconds = static_cast<std::time_t>(now);
    std::tm local {};
    localtime_r(&seconds, &local);
    return local.tm_year + 1900;
}

// Returns a copy of one item, each equally likely. `items` must not be empty, as size() - 1 would
// wrap around.
template<typename Container>
auto pick(std::mt19937& random, const Container& items)
{
    return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random)];
}

// Both ends are included.
int between(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Builds member number `index`, women at even indexes and men at odd ones. All values draw on the
// one generator in turn, so adding, removing or moving a draw changes the values after it, for
// this member and the following ones.
Member generatedMember(std::mt19937& random, int index, std::int64_t now)
{
    Member member;
    bool female = index % 2 == 0;
    member.account = "member" + twoDigits(index + 1) + "@zelmora.local";
    // The zeros pad to eleven digits: index 0 gives 13900000001 and index 35 gives 13900000036.
    member.mobile = "1390000" + std::string(index + 1 < 10 ? "000" : "00") + std::to_string(index + 1);
    member.nickname = female ? FEMALE_NAMES[static_cast<size_t>(index / 2)] : MALE_NAMES[static_cast<size_t>(index / 2)];
    member.sex = female ? "f" : "m";
    member.birthYear = currentYear(now) - between(random, 21, 45);
    // Month and day as four digits, such as 0307. Days end at 28, so that each month has them.
    member.birthday = twoDigits(between(random, 1, 12)) + twoDigits(between(random, 1, 28));
    // The reference keeps the copy that pick() returns alive until the end of the function; the
    // city is then drawn from the same province.
    const auto& place = pick(random, DEMO_PLACES);
    member.province = place.first;
    member.city = pick(random, place.second);
    member.height = female ? between(random, 155, 175) : between(random, 165, 190);
    member.weight = female ? between(random, 45, 65) : between(random, 60, 85);
    member.degree = std::to_string(between(random, 1, 5) * 10);
    // One of the four equally likely draws gives 2, the other three give 1.
    member.marriage = std::to_string(between(random, 1, 4) == 4 ? 2 : 1);
    member.income = std::to_string(between(random, 1, 7) * 10);
    // Derived from the birthday, so it has to follow it.
    member.zodiac = MemberProfile::zodiacOf(member.birthday);
    member.house = std::to_string(between(random, 1, 4));
    member.note = pick(random, NOTES);
    // Between a minute and three days ago.
    member.lastLogin = now - between(random, 60, 72 * 3600);
    member.unreadMail = between(random, 0, 5);
    return member;
}

kit::Status writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One check covers it all: if the file didn't open or the write failed, the stream is already
    // in a failed state here.
    if (!file.flush())
        return kit::makeError("cannot write " + path.string());
    return kit::ok();
}

} // namespace

kit::Status DemoSeeder::seed()
{
    // Comes first because writeBytes() doesn't create folders. Existing folders are fine; a
    // failure throws instead of returning a Status.
    for (const char* folder : { "avatar", "splash", "empack", "keyword" })
        std::filesystem::create_directories(m_context.filesDirectory / folder);
    // Has to come before ensureDemoAccount(): once the demo account is inserted, the count is no
    // longer zero and no members would be generated.
    if (m_context.members.count() == 0)
        KIT_TRY(seedMembers());
    KIT_TRY(ensureDemoAccount());
    KIT_TRY(writeSplashImages());
    KIT_TRY(writeKeywordPictures());
    return EmoticonPackFiles(m_context).writePictures();
}

kit::Status DemoSeeder::seedMembers()
{
    std::mt19937 random(20240601); // Fixed: the same demo members in every new data folder.
    auto now = m_context.now();
    // The generated members share the demo password the folder was made with, so that two of them
    // can meet in a demo.
    auto passwordHash = hashSecret(sha1Hex(m_context.options.demoPassword));
    for (int index = 0; index < GENERATED_MEMBERS; ++index) {
        auto member = generatedMember(random, index, now);
        // Before the insert, because writeAvatar() also sets the file name that is stored with the
        // member.
        KIT_TRY(writeAvatar(member, index));
        auto inserted = m_context.members.insert(member, passwordHash);
        if (inserted.isError())
            return inserted.error();
    }
    return kit::ok();
}

kit::Status DemoSeeder::ensureDemoAccount()
{
    const auto& options = m_context.options;
    auto demo = m_context.members.findByAccount(options.demoAccount);
    if (!demo) {
        Member member;
        member.account = options.demoAccount;
        member.nickname = "Demo";
        member.birthday = "0815";
        member.zodiac = MemberProfile::zodiacOf(member.birthday);
        member.height = 175;
        member.note = "This is the demo account.";
        member.unreadMail = 3;
        // The generated members use the numbers 0 to 35, so the demo account's picture becomes
        // seed-36.jpg.
        KIT_TRY(writeAvatar(member, GENERATED_MEMBERS));
        member.mobile = "13800000000";
        auto inserted = m_context.members.insert(member, "");
        if (inserted.isError()) {
            member.mobile.clear(); // The number went to a demo account of an earlier run.
            inserted = m_context.members.insert(member, "");
        }
        if (inserted.isError())
            return inserted.error();
        demo = inserted.value();
    }
    // Runs for a found account as well as a new one, so the password is the one in the options
    // after each start. It is hashed in the same two steps as in seedMembers().
    if (!m_context.members.setPasswordHash(demo->uid, hashSecret(sha1Hex(options.demoPassword))))
        return kit::makeError("cannot set the demo account's password");
    for (const char* openplat : { "qq", "sinaweibo" }) {
        auto openid = OpenIdentityHandlers::demoOpenId(openplat);
        // An identity that already belongs to a member stays with that member, even if it isn't
        // the demo account.
        if (m_context.identities.boundMember(openplat, openid))
            continue;
        (void)m_context.identities.renewSecret(openplat, openid);
        (void)m_context.identities.bind(openplat, openid, demo->uid);
    }
    return kit::ok();
}

// Names the picture after `index` and draws it only if the file is missing; the name is set either
// way. `sex` must be filled in before, as it chooses the drawing.
kit::Status DemoSeeder::writeAvatar(Member& member, int index)
{
    member.avatarFile = "seed-" + std::to_string(index) + ".jpg";
    auto path = m_context.filesDirectory / "avatar" / member.avatarFile;
    if (std::filesystem::exists(path))
        return kit::ok();
    return writeBytes(path, DemoImages::encodeJpeg(DemoImages::avatar(index, member.sex == "f")));
}

kit::Status DemoSeeder::writeSplashImages()
{
    // Counts from 1, as the file names do: splash-1.jpg gets the pink top, splash-2.jpg the blue
    // one.
    for (int index = 1; index <= 2; ++index) {
        auto path = m_context.filesDirectory / "splash" / ("splash-" + std::to_string(index) + ".jpg");
        if (!std::filesystem::exists(path))
            KIT_TRY(writeBytes(path, DemoImages::encodeJpeg(DemoImages::splash(index))));
    }
    return kit::ok();
}

kit::Status DemoSeeder::writeKeywordPictures()
{
    auto names = SearchHandlers::keywordPictureNames();
    for (size_t index = 0; index < names.size(); ++index) {
        auto path = m_context.filesDirectory / "keyword" / names[index];
        // The position in the list chooses badge and mood, so reordering the names changes the
        // pictures of a new folder but not files already there. PNG keeps the corners around the
        // badge clear.
        if (!std::filesystem::exists(path))
            KIT_TRY(writeBytes(path, DemoImages::encodePng(DemoImages::keyword(int(index)))));
    }
    return kit::ok();
}

} // namespace devservice
