/*
 * Gives a test its own folder with the service running in it, starts clients there on one shared
 * storage root, and at the end checks the client's error log for missing pictures. The folder
 * outlives a failed test, so its logs can be read.
 */
#include "tests/e2e/EndToEndFixture.h"

#include <algorithm>
#include <fstream>

#include <unistd.h>

namespace e2e {

void EndToEndFixture::SetUp()
{
    auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = std::filesystem::temp_directory_path()
        / ("zelmora-e2e-" + std::string(test->name()) + "-" + std::to_string(getpid()));
    // Process ids come round again, so a failed run's folder may still be here.
    std::filesystem::remove_all(m_folder);
    m_service = std::make_unique<LocalService>(m_folder / "service");
    // After a fatal failure here the test body is skipped, but TearDown still runs.
    ASSERT_TRUE(m_service->ready()) << m_service->diagnostics();
}

void EndToEndFixture::TearDown()
{
    // Every road shows only pictures the bundle ships: a grey checkerboard on a screen is a fault.
    auto missing = missingBundleImages();
    // Comes before the HasFailure() check below, so a missing picture also keeps the folder.
    EXPECT_TRUE(missing.empty()) << "no bundle image for: " << ::testing::PrintToString(missing);
    if (m_service)
        m_service->stop();
    if (!HasFailure())
        std::filesystem::remove_all(m_folder);
}

std::vector<std::string> EndToEndFixture::missingBundleImages() const
{
    constexpr std::string_view kWarning = "no bundle image named \"";
    std::vector<std::string> names;
    std::ifstream errors(ConsoleSession::errorsFileOf(root()));
    for (std::string line; std::getline(errors, line);) {
        auto at = line.find(kWarning);
        if (at == std::string::npos)
            continue;
        auto start = at + kWarning.size();
        // Takes the text up to the closing quote, or the rest of the line if there is none.
        auto name = line.substr(start, line.find('"', start) - start);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

std::unique_ptr<ConsoleSession> EndToEndFixture::launch(std::vector<std::string> extra)
{
    return std::make_unique<ConsoleSession>(*m_service, root(), std::move(extra));
}

} // namespace e2e
