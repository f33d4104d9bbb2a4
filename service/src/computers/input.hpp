#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi::service::computers {

/// The remote screen's viewport; input coordinates are given in it.
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 800;
/// The most text one paste may carry.
inline constexpr std::size_t kPasteLimit = std::size_t{256} * 1024;

/// A DevTools command for a tab's session.
struct Command {
  std::string method;
  nlohmann::json params;
};

/// Turns one `input` event of the screen socket into the DevTools command that performs it, or
/// the error to show: unknown types, points outside the screen and oversized pastes are refused.
Result<Command> input_command(const nlohmann::json& input);

/// The address to open for what a person typed in the address bar: web addresses only, a bare
/// host gaining "https://"; script and local-file addresses are refused.
Result<std::string> web_address(std::string_view typed);

}  // namespace korvi::service::computers
