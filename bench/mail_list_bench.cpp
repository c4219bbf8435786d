// A mail box whose page reply holds 12,000 mails (3.4 MB, within the JSON cap), as a hostile or
// broken service may send for a page of 15: the time until the list shows them, and how the main
// thread was held meanwhile (the longest task, and the tasks over 2 ms added up).
//
//   build-release/bench/mail_list_bench

#include "Common/ShareData.h"
#include "Mail/MailListViewController.h"
#include "Mail/MailRequests.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"
#include "bench/support/Comparison.h"
#include "bench/support/MainThreadProbe.h"

#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/FakeTransport.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The scripted count reply, the page's rows and the wait for the table all use this one number, so
// they stay in step when it changes.
constexpr int kMails = 12000;

std::string pageReply()
{
    std::string rows;
    for (int i = 0; i < kMails; ++i) {
        // The comma goes before each row but the first, so the array stays valid JSON. Row 2, for
        // example, begins with a comma and carries msg_id "m2", from_uid 100002 and nickname
        // "nick2".
        rows += (i ? "," : "") + std::string("{\"msg_id\":\"m") + std::to_string(i)
            + "\",\"msg_type\":0,\"from_uid\":" + std::to_string(100000 + i)
            + ",\"to_uid\":4242,\"subject\":\"Hello there, how are you doing today?\","
              "\"user_info_detail\":\"28, Beijing, 170cm, college\",\"to_status\":0,\"send_time\":1767225000,"
              "\"ext2\":\"A short summary of the mail that was sent to you\",\"user_info_nickname\":\"nick"
            + std::to_string(i) + "\",\"read_free\":1,\"rude_type\":0}";
    }
    return "{\"retcode\":1,\"msg_list\":[" + rows + "]}";
}

// One run's times. All zeros marks a run whose list never filled, and main tells a failed run by a
// settle time of 0.
struct Figures {
    double settleMilliseconds = 0;
    double longestTaskMilliseconds = 0;
    double heldMilliseconds = 0;
};

// Scripts both replies before the controller exists, then times from just before it becomes the
// window's root until its table holds the rows.
Figures openTheInbox(const std::string& page)
{
    kit::testing::FakeTransport fake;
    fake.respond("GET", "/msg/listcount.php", "{\"retcode\":1,\"count\":" + std::to_string(kMails) + "}");
    fake.respond("GET", "/msg/list.php", page);
    auto window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto inbox = zelmora::MailListViewController::initMailBoxType(zelmora::MailRequests::BOX_INBOX);
    Figures figures;
    const auto started = Clock::now();
    {
        // The probe lives only in this block, so it is gone before the list is taken off the
        // window below.
        bench::MainThreadProbe probe;
        window->setRootViewController(inbox);
        // The comparison is strict: 12,000 rows do not end the wait, 12,001 do.
        auto shown = [&inbox] { return inbox->tableView()->numberOfRowsInSection(0) > kMails; };
        if (!kit::RunLoop::main().runUntil(shown, 300))
            return {};
        // Read before the extra turn of the loop below, which would otherwise add its 0.05 to the
        // figure.
        figures.settleMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        // The condition never holds, so the loop runs for its whole limit.
        kit::RunLoop::main().runUntil([] { return false; }, 0.05); // The probe's last posts.
        figures.longestTaskMilliseconds = probe.longestMilliseconds();
        figures.heldMilliseconds = probe.heldMilliseconds();
    }
    window->setRootViewController(nullptr);
    return figures;
}

} // namespace

int main()
{
    // The process id keeps two benches running at once out of each other's storage.
    const auto root = std::filesystem::temp_directory_path() / ("mail-list-bench-" + std::to_string(::getpid()));
    kit::Paths::setRoot(root);
    auto member = std::make_shared<zelmora::UserInfo>();
    // The same uid as to_uid in each row of the page, so the mails are addressed to this member.
    member->uid = 4242;
    zelmora::ShareData::sharedInstance().setCurUserInfo(member);
    zelmora::ShareData::sharedInstance().deviceInfo()->token = "t1";
    // Built once, outside the timed part, and shared by the five runs.
    const std::string page = pageReply();
    std::vector<Figures> runs;
    for (int run = 0; run < 5; ++run)
        runs.push_back(openTheInbox(page));
    std::filesystem::remove_all(root);
    // Takes the field to read as a member pointer, so each figure gets its own median: of five
    // sorted values, the one at index 2. The three printed medians may therefore come from
    // different runs.
    auto median = [&runs](double Figures::*figure) {
        std::vector<double> values;
        for (const auto& run : runs)
            values.push_back(run.*figure);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("a page of %d mails, %zu bytes\n", kMails, page.size());
    bench::printFigure("mail list of 12,000 rows, until shown (median of 5)", median(&Figures::settleMilliseconds),
        "ms", "-");
    bench::printFigure("mail list of 12,000 rows, longest main-thread task (median of 5)",
        median(&Figures::longestTaskMilliseconds), "ms", "-");
    bench::printFigure("mail list of 12,000 rows, main thread held in tasks over 2 ms (median of 5)",
        median(&Figures::heldMilliseconds), "ms", "-");
    // One run that timed out is enough for exit code 1, though the figures are still printed, with
    // that run's zeros among the values.
    return std::all_of(runs.begin(), runs.end(), [](const Figures& run) { return run.settleMilliseconds > 0; }) ? 0 : 1;
}
