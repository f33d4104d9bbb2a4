#pragma once

#include <span>
#include <string>

#include "embed/source_files.hpp"

namespace korvi::embed {

/// 16 lower-case hex characters: the start of a SHA-256 over the files sorted by path, each
/// framed by the lengths of its path and bytes so that no two different sets hash alike.
std::string fingerprint_of(std::span<const SourceFile> files);

}  // namespace korvi::embed
