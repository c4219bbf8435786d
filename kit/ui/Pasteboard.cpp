/*
 * Keeps one map from names to pasteboards for the process and, in each pasteboard, a map from
 * types to bytes. Lookups hand out shared pointers, so a pasteboard taken out of the map lives on
 * for its holders, while asking for its name with `create` makes a new, empty one. Both setters
 * clear the items first, so a pasteboard holds at most one type at a time.
 */
#include "kit/ui/Pasteboard.h"

namespace kit::ui {

namespace {

std::map<std::string, std::shared_ptr<Pasteboard>>& named()
{
    static std::map<std::string, std::shared_ptr<Pasteboard>> pasteboards;
    return pasteboards;
}

const std::string generalName = "general";

} // namespace

std::shared_ptr<Pasteboard> Pasteboard::generalPasteboard()
{
    // Made on first use, and anew after reset() or a removal by name.
    return pasteboardWithName(generalName, true);
}

std::shared_ptr<Pasteboard> Pasteboard::pasteboardWithName(const std::string& name, bool create)
{
    auto found = named().find(name);
    if (found != named().end())
        return found->second;
    if (!create)
        return nullptr;
    auto pasteboard = std::make_shared<Pasteboard>(name);
    named()[name] = pasteboard;
    return pasteboard;
}

void Pasteboard::removePasteboardWithName(const std::string& name)
{
    named().erase(name);
}

void Pasteboard::reset()
{
    named().clear();
}

std::string Pasteboard::string() const
{
    // No text and empty text both give an empty string; dataForPasteboardType() tells them apart.
    auto data = dataForPasteboardType(PasteboardTypeText);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

void Pasteboard::setString(const std::string& text)
{
    m_items.clear();
    m_items[PasteboardTypeText] = std::vector<std::uint8_t>(text.begin(), text.end());
}

void Pasteboard::setData(std::vector<std::uint8_t> data, const std::string& pasteboardType)
{
    m_items.clear();
    m_items[pasteboardType] = std::move(data);
}

std::optional<std::vector<std::uint8_t>> Pasteboard::dataForPasteboardType(const std::string& pasteboardType) const
{
    auto found = m_items.find(pasteboardType);
    if (found == m_items.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::string> Pasteboard::pasteboardTypes() const
{
    std::vector<std::string> types;
    for (auto& [type, data] : m_items)
        types.push_back(type);
    return types;
}

} // namespace kit::ui
