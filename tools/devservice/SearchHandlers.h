#pragma once

// Member searches on the second API host.
//
// `/geo/geoSearchMain.php` (and `/geo/geoSearchMainNew.php`, the combined search, which answers
// with `retcode` instead of `code`) reads the client's JSON texts: `condition` (sex, age, height
// and province; 0 or absent means any), `status` (`t` 99 orders by distance from `loc`) and `user`
// (the searcher, left out of the results), and answers page `p` of ten members as `num` and `node`.
// `/geo/geoSearchDefaultCondition.php` lists, for the member of the login `token`, page `p` of ten
// other members nearest first from `loc` (`{"lng":..,"lat":..}`), as `num` and a `node` keyed by
// uid; a missing or unreadable `loc` is refused with `code` -1.
// `/geo/impressionSearch.php` with `fun=keywordsearch` lists, ten a page, the members whose
// nickname or note holds `keyword` (any case), as `data` with the keyword back in
// `return_keyword`.
// With `fun=keywordlenovo` it suggests up to ten keywords holding the text typed so far (any case):
// hot keywords, favourite topics and nicknames, as `data`.
// `/geo/impressionSearchNew.php` with `fun=listkeyword` lists the hot keywords of the search tab as
// `data` (`rid`, `name`, `pic`, `jump`; the jump ones 29, 30 and 31 stand for search types).

#include "tools/devservice/Database.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

class SearchHandlers {
public:
    static constexpr int PAGE_SIZE = 10;
    static constexpr int BAD_REQUEST = -1;
    static constexpr size_t SUGGESTION_COUNT = 10;

    SearchHandlers(ServiceContext& context, Database& database)
        : m_context(context)
        , m_database(database)
    {
    }

    void install(HostServer& geo);

    // The demo distance in kilometres of a member without a stored place, the same on every page.
    static double demoDistance(std::int64_t uid);
    // The file names of the hot keywords' pictures, in the "keyword" folder.
    static std::vector<std::string> keywordPictureNames();

private:
    struct Filter;
    struct Found {
        Member member;
        double distance = 0;
    };

    void conditionSearch(Exchange& exchange, const char* resultKey);
    void nearbySearch(Exchange& exchange);
    void impressionSearch(Exchange& exchange);
    void keywordSuggestions(Exchange& exchange);
    void hotKeywords(Exchange& exchange);
    std::vector<Found> membersMatching(const Filter& filter);
    std::vector<std::int64_t> allMemberIds();
    std::optional<std::pair<double, double>> storedPlace(std::int64_t uid);
    kit::Value conditionNode(const Found& found) const;
    kit::Value keywordNode(const Member& member) const;

    ServiceContext& m_context;
    Database& m_database;
};

} // namespace devservice
