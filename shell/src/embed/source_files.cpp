/*
 * Gathers the built interface files for embedding, or supplies a fallback start page when no
 * interface was built. collect_web_files walks the folder recursively, skips anything but regular
 * files, checks each relative name with safe_relative_path, reads the bytes and sorts the list by
 * request path. The first listing, naming or reading error abandons the whole collection.
 */
#include "embed/source_files.hpp"

#include <algorithm>
#include <system_error>

#include "embed/file_output.hpp"
#include "lib/asset_path.hpp"

namespace korvi::embed {
namespace fs = std::filesystem;

Result<std::vector<SourceFile>> collect_web_files(const fs::path& dist) {
  std::error_code ec;
  if (!fs::is_directory(dist, ec)) return fail("Not a folder: " + dist.string());

  std::vector<SourceFile> files;
  fs::recursive_directory_iterator it(dist, ec);
  if (ec) return fail("Cannot list " + dist.string() + ": " + ec.message());
  // increment reports errors through ec instead of throwing, and the check at the top of each pass
  // catches them.
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) return fail("Cannot list " + dist.string() + ": " + ec.message());
    if (!it->is_regular_file(ec)) continue;

    const auto relative = fs::relative(it->path(), dist, ec).generic_string();
    if (ec) return fail("Cannot name " + it->path().string());
    // A file no request can reach would silently go missing at run time; better to stop
    // the build and have the name fixed.
    if (!safe_relative_path(relative)) return fail("File name cannot be served: " + relative);

    auto bytes = read_whole_file(it->path());
    if (!bytes) return bytes.error();
    // For example dist/assets/app.js gets the request path /assets/app.js, with forward slashes on
    // every platform.
    files.push_back(SourceFile{"/" + relative, std::move(*bytes)});
  }
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return files;
}

SourceFile placeholder_index() {
  return SourceFile{
      "/index.html",
      "<!doctype html>\n"
      "<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Korvi</title></head>\n"
      "<body style=\"font-family:sans-serif;background:#111;color:#f5f2ec;padding:2rem\">\n"
      "<h1>The interface was not built</h1>\n"
      "<p>This build of Korvi has no interface compiled in. Run <code>npm run build</code> "
      "in <code>web/</code> and build the shell again.</p>\n"
      "</body></html>\n"};
}

}  // namespace korvi::embed
