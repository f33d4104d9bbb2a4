// File contents on disk, named only by generated ids, and the signed addresses that reach them.
#include "uploads/storage.hpp"

#include <sodium.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/time.hpp"

namespace korvi::service::uploads {
namespace {

// An empty data_dir falls back to a relative "data" folder, which resolves against the process's
// working directory.
std::filesystem::path data_root(const Services& svc) {
  return svc.config.data_dir.empty() ? std::filesystem::path("data")
                                     : std::filesystem::path(svc.config.data_dir);
}

// sodium_bin2hex writes a terminating NUL, so the buffer needs 2n+1 bytes; the NUL is popped
// afterwards. For example, 32 bytes give a 64-character string.
std::string hex(const unsigned char* bytes, std::size_t n) {
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}

// Reads the signing key, creating it (readable by this account only) when it is missing.
Result<std::string> load_or_create_key(const std::filesystem::path& path) {
  std::string key;
  // Only the first line is read, and it is accepted only at 64 characters, the hex length of a
  // 32-byte HMAC-SHA256 key. A shorter or longer line causes a new key to be generated over it.
  if (std::ifstream in(path, std::ios::binary); in) {
    std::getline(in, key);
    if (key.size() == 64) return key;
  }
  std::array<unsigned char, crypto_auth_hmacsha256_KEYBYTES> raw{};
  randombytes_buf(raw.data(), raw.size());
  key = hex(raw.data(), raw.size());
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const auto tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return Error{"cannot write the upload signing key"};
    ::chmod(tmp.c_str(), 0600);
    out << key << "\n";
    if (!out) return Error{"cannot write the upload signing key"};
  }
  // The key is moved into place by rename, so a reader sees either the old file or the complete
  // new one, never a half-written key.
  std::filesystem::rename(tmp, path, ec);
  if (ec) return Error{"cannot store the upload signing key: " + ec.message()};
  return key;
}

// The key is cached for the life of the process under a mutex, so only the first call touches
// disk. Later calls ignore svc's data folder and reuse the cached key. A failed load leaves the
// cache empty, so the next call tries again.
Result<std::string> signing_key(const Services& svc) {
  static std::mutex mutex;
  static std::string key;
  std::lock_guard lock(mutex);
  if (key.empty()) {
    auto loaded = load_or_create_key(data_root(svc) / "upload-signing.key");
    if (!loaded) return loaded.error();
    key = std::move(*loaded);
  }
  return key;
}

std::string_view grant_name(Grant g) {
  switch (g) {
    case Grant::kPut:
      return "put";
    case Grant::kInline:
      return "inline";
    case Grant::kAttachment:
      return "attachment";
  }
  return "";
}

// The grant name, id and expiry are joined with newlines before signing, so a signature for one
// grant or file doesn't verify for another. The HMAC key is the hex text itself, not the decoded
// bytes.
Result<std::string> mac(const Services& svc, Grant grant, std::string_view id,
                        std::string_view expires) {
  auto key = signing_key(svc);
  if (!key) return key.error();
  std::string message;
  message.append(grant_name(grant)).append("\n").append(id).append("\n").append(expires);
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> out{};
  crypto_auth_hmacsha256_state st;
  crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(key->data()),
                              key->size());
  crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(message.data()),
                                message.size());
  crypto_auth_hmacsha256_final(&st, out.data());
  return hex(out.data(), out.size());
}

std::filesystem::path content_path(const Services& svc, std::string_view id) {
  return storage_root(svc) / std::string(id);
}

}  // namespace

std::filesystem::path storage_root(const Services& svc) {
  return data_root(svc) / "files";
}

// A valid id is 1–64 characters from letters, digits, '-' and '_'. With no dot or separator, it
// always forms a single name directly under the storage root.
bool generated_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (const char ch : id) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                    (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    if (!ok) return false;
  }
  return true;
}

Result<std::string> sign(const Services& svc, Grant grant, std::string_view id,
                         std::int64_t expires_ms) {
  // The expiry is signed in its decimal text form; verify recomputes the MAC over the text exactly
  // as received.
  const auto expires = std::to_string(expires_ms);
  auto sig = mac(svc, grant, id, expires);
  if (!sig) return sig.error();
  return "expires=" + expires + "&sig=" + *sig;
}

bool verify(const Services& svc, Grant grant, std::string_view id, std::string_view expires,
            std::string_view sig) {
  std::int64_t when = 0;
  // The whole string must parse as an integer: "900000" passes, while "900000x" or an empty value
  // is refused before any MAC work.
  const auto [end, ec] = std::from_chars(expires.data(), expires.data() + expires.size(), when);
  if (ec != std::errc() || end != expires.data() + expires.size()) return false;
  // An expiry equal to the current millisecond still passes; only an earlier one is refused.
  if (when < now_ms()) return false;
  auto expected = mac(svc, grant, id, expires);
  // A failure to load the key also counts as a refusal. The comparison takes constant time.
  return expected && equal_constant_time(*expected, sig);
}

Result<void> write_content(const Services& svc, std::string_view id, std::string_view bytes) {
  if (!generated_id(id)) return Error{"not a generated file id"};
  std::error_code ec;
  std::filesystem::create_directories(storage_root(svc), ec);
  if (ec) return Error{"cannot create the file storage: " + ec.message()};
  const auto final_path = content_path(svc, id);
  // Each temporary name carries a fresh id, so two writes for the same file never share a
  // temporary file.
  const auto tmp = final_path.string() + "." + new_id() + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::filesystem::remove(tmp, ec);
      return Error{"cannot write a file's content"};
    }
  }
  // std::filesystem::rename replaces any existing content in one step; on failure the temporary
  // file is removed.
  std::filesystem::rename(tmp, final_path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return Error{"cannot store a file's content"};
  }
  return {};
}

Result<std::string> read_content(const Services& svc, std::string_view id) {
  if (!generated_id(id)) return Error{"not a generated file id"};
  // The whole file is read into memory.
  std::ifstream in(content_path(svc, id), std::ios::binary);
  if (!in) return Error{"no content for this file"};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::int64_t content_size(const Services& svc, std::string_view id) {
  if (!generated_id(id)) return -1;
  std::error_code ec;
  // A missing file or a stat failure gives -1, as does a malformed id.
  const auto size = std::filesystem::file_size(content_path(svc, id), ec);
  return ec ? -1 : static_cast<std::int64_t>(size);
}

void remove_content(const Services& svc, std::string_view id) {
  if (!generated_id(id)) return;
  std::error_code ec;
  // Errors are ignored, so removing content that is already gone has no effect.
  std::filesystem::remove(content_path(svc, id), ec);
}

}  // namespace korvi::service::uploads
