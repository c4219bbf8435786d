#pragma once

// The province and country list ("CharmCountryListViewController") that the charm ranking presents
// to choose the region of its ranking; its screen class implements CountryList beside being a view
// controller, and the ranking screen implements CountryListContainer to hear the choice.

#include <memory>
#include <string>

namespace zelmora {

class CountryListContainer {
public:
    virtual ~CountryListContainer() = default;
    // The province code ("99" for abroad) and the name the list showed.
    virtual void setCountryWithKey(const std::string& key, const std::string& value) = 0;
};

class CountryList {
public:
    virtual ~CountryList() = default;
    // Not retained.
    virtual void setContainer(std::weak_ptr<CountryListContainer> container) = 0;
};

} // namespace zelmora
