#pragma once

// HTTP header fields in the order they were set or received. Names compare without regard to case.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields);

    // Replaces every field of that name, keeping the place of the first one.
    void set(std::string_view name, std::string value);
    void add(std::string name, std::string value);
    void reserve(std::size_t fields) { m_fields.reserve(fields); }
    void remove(std::string_view name);

    // Repeated fields come joined with ", ", as the platform reports them.
    std::optional<std::string> value(std::string_view name) const;
    std::vector<std::string> values(std::string_view name) const;
    bool contains(std::string_view name) const;

    const std::vector<Field>& fields() const { return m_fields; }
    bool empty() const { return m_fields.empty(); }
    bool operator==(const HttpHeaders& other) const = default;

    // Inline for its first test: a reply's fields are looked through by name several times, and
    // most names differ in length from the one looked for.
    static bool namesEqual(std::string_view a, std::string_view b) { return a.size() == b.size() && sameLetters(a, b); }

private:
    // Of two names of the same length.
    static bool sameLetters(std::string_view a, std::string_view b);

    std::vector<Field> m_fields;
};

} // namespace kit
