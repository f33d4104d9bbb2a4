/*
 * Translates screen-socket input events and address-bar text into what the browser receives.
 * input_command switches on the event's "type" and hands off to mouse, wheel or key, or builds a
 * paste itself. Each builder checks its fields and returns either a DevTools method with its
 * params or a message for the viewer. Pointer events share point() for the screen bounds and
 * modifiers_of() for the modifier mask. web_address, separately, turns typed text into an http or
 * https address or refuses it.
 */
#include "computers/input.hpp"

#include <algorithm>
#include <cctype>

namespace korvi::service::computers {
namespace {

using Json = nlohmann::json;

constexpr int kModifierBits = 1 | 2 | 4 | 8;  // Alt, Ctrl, Meta, Shift, as DevTools numbers them

// Keeps only the four low modifier bits, so a value of 18 becomes 2; an absent field counts as 0.
int modifiers_of(const Json& input) {
  const auto value = input.value("modifiers", 0);
  return value & kModifierBits;
}

bool number(const Json& input, const char* name) {
  auto it = input.find(name);
  return it != input.end() && it->is_number();
}

// Bounds are inclusive: x = 1280 and y = 800 pass, but 1280.5 does not. The returned object
// becomes the start of the event's params.
Result<Json> point(const Json& input) {
  if (!number(input, "x") || !number(input, "y")) return fail("A pointer event needs x and y.");
  const double x = input["x"].get<double>();
  const double y = input["y"].get<double>();
  if (x < 0 || y < 0 || x > kScreenWidth || y > kScreenHeight) {
    return fail("That point is outside the screen.");
  }
  return Json{{"x", x}, {"y", y}};
}

Result<Command> mouse(const Json& input) {
  auto at = point(input);
  if (!at) return at.error();
  const auto action = input.value("action", std::string());
  Json params = *at;
  params["modifiers"] = modifiers_of(input);
  // Move is handled first because it takes no button or click count; after it, anything but down
  // or up is refused.
  if (action == "move") {
    params["type"] = "mouseMoved";
    params["button"] = "none";
    return Command{"Input.dispatchMouseEvent", std::move(params)};
  }
  if (action != "down" && action != "up") return fail("A mouse event is down, up or move.");
  const auto button = input.value("button", std::string("left"));
  if (button != "left" && button != "middle" && button != "right") {
    return fail("A mouse button is left, middle or right.");
  }
  const auto clicks = input.value("clicks", 1);
  params["type"] = action == "down" ? "mousePressed" : "mouseReleased";
  params["button"] = button;
  // Click counts outside 1 to 3 are pulled in: 0 becomes 1 and 5 becomes 3.
  params["clickCount"] = std::clamp(clicks, 1, 3);
  return Command{"Input.dispatchMouseEvent", std::move(params)};
}

Result<Command> wheel(const Json& input) {
  auto at = point(input);
  if (!at) return at.error();
  if (!number(input, "dx") || !number(input, "dy")) return fail("A wheel event needs dx and dy.");
  Json params = *at;
  params["type"] = "mouseWheel";
  params["deltaX"] = input["dx"].get<double>();
  params["deltaY"] = input["dy"].get<double>();
  params["modifiers"] = modifiers_of(input);
  return Command{"Input.dispatchMouseEvent", std::move(params)};
}

Result<Command> key(const Json& input) {
  const auto action = input.value("action", std::string());
  if (action != "down" && action != "up") return fail("A key event is down or up.");
  auto text_of = [&](const char* name) {
    auto it = input.find(name);
    return it != input.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  // Only a down event carries text, and text over 16 bytes is refused; an up event's text is never
  // read.
  const auto text = action == "down" ? text_of("text") : std::string();
  if (text.size() > 16) return fail("A key types at most one character.");
  Json params = {{"key", text_of("key")},
                 {"code", text_of("code")},
                 {"windowsVirtualKeyCode", input.value("key_code", 0)},
                 {"modifiers", modifiers_of(input)}};
  if (action == "up") {
    params["type"] = "keyUp";
  } else if (text.empty()) {
    params["type"] = "rawKeyDown";
  } else {
    params["type"] = "keyDown";
    params["text"] = text;
  }
  return Command{"Input.dispatchKeyEvent", std::move(params)};
}

}  // namespace

Result<Command> input_command(const Json& input) {
  if (!input.is_object()) return fail("An input event is an object.");
  const auto type = input.value("type", std::string());
  if (type == "mouse") return mouse(input);
  if (type == "wheel") return wheel(input);
  if (type == "key") return key(input);
  if (type == "text") {
    auto it = input.find("text");
    if (it == input.end() || !it->is_string()) return fail("A paste needs its text.");
    // The size is counted in bytes, against 256 × 1024 = 262144.
    if (it->get_ref<const std::string&>().size() > kPasteLimit) {
      return fail("A paste holds at most 256 KB of text.");
    }
    return Command{"Input.insertText", {{"text", *it}}};
  }
  return fail("Unknown input type.");
}

Result<std::string> web_address(std::string_view typed) {
  // Whitespace is trimmed from both ends before any check, so "  example.com " is judged as
  // "example.com".
  while (!typed.empty() && std::isspace(static_cast<unsigned char>(typed.front())) != 0) {
    typed.remove_prefix(1);
  }
  while (!typed.empty() && std::isspace(static_cast<unsigned char>(typed.back())) != 0) {
    typed.remove_suffix(1);
  }
  if (typed.empty()) return fail("Type an address to open.");
  if (typed.size() > 8192) return fail("That address is too long.");
  for (const char c : typed) {
    // Bytes below 0x20 and DEL refuse the whole address; bytes of 0x80 and above pass.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return fail("That address isn't valid.");
  }
  if (typed == "about:blank") return std::string(typed);
  std::string lower(typed.substr(0, std::min<std::size_t>(typed.size(), 16)));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.starts_with("http://") || lower.starts_with("https://")) return std::string(typed);
  // Anything else naming a scheme (javascript:, file:, data:, chrome:) stays closed; a bare
  // host such as "example.com/page" or "localhost:8080" is taken as a web address.
  const auto colon = typed.find(':');
  const auto slash = typed.find('/');
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
    const auto after = typed.substr(colon + 1);
    const bool port = !after.empty() && std::isdigit(static_cast<unsigned char>(after[0])) != 0;
    if (!port) return fail("Only web addresses (http or https) can be opened.");
  }
  return "https://" + std::string(typed);
}

}  // namespace korvi::service::computers
