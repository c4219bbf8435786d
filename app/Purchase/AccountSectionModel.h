#pragma once

// A titled section of the account centre and its rows, as the service lays them out.

#include "Purchase/AccountRowModel.h"

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class AccountSectionModel {
public:
    // The sections of a reply's "msg_list", in order; entries that are not dictionaries are skipped.
    static std::vector<AccountSectionModel> listFromArray(const kit::Value& sections);

    std::string name;
    std::vector<std::shared_ptr<AccountRowModel>> list;
};

} // namespace zelmora
