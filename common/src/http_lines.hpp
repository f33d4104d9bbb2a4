#pragma once

// Reading the header block of an HTTP answer line by line, as curl hands it over.

#include <string>
#include <string_view>

#include "korvi/common/http_client.hpp"

namespace korvi::http::detail {

/// ASCII case-insensitive comparison, for header names.
bool equals_ignore_case(std::string_view a, std::string_view b);

/// The status line and headers of one answer. Interim answers (100, 103) come before the
/// final one; each status line starts a new block.
struct ResponseBlock {
  long status = 0;
  std::string status_text;
  Headers headers;

  /// Takes one raw line including its line end; answers true when it ended the block.
  bool add_line(std::string_view line);
};

}  // namespace korvi::http::detail
