/*
 * Checks the generator that turns embedded files into C++ source. cpp_string_literal must escape
 * bytes so the literal means exactly the input. generate_sources must lay compressed file bytes
 * and the tray strings into one blob, and emit a table and assembly that point into it by offset
 * and length.
 */
#include "embed/generated_sources.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvi::embed {
namespace {

using namespace std::string_literals;

TEST(CppStringLiteral, MeansExactlyTheBytes) {
  // Plain characters pass through. Quotes, backslash, question mark, NUL and bytes above 127
  // become three-digit octal escapes.
  const std::pair<std::string, std::string_view> cases[] = {
      {"/assets/a.js", R"("/assets/a.js")"},
      {"say \"hi\"", R"("say \042hi\042")"},
      {"a\\b", R"("a\134b")"},
      // A hex escape would swallow the digits that follow; octal stops after three.
      {"\x01"
       "23",
       R"("\00123")"},
      {"\0x"s, R"("\000x")"},
      {"a?b", R"("a\077b")"},
      {"é", R"("\303\251")"},
  };
  for (const auto& [text, literal] : cases) {
    EXPECT_EQ(cpp_string_literal(text), literal);
  }
}

TEST(GenerateSources, LaysFilesThenTrayImagesIntoOneBlob) {
  const std::vector<SourceFile> files{{"/assets/a.css", "body{}"}, {"/index.html", "<html>"}};
  const std::vector<std::string> compressed{"AAAA", "BB"};
  const EmbedInput input{files, compressed, "0123456789abcdef", "P", "WW", "NNN"};

  const auto out = generate_sources(input, "/build dir/\"q\"/blob.bin");

  // The files take offsets 0 to 3 and 4 to 5, then the three tray strings follow at 6, 7 and 9,
  // giving 12 bytes in all.
  EXPECT_EQ(out.blob, "AAAABBPWWNNN");
  const auto& cpp = out.table_cpp;
  EXPECT_NE(cpp.find("korvi_embedded_blob[12]"), std::string::npos) << cpp;
  EXPECT_NE(
      cpp.find(R"({"/assets/a.css", {korvi_embedded_blob + 0, 4}, 6, "text/css; charset=utf-8"})"),
      std::string::npos)
      << cpp;
  EXPECT_NE(
      cpp.find(R"({"/index.html", {korvi_embedded_blob + 4, 2}, 6, "text/html; charset=utf-8"})"),
      std::string::npos)
      << cpp;
  // NNN is the last string, so it sits at offset 9 with length 3.
  EXPECT_NE(cpp.find("kTrayNeedsYou{korvi_embedded_blob + 9, 3}"), std::string::npos) << cpp;
  EXPECT_NE(cpp.find(R"(return "0123456789abcdef";)"), std::string::npos) << cpp;
  // The blob path, with its space and quotes, must reach the .incbin directive escaped.
  EXPECT_NE(out.blob_asm.find(R"(.incbin "/build dir/\"q\"/blob.bin")"), std::string::npos)
      << out.blob_asm;
}

}  // namespace
}  // namespace korvi::embed
