#pragma once

// The jump codes by which pushes, web pages, ads and the welcome page ask the frame for a screen
// (App/JumpTable.cpp maps every code). Named here are those that code outside the table decides on.

#include <cstdint>

namespace zelmora::JumpCode {

constexpr uint32_t SearchTab = 2;    // The search tab, the only tab open to visitors.
constexpr uint32_t WelcomePage = 10; // The welcome page, also open to visitors.
constexpr uint32_t WebPage = 11;     // A page of the service's own hosts, by its address.

} // namespace zelmora::JumpCode
