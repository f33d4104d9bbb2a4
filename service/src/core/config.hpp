#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/crypto.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service {

/// Settings of one run, from the command line.
struct Config {
  std::string host = "127.0.0.1";
  std::uint16_t port = 8080;
  std::string data_dir;      ///< Empty: "data" under the working directory.
  std::string web_dir;       ///< Empty: found next to the executable or the working directory.
  std::string releases_dir;  ///< Release feeds and archives; empty: "releases" in the data folder.
  bool demo = false;
  std::string demo_email = "demo@korvi.local";
  std::string demo_password = "korvi-demo-2025";
  std::int64_t access_token_ttl_s = 900;
  std::int64_t refresh_token_ttl_s = 30LL * 24 * 60 * 60;
  std::int64_t code_ttl_s = 600;
  HashCost hash_cost = HashCost::kInteractive;
  unsigned threads = 0;  ///< 0: two per core, at least four.
  /// Origins besides the service's own that may call the API from a page (the shell's scheme).
  std::vector<std::string> allowed_origins = {"korvi-app://main", "http://localhost:5173",
                                              "http://127.0.0.1:5173"};
  std::int64_t bot_pace_ms = 45;  ///< Pause between the demo bot's small pieces of text.
  bool stamp_frames = false;      ///< Benchmarks: turn frames carry `seq` and `at` (epoch µs).
  bool test_clock = false;        ///< Tests: routines follow a clock that only tests move.
  bool computers = true;          ///< Off: every computer call answers COMPUTER_UNAVAILABLE.
  std::string chromium = "/usr/bin/chromium";  ///< The browser the computers run.
  std::int64_t computer_idle_ms = 600000;      ///< A bot's unused tab closes after this long.
  /// Tests: every workspace's weekly usage allowance in units; 0 keeps the plans' own.
  std::int64_t usage_allowance = 0;
  /// Tests: every workspace's monthly computer time in seconds; 0 keeps the plans' own.
  std::int64_t computer_seconds = 0;
  /// How often running computers' time is written to the usage ledger.
  std::int64_t computer_settle_ms = 300000;
  bool help = false;
};

/// Parses the command line; the error names the offending flag.
Result<Config> parse_args(int argc, char** argv);

/// The --help text.
std::string help_text();

}  // namespace korvi::service
