/*
 * Builds the two page-side scripts from text templates. bridge_script fills the token and platform
 * placeholders of the embedded bridge with quoted JavaScript literals, and event_script builds a
 * call into the bridge's private delivery hook. Every caller-supplied value passes through
 * js_string, so it lands in the script as literal data rather than code. An event script first
 * checks for window.__KORVI__ and does nothing on a page where the bridge was not installed.
 */
#include "platform/gtk/bridge_script.hpp"

#include <nlohmann/json.hpp>

namespace korvi::platform::gtk {
namespace {

// Captures the channel before any page script runs, so a page cannot swap it out, and
// keeps the token in a closure the page cannot read.
constexpr std::string_view kBridge = R"JS((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.korvi;
  if (!channel || Object.prototype.hasOwnProperty.call(window, '__KORVI__')) return;
  const post = channel.postMessage.bind(channel);
  const token = __TOKEN__;
  const listeners = new Map();
  const asError = (reason) => {
    if (reason instanceof Error) return reason;
    return new Error(typeof reason === 'string' ? reason : String(reason));
  };
  const invoke = (cmd, args) => {
    if (typeof cmd !== 'string') return Promise.reject(new Error('A command name must be text'));
    let plain;
    try {
      plain = JSON.parse(JSON.stringify(args === undefined ? {} : args));
    } catch (error) {
      return Promise.reject(new Error('Command arguments must be JSON'));
    }
    return post({ token, cmd, args: plain }).then(
      (text) => JSON.parse(text),
      (reason) => { throw asError(reason); });
  };
  const listen = (event, callback) => {
    if (typeof event !== 'string' || typeof callback !== 'function') return () => {};
    let set = listeners.get(event);
    if (!set) { set = new Set(); listeners.set(event, set); }
    set.add(callback);
    return () => { set.delete(callback); };
  };
  const deliver = (event, payloadJson) => {
    const set = listeners.get(event);
    if (!set) return;
    const payload = JSON.parse(payloadJson);
    for (const callback of [...set]) {
      try { callback(payload); } catch (error) { console.error(error); }
    }
  };
  Object.defineProperty(window, '__KORVI__', {
    value: Object.freeze({ invoke, listen, platform: __PLATFORM__, __deliver: deliver }),
    writable: false, configurable: false, enumerable: false,
  });
})();)JS";

std::string js_string(std::string_view text) {
  // JSON strings with non-ASCII escaped are valid JavaScript string literals.
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Replaces only the first occurrence, which is enough because each placeholder appears once in
// kBridge; if the text is absent, the string is left unchanged.
void replace(std::string& text, std::string_view what, const std::string& with) {
  const auto at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

std::string bridge_script(std::string_view token, std::string_view platform) {
  std::string script(kBridge);
  // Each placeholder becomes a complete quoted literal, so the closure's const token holds a plain
  // string.
  replace(script, "__TOKEN__", js_string(token));
  replace(script, "__PLATFORM__", js_string(platform));
  return script;
}

// The payload is inserted as a string literal, not spliced in as code, and deliver parses it with
// JSON.parse in the page. For example, event tick with payload {"n":1} gives window.__KORVI__ &&
// window.__KORVI__.__deliver("tick", "{\"n\":1}");
std::string event_script(std::string_view event, std::string_view payload_json) {
  return "window.__KORVI__ && window.__KORVI__.__deliver(" + js_string(event) + ", " +
         js_string(payload_json) + ");";
}

}  // namespace korvi::platform::gtk
