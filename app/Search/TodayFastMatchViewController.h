#pragma once

// Today's quick matches: a list of members the service matched for the member today, asked once a
// day per member. The whole reply is kept in the member's caches folder; a later opening on the same
// day shows it without asking again.

#include "Search/SearchViewController.h"

#include <filesystem>
#include <memory>

namespace zelmora {

class TodayFastMatchViewController final : public SearchViewController {
public:
    static constexpr const char* kCacheFile = "square_match_today.dat";

    static std::shared_ptr<TodayFastMatchViewController> create();
    TodayFastMatchViewController();

    void viewDidLoad() override;
    void doSearch() override;
    void searchUsersReturn(const kit::Value& value) override;

    // "<caches>/<uid>/square_match_today.dat", its folder made when missing.
    static std::filesystem::path cacheFile();
    // No cache yet, or one written on another day.
    static bool isNeedFreshList();
};

} // namespace zelmora
