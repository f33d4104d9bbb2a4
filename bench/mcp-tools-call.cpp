// A tools/call round trip through the service's own MCP client: the `echo` tool of the npm
// "everything" app server, called over stdio CALLS times after a warm-up, one call at a time.
// Prints p50, p95 and mean in microseconds.
// Usage: mcp-tools-call <server program> <calls>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "apps/mcp_client.hpp"

namespace {

using korvi::service::apps::McpClient;
using korvi::service::apps::ProcessSpec;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUp = 50;

double percentile(std::vector<double> sorted, double p) {
  const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
  return sorted.at(at);
}

}  // namespace

namespace {

int run(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: mcp-tools-call <server program> <calls>\n", stderr);
    return 2;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int calls = std::stoi(args[1]);
  McpClient client(ProcessSpec{{args[0]}, {}, {}});
  const nlohmann::json arguments = {{"message", "hello from the benchmark"}};
  for (int i = 0; i < kWarmUp; ++i) {
    auto warm = client.call_tool("echo", arguments, std::chrono::seconds(20));
    if (!warm) {
      std::fprintf(stderr, "warm-up failed: %s\n", warm.error().message.c_str());
      return 1;
    }
  }
  std::vector<double> took;
  took.reserve(static_cast<std::size_t>(calls));
  for (int i = 0; i < calls; ++i) {
    const auto start = Clock::now();
    auto answer = client.call_tool("echo", arguments, std::chrono::seconds(20));
    const auto end = Clock::now();
    if (!answer || answer->is_error) {
      std::fputs("a call failed\n", stderr);
      return 1;
    }
    took.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::ranges::sort(took);
  double sum = 0;
  for (const double t : took) sum += t;
  std::printf("service client  calls %d  p50 %.0f us  p95 %.0f us  mean %.0f us\n", calls,
              percentile(took, 0.50), percentile(took, 0.95), sum / static_cast<double>(calls));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A bad count or a failed allocation ends the run with its reason rather than an abort.
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "mcp-tools-call: %s\n", error.what());
  }
  return 1;
}
