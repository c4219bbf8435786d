#pragma once

// Reports about members on the main API host:
//
//   /app.php action=report   fun=add, a multipart form: uid and token of the reporter, phone_num,
//                            reason (1 to REASONS), report_uid (the member's uid + 1000000),
//                            read=1, content (a statement of at least 20 characters) and the
//                            optional details the form offers (qq, email, mobile, ...).
//                            retcode 1 when every field checks out, else 0 with the reason in msg.
//
// Reports are kept in memory for the run only, newest last.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

class ReportHandlers {
public:
    static constexpr std::int64_t MEMBER_NUMBER_OFFSET = 1000000;
    static constexpr std::int64_t REASONS = 8;
    static constexpr size_t STATEMENT_MINIMUM = 20;

    explicit ReportHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);
    const std::vector<kit::Value>& reports() const { return m_reports; }

private:
    void report(Exchange& exchange);
    // The first field that does not check out, or nothing.
    std::optional<std::string> refusal(const Exchange& exchange) const;

    ServiceContext& m_context;
    std::vector<kit::Value> m_reports;
};

} // namespace devservice
