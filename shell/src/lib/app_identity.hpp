#pragma once

// The application's compiled-in identity and window.

#include <string_view>

namespace korvi::app_identity {

inline constexpr std::string_view kProductName = "Korvi";
inline constexpr std::string_view kExecutable = "korvi";
inline constexpr std::string_view kIdentifier = "com.korvi.intelligence";
inline constexpr std::string_view kDeepLinkScheme = "korvi";
/// The custom scheme our own files are served on; pages of this origin may call commands.
inline constexpr std::string_view kAssetScheme = "korvi-app";
inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kTrayId = "korvi-tray";
inline constexpr std::string_view kDeepLinkEvent = "deep-link://new-url";

inline constexpr int kWindowWidth = 1400;
inline constexpr int kWindowHeight = 700;
inline constexpr int kWindowMinWidth = 900;
inline constexpr int kWindowMinHeight = 600;

}  // namespace korvi::app_identity
