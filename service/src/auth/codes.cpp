/*
 * Handles one-time emailed codes for confirming an address and for resetting a password, kept in
 * the codes table with one row per email and purpose. send_code stores only a hash of the new code
 * and queues the mail that carries it. check_code compares a typed code against that hash,
 * counting wrong tries and deleting the row on a match. code_alive reports whether a usable row
 * exists. A row past its expiry or with kMaxAttempts wrong tries counts as spent in both
 * check_code and code_alive.
 */
#include "auth/codes.hpp"

#include "core/crypto.hpp"
#include "core/time.hpp"
#include "db/query.hpp"
#include "dev/outbox.hpp"

namespace korvi::service::auth {
namespace {

// After five wrong tries even the right code gives kExpired.
constexpr std::int64_t kMaxAttempts = 5;

std::string_view purpose_name(CodePurpose p) {
  return p == CodePurpose::kVerify ? "verify" : "reset";
}

// The code is bound to its address and purpose so a stolen hash says nothing about other rows.
std::string code_hash(std::string_view email, CodePurpose purpose, std::string_view code) {
  // Newline separators keep the parts from running together when hashed.
  return sha256_hex(std::string(purpose_name(purpose)) + "\n" + std::string(email) + "\n" +
                    std::string(code));
}

}  // namespace

std::string normalise_code(std::string_view code) {
  std::string out;
  for (char c : code) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Bytes outside ASCII letters and digits are dropped: "ab12-cd34" becomes "AB12CD34".
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out.push_back(c);
  }
  return out;
}

Result<void> send_code(db::Connection& c, const Config& config, std::string_view email,
                       CodePurpose purpose) {
  const auto now = now_ms();
  const std::string code = new_code(8);
  // INSERT OR REPLACE overwrites any earlier code for the same email and purpose, resetting
  // attempts to 0.
  auto stored = db::run(c,
                        "INSERT OR REPLACE INTO codes (email, purpose, code_hash, attempts, "
                        "expires_at, created_at) VALUES (?1, ?2, ?3, 0, ?4, ?5)",
                        email, purpose_name(purpose), code_hash(email, purpose, code),
                        now + config.code_ttl_s * 1000, now);
  if (!stored) return stored.error();
  // Whole minutes by integer division: 900 seconds shows as 15, and a TTL under 60 seconds shows
  // as 0.
  const auto minutes = std::to_string(config.code_ttl_s / 60);
  // Split after the fourth character for reading, e.g. ABCD-EFGH; normalise_code drops the dash
  // when the code is typed back.
  const std::string shown = code.substr(0, 4) + "-" + code.substr(4);
  if (purpose == CodePurpose::kVerify) {
    return dev::queue_mail(c, email, "Your Korvi code: " + shown,
                           "Enter this code to confirm your email: " + shown + "\n\nIt works for " +
                               minutes +
                               " minutes. If you didn't sign up for Korvi, ignore this email.");
  }
  return dev::queue_mail(c, email, "Reset your Korvi password: " + shown,
                         "Enter this code to set a new password: " + shown + "\n\nIt works for " +
                             minutes + " minutes. If you didn't ask for it, ignore this email.");
}

Result<CodeCheck> check_code(db::Connection& c, std::string_view email, CodePurpose purpose,
                             std::string_view code) {
  auto row = db::one(
      c, "SELECT code_hash, attempts, expires_at FROM codes WHERE email = ?1 AND purpose = ?2",
      [](const db::Statement& s) {
        return std::tuple{s.text(0), s.integer(1), s.integer(2)};
      },
      email, purpose_name(purpose));
  if (!row) return row.error();
  if (!*row) return CodeCheck::kMissing;
  const auto& [hash, attempts, expires_at] = **row;
  // An expired or spent code is reported without counting another attempt.
  if (expires_at <= now_ms() || attempts >= kMaxAttempts) return CodeCheck::kExpired;
  // The compare takes the same time wherever the hashes differ, so timing says nothing about how
  // close a guess was.
  if (!equal_constant_time(hash, code_hash(email, purpose, normalise_code(code)))) {
    auto counted =
        db::run(c, "UPDATE codes SET attempts = attempts + 1 WHERE email = ?1 AND purpose = ?2",
                email, purpose_name(purpose));
    if (!counted) return counted.error();
    return CodeCheck::kWrong;
  }
  // A match deletes the row so the same code cannot be used twice.
  auto used = db::run(c, "DELETE FROM codes WHERE email = ?1 AND purpose = ?2", email,
                      purpose_name(purpose));
  if (!used) return used.error();
  return CodeCheck::kMatch;
}

Result<bool> code_alive(db::Connection& c, std::string_view email, CodePurpose purpose) {
  // Applies the same expiry and attempt tests as check_code, so it is true exactly when a check
  // would not give kExpired or kMissing.
  auto n = db::scalar(c,
                      "SELECT COUNT(*) FROM codes WHERE email = ?1 AND purpose = ?2 AND "
                      "expires_at > ?3 AND attempts < ?4",
                      email, purpose_name(purpose), now_ms(), kMaxAttempts);
  if (!n) return n.error();
  return *n > 0;
}

}  // namespace korvi::service::auth
