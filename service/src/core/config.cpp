/*
 * Turns the command line into a Config, starting from the defaults in that struct. One loop
 * matches each flag in turn; flags that take a value consume the next argument, and numeric ones
 * go through number, which checks the whole text and a range. The first bad flag or value ends
 * parsing with an error that names it. help_text holds the matching usage text.
 */
#include "core/config.hpp"

#include <charconv>
#include <string_view>

namespace korvi::service {
namespace {

// Parses all of text as a base-10 integer in [min, max]. from_chars stops at the first non-digit,
// so the end check rejects trailing text: "12x" fails, as does an empty text or a value out of
// range.
Result<std::int64_t> number(std::string_view flag, std::string_view text, std::int64_t min,
                            std::int64_t max) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max) {
    return fail(std::string(flag) + " needs a whole number from " + std::to_string(min) + " to " +
                std::to_string(max));
  }
  return value;
}

}  // namespace

// The text is returned as written; its defaults and ranges are not derived from Config or
// parse_args.
std::string help_text() {
  return R"(Usage: korvi-service [options]

  --host HOST               address to listen on (default 127.0.0.1)
  --port PORT               port to listen on; 0 picks a free one (default 8080)
  --data-dir DIR            folder for the database file (default ./data)
  --web-dir DIR             built interface served at / (default <repo>/web/dist)
  --releases-dir DIR        release feeds and archives served under /desktop/
                            (default <data-dir>/releases)
  --demo                    add a demo account, a paid workspace and a few bots
  --demo-email EMAIL        address of the demo account (default demo@korvi.local)
  --demo-password PASSWORD  password of the demo account (default korvi-demo-2025)
  --access-token-ttl SECS   lifetime of access tokens (default 900)
  --threads N               worker threads (default: two per core, at least four)
  --allow-origin ORIGIN     another page origin allowed to call the API (repeatable)
  --bot-pace-ms MS          pause between the demo bot's pieces of text (default 45; 0 for tests)
  --stamp-frames            BENCHMARKS: turn frames carry a sequence number and a send time
  --fast-hash               TEST ONLY: cheapest password hashing, so test suites run quickly
  --test-clock              TEST ONLY: routines follow a clock that POST /api/v1/dev/routines/clock
                            moves, so a test makes time pass at once
  --usage-allowance UNITS   TEST ONLY: every workspace's weekly usage allowance, so a test can
                            run the week out in a turn or two
  --no-computers            switch the workspaces' computers off (COMPUTER_UNAVAILABLE)
  --chromium PATH           the browser the computers run (default /usr/bin/chromium)
  --computer-idle-ms MS     TEST ONLY: a bot's unused tab closes after this long
                            (default 600000, ten minutes)
  --computer-seconds S      TEST ONLY: every workspace's monthly computer time in seconds
  --computer-settle-ms MS   TEST ONLY: how often running computers' time is written to the
                            usage ledger (default 300000, five minutes)
  --help                    show this text
)";
}

Result<Config> parse_args(int argc, char** argv) {
  Config config;
  // Arguments are read left to right, so a repeated flag keeps its last value. --allow-origin is
  // the exception: it appends to the default origins.
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Fetches the flag's value and advances i past it, so the loop does not read it again as a
    // flag; a flag given last fails with "needs a value".
    auto value = [&]() -> Result<std::string_view> {
      if (i + 1 >= argc) return fail(std::string(flag) + " needs a value");
      return std::string_view(argv[++i]);
    };
    // --help only sets a field and parsing goes on, so a bad flag after it still fails.
    if (flag == "--help" || flag == "-h") {
      config.help = true;
    } else if (flag == "--demo") {
      config.demo = true;
    } else if (flag == "--stamp-frames") {
      config.stamp_frames = true;
    } else if (flag == "--test-clock") {
      config.test_clock = true;
    } else if (flag == "--no-computers") {
      config.computers = false;
    } else if (flag == "--chromium") {
      auto v = value();
      if (!v) return v.error();
      config.chromium = *v;
    } else if (flag == "--computer-idle-ms") {
      auto v = value();
      if (!v) return v.error();
      // 1 to 86400000 ms allows up to one day.
      auto n = number(flag, *v, 1, 86400000);
      if (!n) return n.error();
      config.computer_idle_ms = *n;
    } else if (flag == "--computer-seconds" || flag == "--computer-settle-ms") {
      auto v = value();
      if (!v) return v.error();
      auto n = number(flag, *v, 1, 86400000);
      if (!n) return n.error();
      (flag == "--computer-seconds" ? config.computer_seconds : config.computer_settle_ms) = *n;
    } else if (flag == "--fast-hash") {
      config.hash_cost = HashCost::kTestOnlyMinimal;
    } else if (flag == "--host" || flag == "--data-dir" || flag == "--web-dir" ||
               flag == "--releases-dir" || flag == "--demo-email" || flag == "--demo-password" ||
               flag == "--allow-origin") {
      auto v = value();
      if (!v) return v.error();
      if (flag == "--host") config.host = *v;
      if (flag == "--data-dir") config.data_dir = *v;
      if (flag == "--web-dir") config.web_dir = *v;
      if (flag == "--releases-dir") config.releases_dir = *v;
      if (flag == "--demo-email") config.demo_email = *v;
      if (flag == "--demo-password") config.demo_password = *v;
      if (flag == "--allow-origin") config.allowed_origins.emplace_back(*v);
    } else if (flag == "--port" || flag == "--access-token-ttl" || flag == "--threads" ||
               flag == "--bot-pace-ms" || flag == "--usage-allowance") {
      auto v = value();
      if (!v) return v.error();
      // Ranges by flag: --port 0 to 65535, --threads 1 to 256, --access-token-ttl 1 to 31536000,
      // --usage-allowance 0 to 31536000, and --bot-pace-ms 0 to 10000, whose maximum is swapped in
      // on the call below.
      const std::int64_t max = flag == "--port" ? 65535 : (flag == "--threads" ? 256 : 31536000);
      const std::int64_t min =
          flag == "--port" || flag == "--bot-pace-ms" || flag == "--usage-allowance" ? 0 : 1;
      auto n = number(flag, *v, min, flag == "--bot-pace-ms" ? 10000 : max);
      if (!n) return n.error();
      // The casts cannot overflow because number has already bounded the value: at most 65535 for
      // the port and 256 for threads.
      if (flag == "--port") config.port = static_cast<std::uint16_t>(*n);
      if (flag == "--access-token-ttl") config.access_token_ttl_s = *n;
      if (flag == "--threads") config.threads = static_cast<unsigned>(*n);
      if (flag == "--bot-pace-ms") config.bot_pace_ms = *n;
      if (flag == "--usage-allowance") config.usage_allowance = *n;
    } else {
      return fail("unknown option " + std::string(flag) + " (see --help)");
    }
  }
  // This is checked after the loop whether or not --demo is set, so it applies to the default
  // password as well as to one given on the line.
  if (config.demo_password.size() < 8) return fail("--demo-password needs at least 8 characters");
  return config;
}

}  // namespace korvi::service
