/*
 * Registers two link-opening commands that share one checker: the page's url argument is trimmed,
 * parsed and its scheme matched against a fixed list, then the normalized href, not the raw text,
 * goes to the system opener. The two commands differ only in their scheme lists, tel being
 * accepted by opener.open_url alone. Both run on a worker.
 */
#include "open/open_external.hpp"

#include <algorithm>
#include <initializer_list>

#include "korvi/common/url.hpp"

namespace korvi {

using platform::CommandAnswer;
using platform::CommandRuns;
using platform::Json;

namespace {

// Blanks and control characters around a pasted link are not part of it.
std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

Result<std::string> check_link(std::string_view url, std::initializer_list<std::string_view> ok) {
  auto parsed = parse_url(trim(url));
  // The error quotes the untrimmed text as the page sent it.
  if (!parsed) return fail("Not a link: " + std::string(url));
  const std::string& scheme = parsed->scheme;
  // The parser refuses http(s) URLs with an empty host, so a parsed one always has a host.
  if (std::find(ok.begin(), ok.end(), scheme) == ok.end()) {
    return fail("Links starting with " + scheme + ": can't be opened");
  }
  return parsed->href();
}

void register_link_command(platform::Shell& shell, std::string name,
                           Result<std::string> (*check)(std::string_view),
                           SystemOpener open_with_system) {
  shell.add_command(std::move(name), CommandRuns::on_worker,
                    [check, open = std::move(open_with_system)](const Json& args) -> CommandAnswer {
                      if (!args.is_object() || !args.contains("url") || !args["url"].is_string()) {
                        return fail("The argument 'url' must be text");
                      }
                      auto link = check(args["url"].get<std::string>());
                      if (!link) return link.error();
                      if (auto opened = open(*link); !opened) return opened.error();
                      return Json(nullptr);
                    });
}

}  // namespace

Result<std::string> check_external_link(std::string_view url) {
  return check_link(url, {"http", "https", "mailto"});
}

Result<std::string> check_opener_link(std::string_view url) {
  // Never file: or custom schemes, which could start local programs through the fallback.
  return check_link(url, {"http", "https", "mailto", "tel"});
}

void register_open_external(platform::Shell& shell, SystemOpener open_with_system) {
  register_link_command(shell, "open_external", check_external_link, std::move(open_with_system));
}

void register_opener(platform::Shell& shell, SystemOpener open_with_system) {
  register_link_command(shell, "opener.open_url", check_opener_link, std::move(open_with_system));
}

}  // namespace korvi
