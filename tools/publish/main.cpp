// korvi-publish: the release side of updates. It makes the signing key and publishes signed
// interface bundles and application releases in the layout the release server serves.

#include <iostream>
#include <span>
#include <string_view>

#include "commands.hpp"

namespace {

constexpr std::string_view kUsage = R"(usage:
  korvi-publish keygen --out DIR
  korvi-publish bundle --dist DIR --version V --key KEY --out RELEASES_DIR
                       --fingerprint FP --base-url URL
  korvi-publish app --binary PATH --version V --key KEY --out RELEASES_DIR
                    --base-url URL --notes TEXT
)";

}  // namespace

int main(int argc, char** argv) {
  const std::span<char* const> args(argv, static_cast<std::size_t>(argc));
  if (args.size() < 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string_view command = args[1];
  const auto rest = args.subspan(2);
  korvi::Result<void> result = korvi::fail("unknown command: " + std::string(command));
  if (command == "keygen") {
    result = korvi::publish::keygen(rest);
  } else if (command == "bundle") {
    result = korvi::publish::bundle(rest);
  } else if (command == "app") {
    result = korvi::publish::app(rest);
  } else if (command == "--help" || command == "-h") {
    std::cout << kUsage;
    return 0;
  }
  if (!result) {
    std::cerr << "korvi-publish: " << result.error().message << "\n";
    if (result.error().message.rfind("unknown command", 0) == 0) std::cerr << kUsage;
    return 1;
  }
  return 0;
}
