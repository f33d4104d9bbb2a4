#pragma once

// A small absolute-URL parser that follows the WHATWG URL rules for the parts the program
// needs: special schemes with their authority, IPv4/IPv6/domain hosts, ports, paths, queries
// and fragments, and the opaque paths of schemes like mailto: or javascript:.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi {

/// A parsed absolute URL. Every text field is already in its normalised, serialisable form.
struct Url {
  std::string scheme;  ///< Lower-cased, without the colon.
  std::string username;
  std::string password;
  std::optional<std::string> host;    ///< Absent for URLs without an authority; IPv6 in brackets.
  std::optional<std::uint16_t> port;  ///< Absent when not given or equal to the scheme's default.
  std::string path;          ///< Begins with '/' for hierarchical URLs; opaque text otherwise.
  bool opaque_path = false;  ///< True for URLs like "mailto:a@b.c" whose path is not a tree.
  std::optional<std::string> query;     ///< Without the '?'.
  std::optional<std::string> fragment;  ///< Without the '#'.

  /// True for http, https, ws, wss, ftp and file.
  bool is_special() const;
  /// True when the URL carries a username or a password.
  bool has_credentials() const { return !username.empty() || !password.empty(); }
  /// The normalised text of the whole URL.
  std::string href() const;
  /// "scheme://host[:port]" for URLs with a host; the scheme with a colon otherwise.
  std::string origin() const;
};

/// The default port of a special scheme, or nullopt (file and non-special schemes).
std::optional<std::uint16_t> default_port(std::string_view scheme);

/// Parses an absolute URL. Leading and trailing blanks are not trimmed: callers trim.
Result<Url> parse_url(std::string_view input);

}  // namespace korvi
