// The practice bot's sample files, written here byte by byte so that nobody else's files ship
// with the service: Office files as ZIP archives of stored parts, a PDF with its cross-reference
// table, a PNG with a stored deflate stream, and a WAV tone.
#include "demo/file_samples.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace korvi::service::demo {

namespace {

// Built at compile time: entry n is byte n run through eight shift-and-xor steps of the reflected
// CRC-32 that ZIP entries and PNG chunks both carry. crc32 can then consume a whole byte per
// lookup.
constexpr auto kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < table.size(); ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1U) : c >> 1U;
    table.at(n) = c;
  }
  return table;
}();

// Starts from all ones and inverts at the end, as that checksum requires. Each byte indexes the
// table with the low eight bits of the running value xored with it. Empty input returns 0.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFU;
  for (const char ch : bytes) {
    c = kCrcTable.at((c ^ static_cast<unsigned char>(ch)) & 0xFFU) ^ (c >> 8U);
  }
  return c ^ 0xFFFFFFFFU;
}

// Appends the low 16 bits least significant byte first, the order ZIP, WAV and deflate lengths
// use: 0x1234 becomes 0x34 then 0x12. Higher bits are dropped.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFFU);
  out += static_cast<char>((v >> 8U) & 0xFFU);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFFU);
  put16(out, v >> 16U);
}

// Most significant byte first, as PNG lengths, CRCs and the zlib checksum need.
void put32_big(std::string& out, std::uint32_t v) {
  out += static_cast<char>((v >> 24U) & 0xFFU);
  out += static_cast<char>((v >> 16U) & 0xFFU);
  out += static_cast<char>((v >> 8U) & 0xFFU);
  out += static_cast<char>(v & 0xFFU);
}

using Parts = std::vector<std::pair<std::string_view, std::string>>;

// A ZIP archive whose parts are stored as they are; every reader of Office files takes those.
std::string zip(const Parts& parts) {
  std::string out;
  std::string directory;
  // Each part gets a local header followed directly by its bytes in out, plus a matching
  // central-directory entry in directory. That entry needs the local header's offset, which is
  // taken before anything is written.
  for (const auto& [name, data] : parts) {
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto crc = crc32(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto name_size = static_cast<std::uint32_t>(name.size());
    // Local file header. Parts are stored uncompressed, so the compressed and uncompressed sizes
    // below are the same value.
    put32(out, 0x04034B50U);
    put16(out, 20);  // version needed
    put16(out, 0);   // flags
    put16(out, 0);   // stored
    put32(out, 0);   // time and date
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, name_size);
    put16(out, 0);
    out += name;
    out += data;

    // Central-directory entry for the same part: its CRC and sizes must match the local header,
    // and offset points back to it.
    put32(directory, 0x02014B50U);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, crc);
    put32(directory, size);
    put32(directory, size);
    put16(directory, name_size);
    put32(directory, 0);  // extra and comment lengths
    put32(directory, 0);  // disk, internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += name;
  }
  // The directory follows the last part's data. The end record gives its size and start, which is
  // how readers find every part. Offsets are 32-bit and counts 16-bit, so archives must stay
  // within those ranges.
  const auto directory_at = static_cast<std::uint32_t>(out.size());
  out += directory;
  // End-of-central-directory record: zero disk numbers, the part count twice (this disk and
  // total), then no comment.
  put32(out, 0x06054B50U);
  put32(out, 0);
  put16(out, static_cast<std::uint32_t>(parts.size()));
  put16(out, static_cast<std::uint32_t>(parts.size()));
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, directory_at);
  put16(out, 0);
  return out;
}

constexpr std::string_view kXml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// text and style go into the markup unescaped, so callers must pass valid XML character data. An
// empty style leaves out the paragraph properties.
std::string word_paragraph(std::string_view text, std::string_view style = {}) {
  std::string out = "<w:p>";
  if (!style.empty()) out += R"(<w:pPr><w:pStyle w:val=")" + std::string(style) + R"("/></w:pPr>)";
  return out + R"(<w:r><w:t xml:space="preserve">)" + std::string(text) + "</w:t></w:r></w:p>";
}

std::string docx() {
  // Plain concatenated markup: a title, two headings, a numbered pair and a two-by-two table whose
  // cells each hold one paragraph.
  std::string body = word_paragraph("Launch plan", "Title") +
                     word_paragraph("What we ship", "Heading1") +
                     word_paragraph("The preview of chat files.", "") +
                     word_paragraph("Write the reader", "ListNumber") +
                     word_paragraph("Test it on odd files", "ListNumber") +
                     word_paragraph("Who does what", "Heading2") + "<w:tbl><w:tr><w:tc>" +
                     word_paragraph("Task") + "</w:tc><w:tc>" + word_paragraph("Owner") +
                     "</w:tc></w:tr><w:tr><w:tc>" + word_paragraph("Reader") + "</w:tc><w:tc>" +
                     word_paragraph("Nova") + "</w:tc></w:tr></w:tbl>";
  // The content types name document.xml as the main document, and the package relationship points
  // readers at word/document.xml.
  return zip({
      {"[Content_Types].xml",
       std::string(kXml) +
           R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
      {"_rels/.rels",
       std::string(kXml) +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
      {"word/document.xml",
       std::string(kXml) +
           R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
           body + "</w:body></w:document>"},
  });
}

// Two shapes: a title placeholder with id 2 and a body shape with id 3. Title and line go in
// unescaped, as in word_paragraph.
std::string slide(std::string_view title, std::string_view line) {
  return std::string(kXml) +
         R"(<p:sld xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"><p:cSld><p:spTree>)"
         R"(<p:sp><p:nvSpPr><p:cNvPr id="2" name="Title"/><p:cNvSpPr/><p:nvPr><p:ph type="title"/></p:nvPr></p:nvSpPr><p:txBody><a:bodyPr/><a:p><a:r><a:t>)" +
         std::string(title) +
         R"(</a:t></a:r></a:p></p:txBody></p:sp><p:sp><p:nvSpPr><p:cNvPr id="3" name="Body"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:txBody><a:bodyPr/><a:p><a:r><a:t>)" +
         std::string(line) + "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
}

std::string pptx() {
  return zip({
      {"ppt/presentation.xml",
       std::string(kXml) +
           R"(<p:presentation xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"/>)"},
      {"ppt/slides/slide1.xml", slide("Why previews", "Open files without leaving the chat")},
      {"ppt/slides/slide2.xml", slide("How they work", "Small readers of our own")},
      {"ppt/slides/slide3.xml", slide("What comes next", "More kinds of file")},
  });
}

// Header cells have t="s", so their values 0, 1 and 2 index sharedStrings.xml. A2 and A3 have
// s="1", the second cellXfs entry in styles.xml, which applies number format 14. The workbook
// reaches the sheet through relationship rId1.
std::string xlsx() {
  return zip({
      {"xl/workbook.xml",
       std::string(kXml) +
           R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Leads" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       std::string(kXml) +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
      {"xl/styles.xml",
       std::string(kXml) +
           R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>)"},
      {"xl/sharedStrings.xml",
       std::string(kXml) +
           R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>Week of</t></si><si><t>Leads</t></si><si><t>Replies</t></si></sst>)"},
      {"xl/worksheets/sheet1.xml",
       std::string(kXml) +
           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
           R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>)"
           R"(<row r="2"><c r="A2" s="1"><v>45292</v></c><c r="B2"><v>42</v></c><c r="C2"><v>9</v></c></row>)"
           R"(<row r="3"><c r="A3" s="1"><v>45299</v></c><c r="B3"><v>51</v></c><c r="C3"><v>12</v></c></row>)"
           R"(</sheetData></worksheet>)"},
  });
}

std::string pdf() {
  const std::string stream =
      "BT /F1 28 Tf 72 700 Td (Weekly report) Tj /F1 14 Tf 0 -40 Td "
      "(Leads rose from 42 to 51; replies from 9 to 12.) Tj ET";
  // Object n is objects[n-1], so references such as 2 0 R and 4 0 R depend on this order. /Length
  // is computed from the stream, so it stays right if the text changes.
  const std::array<std::string, 5> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> "
      ">> /Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
  };
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Offsets are recorded before each object is written. The first object starts at byte 9, right
    // after the 9-byte header line.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
  }
  const auto xref = out.size();
  // Entries cover objects 0 to 5: entry 0 is the free head, then one in-use entry per object, in
  // order.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const auto at : offsets) {
    auto number = std::to_string(at);
    // Every entry is exactly 20 bytes: a 10-digit zero-padded offset, space, generation 00000,
    // space, n, space, newline. Offset 9 becomes 0000000009.
    out += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  // /Size counts the free entry too. startxref gives the byte offset of the xref keyword, so
  // readers find the table from the end of the file.
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// The length counts only the data; the CRC covers type and data but not the length.
void png_chunk(std::string& out, std::string_view type, std::string_view data) {
  put32_big(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type) + std::string(data);
  out += body;
  put32_big(out, crc32(body));
}

// A 48 by 32 picture of three coloured bands, its pixels in one stored deflate block.
std::string png() {
  constexpr std::uint32_t kWidth = 48;
  constexpr std::uint32_t kHeight = 32;
  std::string pixels;
  // Each row is a filter byte plus 48 RGB pixels, 145 bytes. 32 rows make 4640 bytes, which fits
  // one stored block, since its length field holds at most 65535.
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    pixels += '\0';  // no filter
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      // Splits the width in thirds: x from 0 to 15 is band 0, 16 to 31 band 1, 32 to 47 band 2.
      // Each band raises one of the red, green or blue bytes above the base colour.
      const auto band = x * 3 / kWidth;
      pixels += static_cast<char>(band == 0 ? 0xE0 : 0x30);
      pixels += static_cast<char>(band == 1 ? 0xB0 : 0x40);
      pixels += static_cast<char>(band == 2 ? 0xF0 : 0x50);
    }
  }
  std::string zlib = "\x78\x01";
  zlib += '\x01';  // the final block, stored
  const auto size = static_cast<std::uint32_t>(pixels.size());
  // A stored block gives its length, then that length's one's complement, both 16-bit
  // little-endian: 4640 and 60895.
  put16(zlib, size);
  put16(zlib, ~size & 0xFFFFU);
  zlib += pixels;
  // Adler-32 of the uncompressed bytes closes the zlib stream. a sums the bytes starting from 1,
  // and b sums the running a values, both modulo 65521. The result puts b in the high half and a
  // in the low half, written big-endian.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char ch : pixels) {
    a = (a + static_cast<unsigned char>(ch)) % 65521U;
    b = (b + a) % 65521U;
  }
  put32_big(zlib, (b << 16U) | a);

  std::string header;
  put32_big(header, kWidth);
  put32_big(header, kHeight);
  header += "\x08\x02";  // 8 bits, true colour
  // Compression, filter and interlace methods, all zero.
  header += std::string(3, '\0');
  std::string out = "\x89PNG\r\n\x1a\n";
  // IHDR must come first and IEND last; all pixel data goes in the one IDAT chunk.
  png_chunk(out, "IHDR", header);
  png_chunk(out, "IDAT", zlib);
  png_chunk(out, "IEND", {});
  return out;
}

// Half a second of a soft 440 Hz tone, 8 kHz mono 16-bit.
std::string wav() {
  constexpr std::uint32_t kRate = 8000;
  // Half a second at 8000 samples a second is 4000 samples, 8000 bytes of data.
  constexpr std::uint32_t kSamples = kRate / 2;
  std::string data;
  for (std::uint32_t i = 0; i < kSamples; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Amplitude 6000 of the 16-bit range keeps the tone soft. The unsigned cast writes the signed
    // sample's two's-complement bit pattern.
    const auto sample = static_cast<std::int16_t>(
        std::lround(6000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * t)));
    put16(data, static_cast<std::uint16_t>(sample));
  }
  std::string out = "RIFF";
  // The RIFF size counts every byte after this field. "WAVE", the 24-byte fmt chunk and the 8-byte
  // data header make 36, so 8000 bytes of samples give 8036.
  put32(out, 36 + static_cast<std::uint32_t>(data.size()));
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  // Byte rate is the rate times the two bytes of each mono 16-bit sample, 16000. The block align
  // after it is those same two bytes.
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, static_cast<std::uint32_t>(data.size()));
  return out + data;
}

}  // namespace

// Each call builds every sample's bytes afresh, so callers own what they get. The CSV's last row
// quotes 1,047 so its comma stays inside one field.
std::vector<FileSample> file_samples() {
  return {
      {"launch-plan.docx",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document", docx()},
      {"why-previews.pptx",
       "application/vnd.openxmlformats-officedocument.presentationml.presentation", pptx()},
      {"leads.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", xlsx()},
      {"weekly-report.pdf", "application/pdf", pdf()},
      {"leads.csv", "text/csv", "week,leads,replies\n1,42,9\n2,51,12\n3,\"1,047\",88\n"},
      {"bands.png", "image/png", png()},
      {"tone.wav", "audio/wav", wav()},
      {"colours.webm", "video/webm", film_sample()},
      {"notes.md", "text/markdown",
       "# Notes from the call\n\n- Previews open **inside** the chat\n- Tables sort by column\n"},
      {"report.py", "text/x-python",
       "def growth(before, after):\n    return (after - before) / before\n\nprint(growth(42, "
       "51))\n"},
      {"log.txt", "text/plain", "09:00 started\n09:05 read 3 files\n09:06 done\n"},
  };
}

// Compares the text after the last dot exactly and case-sensitively: "csv" gives only leads.csv,
// while "CSV" or an unknown kind gives an empty vector. Every sample is still built first, and
// only the matches are moved out.
std::vector<FileSample> file_samples(std::string_view kind) {
  std::vector<FileSample> out;
  for (auto& sample : file_samples()) {
    const auto dot = sample.name.rfind('.');
    if (std::string_view(sample.name).substr(dot + 1) == kind) out.push_back(std::move(sample));
  }
  return out;
}

}  // namespace korvi::service::demo
