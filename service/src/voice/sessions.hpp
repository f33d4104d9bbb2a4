#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace korvi::service::voice {

/// The longest a voice session lasts, in seconds.
inline constexpr std::int64_t kMaxSeconds = 600;

/// A person's voice chat with one bot.
struct Session {
  std::string id;
  std::string user_id;
  std::string agent_id;
  std::string language;         ///< Empty for automatic.
  std::string stt_token;        ///< The secret part of the current speech-to-text address.
  std::int64_t expires_at = 0;  ///< Epoch milliseconds.
};

/// What looking up a session found.
enum class Lookup { kFound, kMissing, kExpired };

/// Open voice sessions. They live only in memory: a session lasts minutes, and a restart ends the
/// audio streams they belong to anyway.
class Sessions {
 public:
  /// Opens a session lasting kMaxSeconds from `now`.
  Session open(std::string user_id, std::string agent_id, std::string language, std::int64_t now);
  /// The caller's session `id`; another person's session reads as missing.
  Lookup find(std::string_view id, std::string_view user_id, std::int64_t now,
              Session* out = nullptr);
  /// The session whose current speech-to-text token is `token`, expired or not.
  Lookup find_stt(std::string_view token, std::int64_t now, Session* out = nullptr);
  /// Gives the session a fresh speech-to-text token, and the language when one is given.
  std::optional<Session> refresh_stt(std::string_view id, std::string_view user_id,
                                     std::optional<std::string> language, std::int64_t now);
  /// Ends the caller's session; false when there was none.
  bool end(std::string_view id, std::string_view user_id);

 private:
  void drop_expired(std::int64_t now);

  std::mutex lock_;
  std::map<std::string, Session, std::less<>> sessions_;
};

}  // namespace korvi::service::voice
