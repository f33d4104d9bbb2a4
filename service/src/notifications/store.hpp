#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/services.hpp"
#include "db/sqlite.hpp"
#include "http/reply.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service::notifications {

/// The kinds of notification this service creates.
inline constexpr const char* kApproval = "approval";
inline constexpr const char* kFailure = "failure";
inline constexpr const char* kReply = "reply";
inline constexpr const char* kInvite = "invite";
inline constexpr const char* kDigest = "digest";
inline constexpr const char* kRoutine = "routine";

/// A notification about to be created.
struct NewNotification {
  std::string user_id;
  std::string kind;
  std::string title;
  std::string body;
  std::string agent_id;
  std::string org_id;
  Json data = Json::object();
  /// The person's switch that silences it; empty picks the kind's own.
  std::string setting;
};

/// One page of a person's notifications, newest first.
struct Page {
  std::vector<Json> items;
  bool has_more = false;
};

/// Stores the notification and sends it to every socket of the person, unless they switched its
/// kind off; yields the record, or nothing when it was silenced.
Result<std::optional<Json>> notify(Services& svc, NewNotification n);

/// The person's unread count.
Result<std::int64_t> unread_count(db::Connection& c, const std::string& user_id);

/// Up to `limit` notifications created before `before_ms` (all when absent), newest first.
Result<Page> list(db::Connection& c, const std::string& user_id, int limit,
                  std::optional<std::int64_t> before_ms, bool unread_only);

/// What marking read changed: the ids that were unread, and the unread count afterwards.
struct Marked {
  std::vector<std::string> ids;
  std::int64_t unread = 0;
};

/// Marks these notifications of the person read; nothing, changing nothing, when any id is not
/// one of theirs.
Result<std::optional<Marked>> mark_read(db::Connection& c, const std::string& user_id,
                                        const std::vector<std::string>& ids);
/// Marks every notification of the person read.
Result<Marked> mark_all_read(db::Connection& c, const std::string& user_id);

/// How many notifications of `kind` the person got since `since_ms`.
Result<std::int64_t> count_since(db::Connection& c, const std::string& user_id,
                                 const std::string& kind, std::int64_t since_ms);

/// Remembers a push device of the person, or updates its platform. Runs inside a write.
Result<void> save_device(db::Connection& c, const std::string& user_id, const std::string& token,
                         const std::string& platform);
/// Forgets a push device of the person; whether it was known. Runs inside a write.
Result<bool> forget_device(db::Connection& c, const std::string& user_id, const std::string& token);

/// Tells every socket of the person which notifications became read.
void announce_read(Services& svc, const std::string& user_id, const Marked& marked, bool all);

}  // namespace korvi::service::notifications
