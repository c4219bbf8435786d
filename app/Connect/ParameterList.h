#pragma once

// Extra parameters that a caller hangs behind a request's own, kept as names and values in order
// until the request is written. A name may come more than once (the service reads some parameters
// twice), and both the name and the value go in escaped as one parameter each, so a value taken from
// a reply ("p&self_pay=1") stays one value and can add no parameter of its own. Plain words keep
// their bytes: { {"self_pay", "1"}, {"posid", "p9"} } writes "&self_pay=1&posid=p9".

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace zelmora {

class ParameterList {
public:
    using Parameter = std::pair<std::string, std::string>;

    ParameterList() = default;
    ParameterList(std::initializer_list<Parameter> parameters)
        : m_parameters(parameters)
    {
    }

    ParameterList& add(std::string name, std::string value);
    // The other list's parameters behind this one's.
    ParameterList& append(const ParameterList& other);

    bool empty() const { return m_parameters.empty(); }
    const std::vector<Parameter>& parameters() const { return m_parameters; }

    // "&name=value" for each parameter in order, escaped; the empty text for an empty list.
    std::string text() const;

    bool operator==(const ParameterList&) const = default;

private:
    std::vector<Parameter> m_parameters;
};

} // namespace zelmora
