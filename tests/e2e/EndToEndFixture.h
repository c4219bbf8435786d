#pragma once

// A folder of the test's own under the system's temporary folder, the stand-in service running in
// it, and storage roots for the client's launches.

#include "tests/e2e/ConsoleSession.h"
#include "tests/e2e/LocalService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// Generous: the suite runs beside every other test on a loaded machine, under the sanitizers.
constexpr std::chrono::seconds kLaunchTimeout(60);
constexpr std::chrono::seconds kReplyTimeout(30);
// What the console shows of the welcome page: the featured-members page's logo in its bar.
constexpr const char* kWelcomePageMark = "image=\"logo_top.png\"";

class EndToEndFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<ConsoleSession> launch(std::vector<std::string> extra = {});
    std::filesystem::path root() const { return m_folder / "client"; }
    // The bundle images the client had to stand a placeholder in for, in the order it asked for them.
    std::vector<std::string> missingBundleImages() const;

    std::filesystem::path m_folder;
    std::unique_ptr<LocalService> m_service;
};

} // namespace e2e
