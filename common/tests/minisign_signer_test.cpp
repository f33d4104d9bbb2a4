// Our keys and signatures against Debian's minisign, both ways.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "korvi/common/base64.hpp"
#include "korvi/common/minisign.hpp"
#include "test_files.hpp"

namespace korvi::minisign {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::write_text;

int run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

class Signer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvi-signer-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    d_ = dir_.string() + "/";
    write_text(dir_ / "message", message_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string d_;
  std::string message_ = "korvi-0.13.0.tar.gz bytes \x01\x02\x03";
};

TEST_F(Signer, KeyFilesRoundTripAndCarryThePublicKeyIn152Base64Characters) {
  const KeyPair pair = generate_key_pair();
  const std::string pub = public_key_file(pair);
  EXPECT_EQ(base64_encode(pub).size(), 152u);
  auto key = parse_public_key(pub);
  ASSERT_TRUE(key.ok());
  EXPECT_EQ(key->key_id, pair.public_key.key_id);
  EXPECT_EQ(key->key, pair.public_key.key);
  auto secret = parse_secret_key(secret_key_file(pair));
  ASSERT_TRUE(secret.ok());
  EXPECT_EQ(secret->key_id, pair.secret_key.key_id);
  EXPECT_EQ(secret->key, pair.secret_key.key);
}

TEST_F(Signer, MinisignAcceptsOurSignaturesAndRefusesThemForOtherBytes) {
  const KeyPair pair = generate_key_pair();
  write_text(dir_ / "k.pub", public_key_file(pair));
  write_text(dir_ / "message.minisig",
             sign(pair.secret_key, message_, "timestamp:1700000000\tversion:0.13.0"));
  const std::string check = "minisign -V -p " + d_ + "k.pub -m " + d_ + "message";
  EXPECT_EQ(run(check), 0);
  EXPECT_EQ(run(check + " -H"), 0) << "our signatures are pre-hashed";
  write_text(dir_ / "message", message_ + "!");
  EXPECT_NE(run(check), 0);
}

TEST_F(Signer, MinisignSignsWithOurSecretKeyFile) {
  const KeyPair pair = generate_key_pair();
  write_text(dir_ / "k.key", secret_key_file(pair));
  ASSERT_EQ(run("minisign -S -W -s " + d_ + "k.key -m " + d_ + "message -t 'version:0.13.0'"), 0);
  auto sig = parse_signature(read_text(dir_ / "message.minisig"));
  ASSERT_TRUE(sig.ok());
  EXPECT_TRUE(verify(pair.public_key, *sig, message_).ok());
}

TEST_F(Signer, SignsWithMinisignsSecretKeyFile) {
  ASSERT_EQ(run("minisign -G -W -p " + d_ + "m.pub -s " + d_ + "m.key"), 0);
  auto secret = parse_secret_key(read_text(dir_ / "m.key"));
  ASSERT_TRUE(secret.ok()) << secret.error().message;
  write_text(dir_ / "message.minisig", sign(*secret, message_, "version:0.13.0\nforged line"));
  EXPECT_EQ(run("minisign -V -p " + d_ + "m.pub -m " + d_ + "message"), 0);
  auto sig = parse_signature(read_text(dir_ / "message.minisig"));
  ASSERT_TRUE(sig.ok());
  EXPECT_EQ(sig->trusted_comment, "version:0.13.0 forged line");
}

TEST_F(Signer, RefusesPasswordProtectedAndDamagedSecretKeys) {
  const KeyPair pair = generate_key_pair();
  const std::string file = secret_key_file(pair);
  const auto newline = file.find('\n');
  std::string blob = *base64_decode(file.substr(newline + 1, file.size() - newline - 2));
  auto rebuild = [&](const std::string& bytes) {
    return file.substr(0, newline + 1) + base64_encode(bytes) + "\n";
  };
  std::string encrypted = blob;
  encrypted.replace(2, 2, "Sc");
  EXPECT_EQ(parse_secret_key(rebuild(encrypted)).error().message,
            "The secret key is protected by a password; make one with minisign -G -W");
  std::string damaged = blob;
  damaged[70] ^= 0x01;  // Inside the secret key, so the checksum no longer matches.
  EXPECT_EQ(parse_secret_key(rebuild(damaged)).error().message,
            "Invalid encoding in minisign data");
  EXPECT_FALSE(parse_secret_key(public_key_file(pair)).ok());
}

}  // namespace
}  // namespace korvi::minisign
