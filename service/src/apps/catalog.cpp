/*
 * Holds the fixed list of local app servers and turns one of them into a launch description for a
 * workspace. find_app looks an app up by id or key. launch_spec starts from the program's path in
 * the servers' folder and adds the folder argument or environment variable the app's place needs,
 * creating the directory first. find_servers_bin finds that servers' folder by walking up from the
 * running executable and from the working directory.
 */
#include "apps/catalog.hpp"

#include <algorithm>
#include <array>
#include <system_error>

namespace korvi::service::apps {
namespace {

// No entry sets auth_type, so every app keeps "NONE" and needs no connected account.
constexpr std::array kCatalog{
    CatalogApp{"filesystem", "filesystem", "Files",
               "Reads, writes and searches the files in the workspace computer's folder.", "📁",
               "Files", "https://www.npmjs.com/package/@modelcontextprotocol/server-filesystem",
               "mcp-server-filesystem", AppPlace::kWorkspaceFolder},
    CatalogApp{"memory", "memory", "Memory graph",
               "Keeps people, projects and facts as a knowledge graph the whole crew can read.",
               "🧠", "Knowledge",
               "https://www.npmjs.com/package/@modelcontextprotocol/server-memory",
               "mcp-server-memory", AppPlace::kMemoryFile},
    CatalogApp{"everything", "everything", "Everything",
               "A practice app with a tool of every kind: echo, sums, long tasks and samples.",
               "🧪", "Developer",
               "https://www.npmjs.com/package/@modelcontextprotocol/server-everything",
               "mcp-server-everything", AppPlace::kNothing},
};

}  // namespace

std::span<const CatalogApp> catalog() {
  return kCatalog;
}

const CatalogApp* find_app(std::string_view id_or_key) {
  const auto* it = std::ranges::find_if(
      kCatalog, [&](const CatalogApp& a) { return a.id == id_or_key || a.key == id_or_key; });
  return it == kCatalog.end() ? nullptr : &*it;
}

Result<ProcessSpec> launch_spec(const CatalogApp& app, const AppFolders& folders,
                                std::string_view org_id) {
  // argv starts with the program's full path; the environment and working folder start empty.
  ProcessSpec spec{{(folders.servers_bin / app.program).string()}, {}, {}};
  std::error_code ec;
  switch (app.place) {
    case AppPlace::kNothing:
      break;
    case AppPlace::kWorkspaceFolder: {
      // The same folder the workspace computer's terminal and files view show.
      const auto root = folders.data_dir / "computers" / org_id / "files";
      // The error_code form does not throw, and an existing folder is not an error.
      std::filesystem::create_directories(root, ec);
      if (ec) return fail("The app's folder could not be made: " + ec.message());
      spec.argv.push_back(root.string());
      spec.working_dir = root;
      break;
    }
    case AppPlace::kMemoryFile: {
      const auto root = folders.data_dir / "apps" / org_id;
      std::filesystem::create_directories(root, ec);
      if (ec) return fail("The app's folder could not be made: " + ec.message());
      // The memory app gets its file through an environment variable,
      // data_dir/apps/<org>/memory.jsonl, not through an argument.
      spec.env.emplace_back("MEMORY_FILE_PATH", (root / "memory.jsonl").string());
      spec.working_dir = root;
      break;
    }
  }
  return spec;
}

std::filesystem::path find_servers_bin() {
  const std::filesystem::path tail =
      std::filesystem::path("tools") / "mcp-servers" / "node_modules" / ".bin";
  std::error_code ec;
  // /proc/self/exe exists on Linux; if reading it fails, the result is an empty path, and the loop
  // below skips an empty start.
  for (const auto& start : {std::filesystem::read_symlink("/proc/self/exe", ec).parent_path(),
                            std::filesystem::current_path(ec)}) {
    for (auto dir = start; !dir.empty(); dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / tail, ec)) return dir / tail;
      // At the root the parent is the root itself, so this break ends the walk: /opt/k/bin checks
      // /opt/k/bin, /opt/k, /opt, then /.
      if (dir == dir.parent_path()) break;
    }
  }
  return {};
}

}  // namespace korvi::service::apps
