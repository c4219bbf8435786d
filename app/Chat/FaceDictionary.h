#pragma once

// The emoticon table: an emoticon's code as it travels in message text, a name between square
// brackets ("[smile]"), mapped to the name of its bundle image. Read from the bundle's "emoticon"
// "plist" resource; the bubbles draw the codes it knows as pictures, the emoticon keyboard lists
// its images and writes its codes.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zelmora {

using FaceDictionary = std::map<std::string, std::string, std::less<>>;

// The bundle's table; empty (and a warning logged) when the resource is missing or unreadable.
// Entries whose value is no text are left out.
std::shared_ptr<const FaceDictionary> loadFaceDictionary();

} // namespace zelmora
