#include "tests/e2e/EndToEndFixture.h"

#include <unistd.h>

namespace e2e {

void EndToEndFixture::SetUp()
{
    auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = std::filesystem::temp_directory_path()
        / ("zelmora-e2e-" + std::string(test->name()) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(m_folder);
    m_service = std::make_unique<LocalService>(m_folder / "service");
    ASSERT_TRUE(m_service->ready()) << m_service->diagnostics();
}

void EndToEndFixture::TearDown()
{
    if (m_service)
        m_service->stop();
    if (!HasFailure())
        std::filesystem::remove_all(m_folder);
}

std::unique_ptr<ConsoleSession> EndToEndFixture::launch(std::vector<std::string> extra)
{
    return std::make_unique<ConsoleSession>(*m_service, root(), std::move(extra));
}

} // namespace e2e
