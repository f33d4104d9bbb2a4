/*
 * Implements the publishing tool's three commands: keygen makes a minisign key pair, bundle packs
 * a web folder into a signed per-build archive with its feed, and app signs a program binary and
 * writes its feed. Each command parses its options against a fixed list of known names, fetches
 * every required value before returning the first error in that list's order, and reports failures
 * as Result errors. Signed artefacts go through publish_signed, which checks the size limit and
 * writes the file before its .minisig; latest.json is written last and its path printed.
 */
#include "commands.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "files.hpp"
#include "korvi/common/base64.hpp"
#include "korvi/common/minisign.hpp"
#include "korvi/common/semver.hpp"
#include "options.hpp"
#include "pack.hpp"

namespace korvi::publish {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// The client refuses larger downloads, so publishing one would only strand it.
constexpr std::size_t kLargestDownload = 104'857'600;
// Both the app's file name and the key under platforms in its feed use this value.
constexpr std::string_view kPlatform = "linux-x86_64";

// Read errors pass through unchanged; a parse error gets the key's path in front.
Result<minisign::SecretKey> load_key(const std::string& path) {
  auto text = read_file(path);
  if (!text) return text.error();
  auto key = minisign::parse_secret_key(*text);
  if (!key) return fail(path + ": " + key.error().message);
  return key;
}

// The value must parse as semver, but the text is returned exactly as given.
Result<std::string> checked_version(const Options& options) {
  auto version = options.required("version");
  if (!version) return version;
  if (auto parsed = parse_semver(*version); !parsed) return parsed.error();
  return version;
}

// Trailing slashes are stripped so callers can append "/ota/..." or "/" plus a name without
// doubling them; "<base>//" becomes "<base>".
Result<std::string> base_url(const Options& options) {
  auto url = options.required("base-url");
  if (!url) return url;
  if (url->rfind("https://", 0) != 0 && url->rfind("http://", 0) != 0) {
    return fail("--base-url must start with https:// or http://");
  }
  while (!url->empty() && url->back() == '/') url->pop_back();
  return url;
}

// Whole seconds since the Unix epoch, written into trusted comments as timestamp:<seconds>.
long long unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The format gives 20 characters in the YYYY-MM-DDTHH:MM:SSZ pattern in UTC, which fit the 32-byte
// buffer with its terminator.
std::string rfc3339_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text.data();
}

// Writes a signed artefact and its .minisig, and answers the signature file text.
Result<std::string> publish_signed(const fs::path& path, const std::string& bytes,
                                   const minisign::SecretKey& key, const std::string& comment,
                                   Access access) {
  // The check runs before signing or writing, so an oversized artefact leaves nothing on disk; the
  // limit is 100 × 1024 × 1024 bytes.
  if (bytes.size() > kLargestDownload) {
    return fail(path.filename().string() + " is over 100 MiB, which clients refuse");
  }
  const std::string signature = minisign::sign(key, bytes, comment);
  // The artefact gets the caller's access and is written before its .minisig, which takes
  // write_file's default access; the returned text is the whole signature file, which callers
  // base64 into the feed.
  if (auto wrote = write_file(path, bytes, access); !wrote) return wrote.error();
  if (auto wrote = write_file(path.string() + ".minisig", signature); !wrote) return wrote.error();
  return signature;
}

// Exactly 16 characters from 0-9 and a-f; upper-case hex is refused.
bool is_fingerprint(std::string_view text) {
  return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

Result<void> keygen(std::span<char* const> args) {
  constexpr std::array<std::string_view, 1> kKnown{"out"};
  auto options = Options::parse(args, kKnown);
  if (!options) return options.error();
  auto out = options->required("out");
  if (!out) return out.error();
  const fs::path folder = *out;
  // Overwriting would silently orphan every build that trusts the old key.
  if (fs::exists(folder / "korvi.key")) {
    return fail((folder / "korvi.key").string() +
                " already exists; move it away to make a new key");
  }
  // The same public key file is saved as korvi.pub and, base64 encoded with a trailing newline, as
  // korvi.pub.b64, and is printed on success.
  const auto pair = minisign::generate_key_pair();
  const std::string public_base64 = base64_encode(minisign::public_key_file(pair));
  // The secret key is written first, readable by its owner only.
  if (auto wrote =
          write_file(folder / "korvi.key", minisign::secret_key_file(pair), Access::owner_only);
      !wrote) {
    return wrote;
  }
  if (auto wrote = write_file(folder / "korvi.pub", minisign::public_key_file(pair)); !wrote) {
    return wrote;
  }
  if (auto wrote = write_file(folder / "korvi.pub.b64", public_base64 + "\n"); !wrote) {
    return wrote;
  }
  std::cout << public_base64 << "\n";
  return {};
}

Result<void> bundle(std::span<char* const> args) {
  constexpr std::array<std::string_view, 6> kKnown{"dist", "version",     "key",
                                                   "out",  "fingerprint", "base-url"};
  auto options = Options::parse(args, kKnown);
  if (!options) return options.error();
  auto dist = options->required("dist");
  auto version = checked_version(*options);
  auto key_path = options->required("key");
  auto out = options->required("out");
  auto fingerprint = options->required("fingerprint");
  auto url = base_url(*options);
  // All values are fetched before any is checked, so this loop returns the first failure in the
  // order dist, version, key, out, fingerprint, base-url.
  for (const auto* value : {&dist, &version, &key_path, &out, &fingerprint, &url}) {
    if (!*value) return value->error();
  }
  if (!is_fingerprint(*fingerprint)) {
    return fail("--fingerprint must be the build's 16 lower-case hexadecimal characters");
  }
  if (!fs::is_regular_file(fs::path(*dist) / "index.html")) {
    return fail(*dist + " has no index.html at its top");
  }
  auto key = load_key(*key_path);
  if (!key) return key.error();
  auto archive = pack_folder(*dist);
  if (!archive) return archive.error();

  const std::string name = "korvi-" + *version + ".tar.gz";
  // With version 1.2.0 and fingerprint 0123456789abcdef the archive lands at
  // <out>/ota/0123456789abcdef/korvi-1.2.0.tar.gz, and the feed's url is the base URL plus the
  // same ota/... part.
  const fs::path feed_folder = fs::path(*out) / "ota" / *fingerprint;
  // The trusted comment is tab separated, for example timestamp:<seconds>, a tab, then
  // version:1.2.0; app adds a file: field between the two.
  const std::string comment = "timestamp:" + std::to_string(unix_now()) + "\tversion:" + *version;
  auto signature = publish_signed(feed_folder / name, *archive, *key, comment, Access::everyone);
  if (!signature) return signature.error();
  // The feed goes last so it never names an archive that is not there yet.
  const ordered_json feed = {{"version", *version},
                             {"url", *url + "/ota/" + *fingerprint + "/" + name},
                             {"signature", base64_encode(*signature)}};
  // ordered_json keeps the keys version, url and signature in insertion order, and dump(2) indents
  // them by two spaces.
  if (auto wrote = write_file(feed_folder / "latest.json", feed.dump(2) + "\n"); !wrote) {
    return wrote;
  }
  std::cout << (feed_folder / "latest.json").string() << "\n";
  return {};
}

Result<void> app(std::span<char* const> args) {
  constexpr std::array<std::string_view, 6> kKnown{"binary", "version",  "key",
                                                   "out",    "base-url", "notes"};
  auto options = Options::parse(args, kKnown);
  if (!options) return options.error();
  auto binary = options->required("binary");
  auto version = checked_version(*options);
  auto key_path = options->required("key");
  auto out = options->required("out");
  auto url = base_url(*options);
  auto notes = options->required("notes");
  for (const auto* value : {&binary, &version, &key_path, &out, &url, &notes}) {
    if (!*value) return value->error();
  }
  auto key = load_key(*key_path);
  if (!key) return key.error();
  auto bytes = read_file(*binary);
  if (!bytes) return bytes.error();

  // The binary is published without an extension as korvi-<version>-linux-x86_64 and written with
  // program access.
  const std::string name = "korvi-" + *version + "-" + std::string(kPlatform);
  const std::string comment =
      "timestamp:" + std::to_string(unix_now()) + "\tfile:" + name + "\tversion:" + *version;
  auto signature = publish_signed(fs::path(*out) / name, *bytes, *key, comment, Access::program);
  if (!signature) return signature.error();
  // The feed has a single platforms entry keyed by kPlatform, with pub_date in UTC from
  // rfc3339_now and notes copied as given from --notes.
  const ordered_json feed = {
      {"version", *version},
      {"notes", *notes},
      {"pub_date", rfc3339_now()},
      {"platforms",
       {{std::string(kPlatform),
         {{"url", *url + "/" + name}, {"signature", base64_encode(*signature)}}}}}};
  if (auto wrote = write_file(fs::path(*out) / "latest.json", feed.dump(2) + "\n"); !wrote) {
    return wrote;
  }
  std::cout << (fs::path(*out) / "latest.json").string() << "\n";
  return {};
}

}  // namespace korvi::publish
