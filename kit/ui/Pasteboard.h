#pragma once

// Pasteboards: the general one and named ones that programs share. They live in memory for the
// process; a named pasteboard asked for without `create` exists only once someone created it.

#include "kit/foundation/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

inline const std::string PasteboardTypeText = "public.utf8-plain-text";

class Pasteboard : public Object {
public:
    static std::shared_ptr<Pasteboard> generalPasteboard();
    static std::shared_ptr<Pasteboard> pasteboardWithName(const std::string& name, bool create);
    static void removePasteboardWithName(const std::string& name);
    static void reset();

    explicit Pasteboard(std::string name) : m_name(std::move(name)) { }

    const std::string& name() const { return m_name; }
    bool isPersistent() const { return m_persistent; }
    void setPersistent(bool persistent) { m_persistent = persistent; }

    std::string string() const;
    void setString(const std::string& text);
    void setData(std::vector<std::uint8_t> data, const std::string& pasteboardType);
    std::optional<std::vector<std::uint8_t>> dataForPasteboardType(const std::string& pasteboardType) const;
    std::vector<std::string> pasteboardTypes() const;

private:
    std::string m_name;
    std::map<std::string, std::vector<std::uint8_t>> m_items;
    bool m_persistent = false;
};

} // namespace kit::ui
