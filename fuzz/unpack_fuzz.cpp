// Unpacks arbitrary archives into a sandbox and checks that nothing but plain files and
// folders ever appears, and only inside the working folder.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "ota/unpack.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& sandbox() {
  static const fs::path path = [] {
    std::string pattern = (fs::temp_directory_path() / "korvi-fuzz-unpack-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern);
  }();
  return path;
}

void check_sandbox() {
  for (const auto& entry : fs::directory_iterator(sandbox())) {
    if (entry.path().filename() != "work") {
      std::fprintf(stderr, "escaped the working folder: %s\n", entry.path().c_str());
      std::abort();
    }
  }
  for (const auto& entry : fs::recursive_directory_iterator(sandbox() / "work")) {
    const auto status = entry.symlink_status();
    if (!fs::is_regular_file(status) && !fs::is_directory(status)) {
      std::fprintf(stderr, "unpacked something other than a file or folder: %s\n",
                   entry.path().c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path work = sandbox() / "work";
  fs::create_directory(work);
  (void)korvi::ota::unpack_bundle(std::string_view(reinterpret_cast<const char*>(data), size),
                                  work);
  check_sandbox();
  fs::remove_all(work);
  return 0;
}
