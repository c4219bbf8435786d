#pragma once

// The administrator-mail reader as other features reach it: made through the registry as
// "MailAdminViewController", then told which mail to show before it is pushed.

#include <string>

namespace zelmora {

class MailAdminReader {
public:
    virtual ~MailAdminReader() = default;
    virtual void showMailInfo(const std::string& mailId) = 0;
};

} // namespace zelmora
