/*
 * Reads and writes whole files in binary for the embedding tools; writing skips an identical
 * existing file and otherwise writes a sibling .partial file, then renames it over the target.
 */
#include "embed/file_output.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace korvi::embed {
namespace fs = std::filesystem;

Result<std::string> read_whole_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("Cannot open " + file.string());
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Reaching end of file is normal here; only a bad stream means the read failed.
  if (in.bad()) return fail("Cannot read " + file.string());
  return bytes;
}

Result<void> write_if_changed(const fs::path& file, std::string_view bytes) {
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) {
    auto old = read_whole_file(file);
    // An existing file that cannot be read is simply rewritten.
    if (old && *old == bytes) return {};
  }
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) return fail("Cannot create " + file.parent_path().string() + ": " + ec.message());

  // A build stopped halfway must not leave a truncated output that looks finished.
  auto partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return fail("Cannot write " + partial.string());
  }
  // The rename replaces any existing file of that name.
  fs::rename(partial, file, ec);
  if (ec) return fail("Cannot replace " + file.string() + ": " + ec.message());
  return {};
}

}  // namespace korvi::embed
