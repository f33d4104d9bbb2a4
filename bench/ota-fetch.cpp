// Times one `ota_fetch` of the bundle published at KORVI_BENCH_RELEASE_URL (download, verify,
// unpack, stage) per run, each into a fresh update folder, and prints the peak memory.
// Usage: ota-fetch RELEASE_URL FINGERPRINT PUBKEY_B64 WORK_DIR RUNS

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ota/ota.hpp"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s RELEASE_URL FINGERPRINT PUBKEY_B64 WORK_DIR RUNS\n", argv[0]);
    return 2;
  }
  const int runs = std::stoi(argv[5]);
  for (int run = 0; run < runs; ++run) {
    const std::filesystem::path dir =
        std::filesystem::path(argv[4]) / ("run-" + std::to_string(run));
    std::filesystem::remove_all(dir);
    korvi::ota::OtaSettings settings;
    settings.update_dir = dir;
    settings.public_key = argv[3];
    settings.app_version = korvi::parse_semver("0.12.0").value();
    settings.fingerprint = argv[2];
    settings.release_url = argv[1];
    korvi::ota::Ota ota(std::move(settings));
    const auto start = std::chrono::steady_clock::now();
    auto answer = ota.fetch();
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    if (!answer) {
      std::fprintf(stderr, "ota_fetch failed: %s\n", answer.error().message.c_str());
      return 1;
    }
    std::printf("ota_fetch run %d: %.0f ms (%s)\n", run + 1, ms.count(), answer->dump().c_str());
    std::filesystem::remove_all(dir);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("ota_fetch peak RSS: %ld MiB\n", usage.ru_maxrss / 1024);
  return 0;
}
