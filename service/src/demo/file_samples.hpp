#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvi::service::demo {

/// A small file the practice bot can hand over: its name, media type and bytes.
struct FileSample {
  std::string name, mime, bytes;
};

/// One sample of every kind of file a chat can preview, made when asked: a Word document, a
/// PowerPoint deck, an Excel workbook, a PDF, a CSV table, a PNG picture, a WAV sound, a WebM
/// film, Markdown, Python and plain text.
std::vector<FileSample> file_samples();

/// The bytes of the sample film.
std::string film_sample();

/// The sample whose kind (its extension, such as "docx") is `kind`, if there is one.
std::vector<FileSample> file_samples(std::string_view kind);

}  // namespace korvi::service::demo
