#pragma once

#include <string>
#include <string_view>

namespace korvi::platform::gtk {

/// The script injected at document start into the top frame of our own pages. It defines
/// `window.__KORVI__` (invoke, listen, platform) over the message channel `korvi`; every
/// call carries `token`, which frames without the script cannot know.
std::string bridge_script(std::string_view token, std::string_view platform);

/// The script that delivers one event to the page's listeners.
std::string event_script(std::string_view event, std::string_view payload_json);

}  // namespace korvi::platform::gtk
