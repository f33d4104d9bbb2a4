// Parsing and verifying key and signature files made by Debian's minisign at test time.

#include "korvi/common/minisign.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "korvi/common/base64.hpp"
#include "test_files.hpp"

namespace korvi::minisign {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::write_text;

void run(const std::string& command) {
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// Two key pairs and a message signed pre-hashed and legacy by the first, and by the second.
class MinisignFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "korvi-minisign-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    const std::string d = dir_.string() + "/";
    message_ = "the interface bundle\n" + std::string(3000, 'x');
    write_text(dir_ / "message", message_);
    run("minisign -G -W -p " + d + "a.pub -s " + d + "a.key");
    run("minisign -G -W -p " + d + "b.pub -s " + d + "b.key");
    const std::string sign = "minisign -S -W -m " + d + "message -t 'version:0.13.0' ";
    run(sign + "-s " + d + "a.key -x " + d + "a.minisig");
    run(sign + "-l -s " + d + "a.key -x " + d + "a-legacy.minisig");
    run(sign + "-s " + d + "b.key -x " + d + "b.minisig");
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static std::string file(const char* name) { return read_text(dir_ / name); }

  static PublicKey key_a() {
    auto key = parse_public_key(file("a.pub"));
    EXPECT_TRUE(key.ok());
    return *key;
  }

  static Signature signature(const char* name) {
    auto parsed = parse_signature(file(name));
    EXPECT_TRUE(parsed.ok()) << name;
    return *parsed;
  }

  static inline fs::path dir_;
  static inline std::string message_;
};

TEST_F(MinisignFiles, AcceptsPrehashedAndLegacySignatures) {
  const auto prehashed = signature("a.minisig");
  const auto legacy = signature("a-legacy.minisig");
  EXPECT_TRUE(prehashed.prehashed);
  EXPECT_FALSE(legacy.prehashed);
  EXPECT_EQ(prehashed.trusted_comment, "version:0.13.0");
  for (const auto& sig : {prehashed, legacy}) {
    EXPECT_TRUE(verify(key_a(), sig, message_).ok());
    // The streaming form must agree however the message is cut.
    Verifier verifier(key_a(), sig);
    for (std::size_t at = 0; at < message_.size(); at += 777) {
      verifier.update(std::string_view(message_).substr(at, 777));
    }
    EXPECT_TRUE(verifier.finish().ok());
  }
}

TEST_F(MinisignFiles, RefusesAlteredInputsAndOtherKeys) {
  const std::string kDifferentKey =
      "The signature was created with a different key than the one provided";
  const std::string kFailed = "The signature verification failed";
  std::string flipped_message = message_;
  flipped_message[10] ^= 0x01;
  Signature flipped_signature = signature("a.minisig");
  flipped_signature.signature[5] ^= 0x01;
  Signature flipped_comment = signature("a.minisig");
  flipped_comment.trusted_comment = "version:0.13.1";
  Signature flipped_global = signature("a.minisig");
  flipped_global.global_signature[63] ^= 0x80;
  Signature legacy_flipped = signature("a-legacy.minisig");
  legacy_flipped.signature[0] ^= 0x01;
  // Same key id but another key: the id check passes and the signature must not.
  PublicKey impostor = key_a();
  impostor.key = parse_public_key(file("b.pub"))->key;

  struct Case {
    const char* name;
    PublicKey key;
    Signature sig;
    std::string message;
    std::string error;
  };
  const Case cases[] = {
      {"signed by another key", key_a(), signature("b.minisig"), message_, kDifferentKey},
      {"another key under the same id", impostor, signature("a.minisig"), message_, kFailed},
      {"one byte of the message", key_a(), signature("a.minisig"), flipped_message, kFailed},
      {"legacy, one byte of the message", key_a(), signature("a-legacy.minisig"), flipped_message,
       kFailed},
      {"one byte of the signature", key_a(), flipped_signature, message_, kFailed},
      {"legacy, one byte of the signature", key_a(), legacy_flipped, message_, kFailed},
      {"the trusted comment", key_a(), flipped_comment, message_, kFailed},
      {"the global signature", key_a(), flipped_global, message_, kFailed},
      {"the message cut short", key_a(), signature("a.minisig"), message_.substr(1), kFailed},
  };
  for (const auto& c : cases) {
    auto result = verify(c.key, c.sig, c.message);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().message, c.error) << c.name;
  }
}

TEST_F(MinisignFiles, ReadsCrlfFilesWithOrWithoutAFinalNewline) {
  std::string crlf;
  for (char c : file("a.minisig")) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  for (const std::string& text : {crlf, crlf.substr(0, crlf.size() - 2), crlf + "\r\n"}) {
    auto sig = parse_signature(text);
    ASSERT_TRUE(sig.ok()) << text;
    EXPECT_EQ(sig->trusted_comment, "version:0.13.0");
    EXPECT_TRUE(verify(key_a(), *sig, message_).ok());
  }
  std::string pub = file("a.pub");
  pub.pop_back();
  EXPECT_TRUE(parse_public_key(pub).ok());
}

// Rebuilds a file with its N-th line (0-based) replaced.
std::string with_line(const std::string& text, std::size_t index, const std::string& line) {
  std::istringstream in(text);
  std::string out;
  std::string current;
  for (std::size_t i = 0; std::getline(in, current); ++i)
    out += (i == index ? line : current) + "\n";
  return out;
}

std::string blob_with_algorithm(const std::string& base64_line, const char* algorithm) {
  std::string blob = *base64_decode(base64_line);
  blob.replace(0, 2, algorithm);
  return base64_encode(blob);
}

TEST_F(MinisignFiles, NamesWhatIsWrongWithMalformedFiles) {
  const std::string sig = file("a.minisig");
  const std::string pub = file("a.pub");
  std::istringstream sig_lines(sig);
  std::string sig_line;
  std::getline(sig_lines, sig_line);
  std::getline(sig_lines, sig_line);
  std::istringstream pub_lines(pub);
  std::string pub_line;
  std::getline(pub_lines, pub_line);
  std::getline(pub_lines, pub_line);

  const std::string kInvalid = "Invalid encoding in minisign data";
  struct Case {
    const char* name;
    bool is_key;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"signature line not base64", false, with_line(sig, 1, sig_line.substr(1)), kInvalid},
      {"signature line too short", false, with_line(sig, 1, base64_encode("EDabc")), kInvalid},
      {"global signature not base64", false, with_line(sig, 3, "!!!!"), kInvalid},
      {"trusted comment prefix missing", false, with_line(sig, 2, "version:0.13.0"), kInvalid},
      {"untrusted comment missing", false, with_line(sig, 0, "comment: x"), kInvalid},
      {"a line missing", false, sig.substr(0, sig.rfind('\n', sig.size() - 2) + 1), kInvalid},
      {"empty", false, "", kInvalid},
      {"unknown algorithm", false, with_line(sig, 1, blob_with_algorithm(sig_line, "Ex")),
       "Unexpected signature algorithm"},
      {"key not base64", true, with_line(pub, 1, "RWQ*" + pub_line.substr(4)), kInvalid},
      {"key with extra bytes", true, with_line(pub, 1, pub_line + "AAAA"), kInvalid},
      {"key algorithm", true, with_line(pub, 1, blob_with_algorithm(pub_line, "ED")),
       "This signature algorithm is not supported by this implementation"},
  };
  for (const auto& c : cases) {
    const Error error =
        c.is_key ? parse_public_key(c.text).error() : parse_signature(c.text).error();
    EXPECT_EQ(error.message, c.error) << c.name;
  }
}

TEST_F(MinisignFiles, StreamsFilesAndReportsReadFailures) {
  EXPECT_TRUE(verify_file(key_a(), signature("a.minisig"), dir_ / "message").ok());
  auto missing = verify_file(key_a(), signature("a.minisig"), dir_ / "absent");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "I/O error: No such file or directory");
}

TEST(MinisignText, DecodesTrimmedBase64ThatHoldsUtf8) {
  EXPECT_EQ(*decode_base64_text("  \tZm9v\r\n"), "foo");
  EXPECT_EQ(*decode_base64_text(base64_encode("k\xc3\xb6rvi")), "k\xc3\xb6rvi");
  EXPECT_EQ(decode_base64_text("Zm9").error().message, "Not valid base64");
  EXPECT_FALSE(decode_base64_text(base64_encode("\xff\xfe")).ok());
  EXPECT_FALSE(decode_base64_text("Zm 9v").ok());
}

}  // namespace
}  // namespace korvi::minisign
