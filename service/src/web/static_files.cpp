/*
 * Serves files from the built web interface folder. serve_file percent-decodes the URL path,
 * confines it to the canonical root, and serves index.html for folders (or, in index_page mode,
 * for extensionless paths). It then attaches a media type chosen by extension and a caching
 * policy. find_web_root picks the folder to serve, from configuration or by searching near the
 * executable.
 */
#include "web/static_files.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include "core/text.hpp"
#include "http/reply.hpp"

namespace korvi::service::web {
namespace {

std::string_view media_type(const std::filesystem::path& file) {
  // The extension is compared in lower case, so "LOGO.PNG" is served as image/png; unknown or
  // absent extensions are sent as octet-stream.
  const auto ext = ascii_lower(file.extension().string());
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js" || ext == ".mjs") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".json" || ext == ".map") return "application/json";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".webp") return "image/webp";
  if (ext == ".ico") return "image/x-icon";
  if (ext == ".woff2") return "font/woff2";
  if (ext == ".woff") return "font/woff";
  if (ext == ".ttf") return "font/ttf";
  if (ext == ".wasm") return "application/wasm";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

Reply missing() {
  return html(404, "<!doctype html><title>Not found</title><p>Nothing here.</p>");
}

}  // namespace

Reply serve_file(const std::filesystem::path& root, std::string_view raw_path, bool head_only,
                 Missing missing_file) {
  std::string path;
  // Malformed escapes and decoded NUL bytes are refused before the path ever reaches the file
  // system.
  if (!percent_decode(raw_path, path) || path.find('\0') != std::string::npos) return missing();
  std::error_code ec;
  const auto base = std::filesystem::weakly_canonical(root, ec);
  // The build hint appears only in index_page mode; not_found callers get the plain 404.
  if (ec || !std::filesystem::is_directory(base, ec)) {
    if (missing_file == Missing::not_found) return missing();
    return html(
        404,
        "<!doctype html><title>Korvi</title><p>The interface isn't built yet. Run "
        "<code>npm run build</code> in <code>web/</code>, or pass <code>--web-dir</code>.</p>");
  }
  // relative_path drops the leading slash; joining base with an absolute path would replace base
  // entirely.
  auto relative = std::filesystem::path(path).relative_path();
  auto file = std::filesystem::weakly_canonical(base / relative, ec);
  // The resolved file must stay inside the root, whatever dots or links the path held.
  auto [root_end, file_it] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  if (ec || root_end != base.end()) return missing();
  if (std::filesystem::is_directory(file, ec)) file /= "index.html";
  if (!std::filesystem::is_regular_file(file, ec)) {
    // Only extensionless paths fall back to the root's index.html for client routing; a missing
    // "/app.js" stays a 404.
    if (relative.has_extension() || missing_file == Missing::not_found) return missing();
    file = base / "index.html";
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return missing();
  std::ostringstream content;
  content << in.rdbuf();
  // HEAD replies keep the real media type but carry an empty body, although the file is still
  // read.
  Reply reply{200, head_only ? std::string() : content.str(), std::string(media_type(file)), {}};
  // Files directly inside a folder named assets are cached for a year as immutable; everything
  // else, index.html included, must be revalidated.
  const bool hashed_asset = file.parent_path().filename() == "assets";
  reply.headers.emplace_back("Cache-Control",
                             hashed_asset ? "public, max-age=31536000, immutable" : "no-cache");
  return reply;
}

std::filesystem::path find_web_root(const std::string& configured) {
  if (!configured.empty()) return configured;
  std::error_code ec;
  // /proc/self/exe names the running executable on Linux. Each parent folder is tried, stopping
  // before the file-system root.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // build/service/korvi-service -> <repo>/web/dist
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "web" / "dist", ec)) return dir / "web" / "dist";
    }
  }
  // If the working directory can't be read, current_path returns an empty path and the result is
  // the relative path web/dist.
  return std::filesystem::current_path(ec) / "web" / "dist";
}

}  // namespace korvi::service::web
