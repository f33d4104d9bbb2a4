// korvi-embed: turns the built interface and the tray images into sources the shell
// compiles in. Run by the build; see shell/cmake/Embed.cmake.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "embed/compress.hpp"
#include "embed/file_output.hpp"
#include "embed/fingerprint.hpp"
#include "embed/generated_sources.hpp"
#include "embed/source_files.hpp"

namespace fs = std::filesystem;
using namespace korvi;
using namespace korvi::embed;

namespace {

// Appended to every argument error so the build log shows the accepted flags.
constexpr std::string_view kUsage =
    "usage: korvi-embed (--dist DIR | --placeholder) --out-dir DIR [--quality 0-11]\n"
    "                   --tray-plain PNG --tray-working PNG --tray-needs-you PNG\n";

// Prints the prefixed message to stderr and returns the failing exit code for callers to pass on.
int fatal(const std::string& message) {
  std::cerr << "korvi-embed: " << message << "\n";
  return EXIT_FAILURE;
}

// Expects main to have checked the required flags and the choice of --dist or --placeholder, since
// options.at is used here without checks.
Result<void> run(const std::map<std::string, std::string, std::less<>>& options) {
  std::vector<SourceFile> files;
  if (options.contains("--placeholder")) {
    files.push_back(placeholder_index());
  } else {
    auto collected = collect_web_files(options.at("--dist"));
    if (!collected) return collected.error();
    files = std::move(*collected);
  }

  // Quality defaults to 11; std::stoi throws on text that does not start with a number, and a
  // value outside 0 to 11 fails per file inside compress_all.
  const int quality = std::stoi(options.contains("--quality") ? options.at("--quality") : "11");
  auto compressed = compress_all(files, quality);
  if (!compressed) return compressed.error();

  // The three tray images start empty and are filled below; the fingerprint covers only the web
  // files.
  EmbedInput input{files, *compressed, fingerprint_of(files), {}, {}, {}};
  for (auto [flag, target] : {std::pair{"--tray-plain", &input.tray_plain},
                              std::pair{"--tray-working", &input.tray_working},
                              std::pair{"--tray-needs-you", &input.tray_needs_you}}) {
    auto png = read_whole_file(options.at(flag));
    if (!png) return png.error();
    *target = std::move(*png);
  }

  // Made absolute so the blob path written into the generated sources does not depend on the
  // folder this tool runs in.
  const auto out_dir = fs::absolute(options.at("--out-dir"));
  const auto blob_path = out_dir / "embedded_blob.bin";
  const auto sources = generate_sources(input, blob_path.generic_string());
  for (const auto& [name, bytes] : {std::pair{"embedded_blob.bin", &sources.blob},
                                    std::pair{"embedded_table.cpp", &sources.table_cpp},
                                    std::pair{"embedded_blob.S", &sources.blob_asm}}) {
    // Unchanged outputs keep their timestamps, so nothing recompiles; the first failed write stops
    // the rest.
    if (auto written = write_if_changed(out_dir / name, *bytes); !written) return written;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string, std::less<>> options;
  // Each flag but --placeholder consumes the next argument as its value; emplace keeps the first
  // value of a repeated flag, and a flag with nothing after it counts as unexpected.
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--placeholder") {
      options.emplace(arg, "");
    } else if (arg.starts_with("--") && i + 1 < argc) {
      options.emplace(arg, argv[++i]);
    } else {
      return fatal("unexpected argument " + std::string(arg) + "\n" + std::string(kUsage));
    }
  }
  for (auto required : {"--out-dir", "--tray-plain", "--tray-working", "--tray-needs-you"}) {
    if (!options.contains(required))
      return fatal(std::string("missing ") + required + "\n" + std::string(kUsage));
  }
  // Equal answers mean both or neither were given.
  if (options.contains("--dist") == options.contains("--placeholder")) {
    return fatal("give exactly one of --dist and --placeholder\n" + std::string(kUsage));
  }

  try {
    if (auto done = run(options); !done) return fatal(done.error().message);
  } catch (const std::exception& e) {
    // Only a malformed --quality can throw here; the build shows the message.
    return fatal(e.what());
  }
  return EXIT_SUCCESS;
}
