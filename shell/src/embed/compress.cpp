#include "embed/compress.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

namespace korvi::embed {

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
      results[i].emplace(brotli_compress(files[i].bytes, quality));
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
