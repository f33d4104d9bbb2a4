// Unpacking bundles made by GNU tar and signed by Debian's minisign, including hostile ones.

#include "ota/unpack.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../common/tests/test_files.hpp"
#include "korvi/common/minisign.hpp"

namespace korvi::ota {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::write_text;

// A sandbox with sources under src*/, archives beside them and an empty working folder
// `work/`, so anything that escapes the working folder lands in the sandbox where we see it.
class Unpack : public ::testing::Test {
 protected:
  // Each test gets a fresh mkdtemp sandbox, and work/ is created empty, so landed() lists "work/"
  // even when nothing was unpacked.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvi-unpack-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    fs::create_directory(work());
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path work() const { return dir_ / "work"; }

  // Runs a shell command inside the sandbox.
  void sh(const std::string& command) {
    // Output is discarded and only the exit status is checked, so a missing tar, gzip or minisign
    // fails here; ASSERT_EQ only leaves this helper, so the calling test keeps running after a
    // failed command.
    const std::string full = "cd '" + dir_.string() + "' && (" + command + ") >/dev/null 2>&1";
    ASSERT_EQ(std::system(full.c_str()), 0) << command;
  }

  // Packs with GNU tar (its arguments after -cf), gzips, and answers the archive bytes.
  std::string pack(const std::string& tar_arguments) {
    // The old b.tar and b.tar.gz are removed first because gzip refuses to overwrite an existing
    // b.tar.gz; -n keeps the original name and time out of the gzip header.
    sh("rm -f b.tar b.tar.gz && tar -cf b.tar " + tar_arguments + " && gzip -n b.tar");
    return read_text(dir_ / "b.tar.gz");
  }

  // Lists everything under the sandbox except the sources, relative to the sandbox.
  std::vector<std::string> landed() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      const auto relative = entry.path().lexically_relative(dir_).string();
      // rfind(x, 0) == 0 is a prefix test; it hides src, src2, src.key, src.pub, b.tar.gz and
      // b.tar.gz.minisig, leaving work/ and anything that escaped it.
      if (relative.rfind("src", 0) == 0 || relative.rfind("b.tar", 0) == 0) continue;
      // The symlink test comes first because is_directory follows links, so a link to a folder is
      // still marked "@"; "?" covers anything else, such as a fifo.
      found.push_back(relative + (entry.is_symlink()        ? "@"
                                  : entry.is_directory()    ? "/"
                                  : entry.is_regular_file() ? ""
                                                            : "?"));
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path dir_;
};

TEST(BundlePath, KeepsPlainNamesAndRefusesEverythingThatLeavesTheFolder) {
  // Accepted paths are split on slashes with empty and "." parts dropped; names that only contain
  // dots, such as "..." or "c..", are kept, and "./" yields no parts.
  const std::pair<const char*, std::vector<std::string>> kept[] = {
      {"index.html", {"index.html"}},
      {"./assets/app.js", {"assets", "app.js"}},
      {"a//b/", {"a", "b"}},
      {"...", {"..."}},
      {"a/..b/c..", {"a", "..b", "c.."}},
      {"./", {}},
  };
  for (const auto& [path, parts] : kept) {
    auto result = bundle_path_parts(path);
    ASSERT_TRUE(result.ok()) << path;
    EXPECT_EQ(*result, parts) << path;
  }
  // Refused forms include the empty path, any ".." part even when it would stay inside ("a/.."), a
  // leading slash or backslash, backslash paths climbing with "..", and drive letters with or
  // without a separator.
  for (const char* path :
       {"", "..", "../x", "a/../../x", "./..", "a/..", "/etc/x", "//server/x", R"(\x)",
        R"(\\server\share\x)", R"(a\..\..\x)", "C:x", "c:/x", R"(C:\x)"}) {
    auto result = bundle_path_parts(path);
    ASSERT_FALSE(result.ok()) << path;
    EXPECT_EQ(result.error().message, std::string("unsafe path in the bundle: ") + path);
  }
}

TEST_F(Unpack, ReadsSignedPaxAndGnuArchivesWithLongNames) {
  // The name is 7 + 60 + 1 + 120 + 3 = 191 characters and its last part alone is 123, too long for
  // a plain ustar header even with its prefix field, so both formats must use their long-name
  // records.
  const std::string long_name =
      "assets/" + std::string(60, 'd') + "/" + std::string(120, 'f') + ".js";
  // The UTF-8 name and the content holding a NUL and 0xff check that names and bytes pass through
  // unchanged.
  const std::pair<std::string, std::string> files[] = {
      {"index.html", "<!doctype html>"},
      {"assets/app.js", "console.log(1)"},
      {long_name, "long"},
      {"fonts/L\xc3\xb6ra.woff2", std::string("\0\x01\xff", 3)},
  };
  for (const auto& [path, content] : files) write_text(dir_ / "src" / path, content);
  fs::create_directories(dir_ / "src" / "empty");
  // -W makes a key without a password, so the signing step below runs without a prompt.
  sh("minisign -G -W -p src.pub -s src.key");
  const auto key = minisign::parse_public_key(read_text(dir_ / "src.pub"));
  ASSERT_TRUE(key.ok());

  for (const char* format : {"pax", "gnu"}) {
    SCOPED_TRACE(format);
    const std::string archive = pack(std::string("--format=") + format + " -C src .");
    // The signature covers b.tar.gz as written to disk, and archive was read from that same file,
    // so the verify below checks the exact bytes handed to unpack_bundle.
    sh("minisign -S -W -s src.key -m b.tar.gz -t 'version:0.13.0'");
    auto sig = minisign::parse_signature(read_text(dir_ / "b.tar.gz.minisig"));
    ASSERT_TRUE(sig.ok());
    ASSERT_TRUE(minisign::verify(*key, *sig, archive).ok());

    auto unpacked = unpack_bundle(archive, work());
    ASSERT_TRUE(unpacked.ok()) << unpacked.error().message;
    for (const auto& [path, content] : files) EXPECT_EQ(read_text(work() / path), content) << path;
    EXPECT_TRUE(fs::is_directory(work() / "empty"));
    // work/ is emptied between formats so the second run cannot pass on files left by the first.
    fs::remove_all(work());
    fs::create_directory(work());
  }
}

TEST_F(Unpack, RefusesEntriesThatWouldLandOutsideTheFolder) {
  write_text(dir_ / "src" / "index.html", "start");
  write_text(dir_ / "src" / "x", "escaped");
  const std::string outside = (dir_ / "escaped").string();
  // outside is an absolute path into the sandbox; pack uses -P so tar keeps it absolute, and
  // --transform renames the entry x to each case name.
  const std::string cases[] = {"../x", "a/../../x", outside, "./../x", "C:x"};
  for (const auto& name : cases) {
    const std::string archive = pack("-P -C src index.html --transform 's,^x$," + name + ",' x");
    auto result = unpack_bundle(archive, work());
    ASSERT_FALSE(result.ok()) << name;
    EXPECT_EQ(result.error().message, "unsafe path in the bundle: " + name);
    // index.html comes before the bad entry, so it is expected to be written before the refusal,
    // and nothing else may appear inside or outside work/.
    EXPECT_EQ(landed(), (std::vector<std::string>{"work/", "work/index.html"})) << name;
    fs::remove_all(work());
    fs::create_directory(work());
  }
}

TEST_F(Unpack, SkipsLinksDevicesAndFifosAndNeverWritesThroughThem) {
  write_text(dir_ / "src" / "index.html", "start");
  write_text(dir_ / "src2" / "up" / "escaped", "through the link");
  write_text(dir_ / "src2" / "abs" / "escaped", "through the absolute link");
  // up points at the sandbox through "..", abs at the sandbox by absolute path, hard is a hard
  // link, passwd a link out of the sandbox and pipe a fifo; the files from src2 then sit behind
  // up/ and abs/, so writing through either link would land outside work/.
  sh("cd src && ln -s .. up && ln -s '" + dir_.string() +
     "' abs && ln index.html hard && "
     "ln -s /etc/passwd passwd && mkfifo pipe");
  const std::string archive =
      pack("-C src index.html hard passwd pipe up abs -C ../src2 up/escaped abs/escaped");
  auto result = unpack_bundle(archive, work());
  ASSERT_TRUE(result.ok()) << result.error().message;
  // hard, passwd and pipe are expected to be absent, and up and abs are plain folders made for
  // their files rather than links.
  EXPECT_EQ(landed(), (std::vector<std::string>{"work/", "work/abs/", "work/abs/escaped",
                                                "work/index.html", "work/up/", "work/up/escaped"}));
  EXPECT_EQ(read_text(work() / "up" / "escaped"), "through the link");
}

TEST_F(Unpack, ADirectoryAfterAFileOfTheSameNameCannotEscape) {
  write_text(dir_ / "src" / "a", "a file");
  write_text(dir_ / "src2" / "a" / "x", "inside a folder");
  const std::string archive = pack("-C src a -C ../src2 a");
  auto result = unpack_bundle(archive, work());
  ASSERT_FALSE(result.ok());
  // tar stores the folder as "a/" before a/x; that entry cannot become a folder over the file a,
  // so the expected message is the system's ENOTDIR text, and the earlier file keeps its content.
  EXPECT_EQ(result.error().message, "a/: Not a directory");
  EXPECT_EQ(landed(), (std::vector<std::string>{"work/", "work/a"}));
  EXPECT_EQ(read_text(work() / "a"), "a file");
}

TEST_F(Unpack, ALaterEntryReplacesAnEarlierFileOfTheSamePath) {
  // The first file is longer, so a write that did not truncate would leave its tail after
  // "second".
  write_text(dir_ / "src" / "index.html", "the first, longer version");
  write_text(dir_ / "src2" / "index.html", "second");
  ASSERT_TRUE(unpack_bundle(pack("-C src index.html -C ../src2 index.html"), work()).ok());
  EXPECT_EQ(read_text(work() / "index.html"), "second");
}

TEST_F(Unpack, PassesOnTheReadersErrorForBrokenArchives) {
  write_text(dir_ / "src" / "index.html", std::string(200000, 'x'));
  std::string archive = pack("-C src index.html");
  // Cutting the archive in half leaves a broken gzip stream; with plain text and empty input, only
  // a non-empty error message is required, not any particular text.
  const std::string cases[] = {"not an archive at all", archive.substr(0, archive.size() / 2), ""};
  for (const auto& bytes : cases) {
    auto result = unpack_bundle(bytes, work());
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().message.empty());
  }
}

}  // namespace
}  // namespace korvi::ota
