#pragma once

// Who made the machine and which version this is, as the footer, its menu and the update prompts
// name them.
namespace product
{
inline constexpr const char* version = "1.0.0";
inline constexpr const char* makerSite = "https://quaverline.com";
inline constexpr const char* makerSiteName = "quaverline.com";
} // namespace product
