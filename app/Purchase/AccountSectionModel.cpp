/*
 * Turns the reply's nested arrays into sections with their rows, keeping the order and passing
 * over malformed entries instead of rejecting the reply.
 */
#include "Purchase/AccountSectionModel.h"

#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Value.h"

namespace zelmora {

std::vector<AccountSectionModel> AccountSectionModel::listFromArray(const kit::Value& sections)
{
    std::vector<AccountSectionModel> list;
    if (!sections.is_array())
        return list;
    for (const auto& entry : sections) {
        if (!entry.is_object())
            continue;
        AccountSectionModel section;
        section.name = getStringValueForKey(entry, "section_name", "");
        for (const auto& row : getArrayValueForKey(entry, "section_list", kit::Value::array())) {
            if (row.is_object())
                section.list.push_back(AccountRowModel::fromDictionary(row));
        }
        // A section left without rows is still added, so its header shows with nothing under it.
        list.push_back(std::move(section));
    }
    return list;
}

} // namespace zelmora
