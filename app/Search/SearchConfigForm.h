#pragma once

// A form of the three-form search container: which search it runs and what it hands on.
//
//   form                 type   result
//   condition form       0      the condition text (the working set is stored on the way)
//   member-number form   8      the typed member number
//   nickname form        2      the nickname search text

#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class SearchsConfigViewController;

class SearchConfigForm {
public:
    static constexpr int kConditionType = 0;
    static constexpr int kNicknameType = 2;
    static constexpr int kMemberNumberType = 8;

    virtual ~SearchConfigForm() = default;
    virtual int getSearchType() const = 0;
    // Nothing when the form cannot hand on a search (it has told the member why).
    virtual std::optional<std::string> getSearchConditionsResult() = 0;
    // The container the form is a segment of; not retained.
    void setSearchsConfigViewController(std::weak_ptr<SearchsConfigViewController> container)
    {
        m_searchsConfigViewController = std::move(container);
    }
    std::shared_ptr<SearchsConfigViewController> searchsConfigViewController() const
    {
        return m_searchsConfigViewController.lock();
    }

private:
    std::weak_ptr<SearchsConfigViewController> m_searchsConfigViewController;
};

} // namespace zelmora
