/*
 * Checks the content fingerprint over a list of path-and-bytes source files, and the folder walk
 * that produces such a list. The pure tests pass fixed lists to fingerprint_of. They expect a
 * 16-character lowercase hex text that is stable, does not depend on input order, and changes with
 * every path, byte and file count. The WebFolder fixture builds a fresh temporary tree for each
 * test and hands it to collect_web_files. The tests then check either the sorted, slash-prefixed
 * paths or the error it answers.
 */
#include "embed/fingerprint.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "embed/source_files.hpp"

namespace korvi::embed {
namespace {

namespace fs = std::filesystem;

// Listed in path order, so the swap below produces an unsorted list. The second entry is built
// with an explicit length so the string keeps all three bytes, including the leading NUL.
const std::vector<SourceFile> kBase{
    {"/assets/app.js", "console.log('korvi')"},
    {"/favicon.ico", std::string("\0\x01\x02", 3)},
    {"/index.html", "<!doctype html>"},
};

// Accepts exactly sixteen characters from the digits and a to f; an uppercase letter or any other
// length fails.
bool is_lower_hex_16(const std::string& text) {
  return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(Fingerprint, StableSixteenLowerHexCharacters) {
  const auto first = fingerprint_of(kBase);
  EXPECT_TRUE(is_lower_hex_16(first)) << first;
  EXPECT_EQ(fingerprint_of(kBase), first);
  // The empty list still yields a well-formed fingerprint.
  EXPECT_TRUE(is_lower_hex_16(fingerprint_of({})));

  // Order of discovery does not matter: the files are hashed sorted by path.
  auto shuffled = kBase;
  std::swap(shuffled[0], shuffled[2]);
  EXPECT_EQ(fingerprint_of(shuffled), first);
}

TEST(Fingerprint, ChangesWithAnyPathOrByte) {
  const auto base = fingerprint_of(kBase);
  // Each edit works on a fresh copy of kBase, so the cases do not build on each other.
  auto changed = [&](auto edit) {
    auto files = kBase;
    edit(files);
    return fingerprint_of(files) != base;
  };
  // Flips the lowest bit of the fourth byte of the first file's text.
  EXPECT_TRUE(changed([](auto& f) { f[0].bytes[3] ^= 1; })) << "one bit of one file";
  EXPECT_TRUE(changed([](auto& f) { f[1].bytes.back() = '\3'; })) << "last binary byte";
  EXPECT_TRUE(changed([](auto& f) { f[2].bytes += '\n'; })) << "one byte more";
  EXPECT_TRUE(changed([](auto& f) { f[0].path = "/assets/app2.js"; })) << "a renamed file";
  EXPECT_TRUE(changed([](auto& f) { f.pop_back(); })) << "a removed file";
  // Adding a zero-length file must still change the result, so a file counts even when it adds no
  // bytes.
  EXPECT_TRUE(changed([](auto& f) { f.push_back({"/empty.txt", ""}); })) << "an empty file";
}

TEST(Fingerprint, FramingKeepsPathAndBytesApart) {
  // Each pair concatenates to the same bytes; only the lengths tell them apart.
  const std::vector<SourceFile> a{{"/ab", "c"}};
  const std::vector<SourceFile> b{{"/a", "bc"}};
  EXPECT_NE(fingerprint_of(a), fingerprint_of(b));
  // Here the boundary moves between files: a slash shifts from the first file's bytes into the
  // second file's path.
  const std::vector<SourceFile> c{{"/a", "x/b"}, {"/c", "y"}};
  const std::vector<SourceFile> d{{"/a", "x"}, {"/b/c", "y"}};
  EXPECT_NE(fingerprint_of(c), fingerprint_of(d));
}

class WebFolder : public ::testing::Test {
 protected:
  // The folder name joins the run's random seed and the test name. Any leftover from an earlier
  // run is removed first, so each test starts from an empty folder.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("korvi-embed-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Creates missing parent folders and writes in binary mode, so NUL bytes and line endings land
  // unchanged.
  void write(const fs::path& relative, const std::string& bytes) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }

  fs::path root_;
};

TEST_F(WebFolder, CollectsEveryFileSortedWithLeadingSlash) {
  write("index.html", "<html>");
  write("assets/z.js", "z");
  write("assets/fonts/a.woff2", std::string("\0\1", 2));
  write("B.txt", "upper case sorts first");
  // A folder with no files must not appear in the result.
  fs::create_directories(root_ / "empty-folder");

  const auto files = collect_web_files(root_);
  ASSERT_TRUE(files) << files.error().message;
  std::vector<std::string> paths;
  for (const auto& f : *files) paths.push_back(f.path);
  // Uppercase B comes before lowercase a, which matches byte-wise ordering of the paths.
  EXPECT_EQ(paths, (std::vector<std::string>{"/B.txt", "/assets/fonts/a.woff2", "/assets/z.js",
                                             "/index.html"}));
  // Index 1 is the font file; its two bytes, including the NUL, must come back intact.
  EXPECT_EQ((*files)[1].bytes, std::string("\0\1", 2));
}

TEST_F(WebFolder, RefusesNamesNoRequestCouldReach) {
  write("index.html", "<html>");
  // A backslash inside a file name makes the whole collection fail rather than skipping that file,
  // and the error text must name the file.
  write("assets/a\\b.js", "");
  const auto files = collect_web_files(root_);
  ASSERT_FALSE(files);
  EXPECT_NE(files.error().message.find("a\\b.js"), std::string::npos) << files.error().message;
}

TEST_F(WebFolder, MissingFolderFails) {
  // A root that does not exist answers an error, not an empty list.
  EXPECT_FALSE(collect_web_files(root_ / "nope"));
}

}  // namespace
}  // namespace korvi::embed
