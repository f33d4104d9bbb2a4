#pragma once

#include <span>
#include <string>

#include "embed/source_files.hpp"

namespace korvi::embed {

/// Everything the embedding step feeds to the compiler.
struct EmbedInput {
  std::span<const SourceFile> web_files;    ///< Sorted by path.
  std::span<const std::string> compressed;  ///< Brotli data, one per web file.
  std::string fingerprint;
  std::string tray_plain, tray_working, tray_needs_you;  ///< PNG images.
};

/// The generated build inputs: one binary blob, the C++ table over it, and the assembly
/// that pulls the blob into the object file.
struct GeneratedSources {
  std::string blob;
  std::string table_cpp;
  std::string blob_asm;
};

/// Lays out the blob and writes the sources; `blob_path` is where the blob will be stored,
/// as the assembler must find it.
GeneratedSources generate_sources(const EmbedInput& input, const std::string& blob_path);

/// Quotes `text` as a C++ string literal that means exactly those bytes.
std::string cpp_string_literal(std::string_view text);

}  // namespace korvi::embed
