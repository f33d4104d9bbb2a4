#include "embed/compress.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

namespace korvi::embed {
namespace {

// Fonts and images in these formats are compressed already; the slow settings would spend
// seconds of every build for no gain on them.
constexpr int kPrecompressedQuality = 4;

bool precompressed(std::string_view path) {
  for (std::string_view ext : {".woff2", ".woff", ".png", ".jpg", ".jpeg", ".webp", ".gz"}) {
    if (path.ends_with(ext)) return true;
  }
  return false;
}

}  // namespace

Result<std::string> brotli_compress(std::string_view bytes, int quality) {
  if (quality < BROTLI_MIN_QUALITY || quality > BROTLI_MAX_QUALITY) {
    return fail("Brotli quality must be 0 to 11");
  }
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  // The bound is 0 only for inputs too large to bound; an empty input still needs a byte.
  if (size == 0) size = bytes.size() + 1024;
  std::string out(size, '\0');
  const auto ok =
      BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                            reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                            reinterpret_cast<std::uint8_t*>(out.data()));
  if (ok != BROTLI_TRUE) return fail("Brotli compression failed");
  out.resize(size);
  return out;
}

Result<std::vector<std::string>> compress_all(std::span<const SourceFile> files, int quality) {
  std::vector<std::optional<Result<std::string>>> results(files.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (auto i = next++; i < files.size(); i = next++) {
      const int effort =
          precompressed(files[i].path) ? std::min(quality, kPrecompressedQuality) : quality;
      results[i].emplace(brotli_compress(files[i].bytes, effort));
    }
  };

  const auto workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
  }

  std::vector<std::string> out;
  out.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto& result = *results[i];
    if (!result) return fail(files[i].path + ": " + result.error().message);
    out.push_back(std::move(*result));
  }
  return out;
}

}  // namespace korvi::embed
