/*
 * Stores each person's notifications, skips the ones their settings switch off, and pushes new and
 * read ones to their live sockets. notify does the settings check, insert, re-read and unread
 * count inside one svc.db.write, and sends the live frame only after that write succeeded.
 * Creation times are unique per person, so list pages by created_at alone. The read-marking,
 * counting and device functions take a caller's connection, and announce_read is a separate send
 * the caller makes once marking has finished.
 */
#include "notifications/store.hpp"

#include "auth/users.hpp"
#include "core/crypto.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::notifications {
namespace {

// The order of these columns is the order of the indexes row_json reads (0 to 8), so a change here
// must change row_json too.
constexpr const char* kColumns =
    "id, kind, title, body, agent_id, org_id, data, read_at, created_at";

Json row_json(const db::Statement& s) {
  // Parsing with exceptions off gives a discarded value instead of throwing, so stored data that
  // is malformed or not an object goes out as an empty object.
  Json data = Json::parse(s.text(6), nullptr, false);
  if (!data.is_object()) data = Json::object();
  // A NULL read_at, meaning unread, becomes JSON null; any stored time becomes ISO text.
  const auto read_at = s.maybe_integer(7);
  return {{"id", s.text(0)},
          {"kind", s.text(1)},
          {"title", s.text(2)},
          {"body", s.text(3)},
          {"agent_id", s.text(4)},
          {"org_id", s.text(5)},
          {"data", std::move(data)},
          {"read_at", read_at ? Json(iso_time(*read_at)) : Json(nullptr)},
          {"created_at", iso_time(s.integer(8))}};
}

// An explicit setting wins over the kind; digest and routine, like invite, map to the empty
// setting unless one is given.
std::string setting_of(const NewNotification& n) {
  if (!n.setting.empty()) return n.setting;
  if (n.kind == kApproval) return "approvals";
  if (n.kind == kFailure) return "failures";
  if (n.kind == kReply) return "replies";
  return "";  // invites and the rest cannot be switched off
}

// A missing entry counts as on; only an explicit false silences a kind.
Result<bool> switched_on(db::Connection& c, const std::string& user_id,
                         const std::string& setting) {
  // The empty setting answers on without reading the account.
  if (setting.empty()) return true;
  auto user = auth::find_by_id(c, user_id);
  if (!user) return user.error();
  // False here makes notify store and send nothing for a deleted account.
  if (!*user) return false;  // the account is gone
  // Any step that is missing or malformed counts as on: with {"notifications":{"replies":false}}
  // replies are silenced, while "replies":"no" still lets them through.
  const Json settings = Json::parse((*user)->settings, nullptr, false);
  if (!settings.is_object()) return true;
  const auto it = settings.find("notifications");
  if (it == settings.end() || !it->is_object()) return true;
  const auto entry = it->find(setting);
  return entry == it->end() || !entry->is_boolean() || entry->get<bool>();
}

}  // namespace

// The lambda below captures `n` by reference, so taking it by value keeps it alive for the whole
// write.
Result<std::optional<Json>> notify(Services& svc, NewNotification n) {
  struct Made {
    std::optional<Json> record;
    std::int64_t unread = 0;
  };
  // write wraps the lambda's own Result in another, which the two checks after it unwrap: first
  // the write itself, then the lambda's answer.
  auto made = svc.db.write([&](db::Connection& c) -> Result<Made> {
    auto on = switched_on(c, n.user_id, setting_of(n));
    if (!on) return on.error();
    // An empty Made carries no record, so notify returns nothing and no live frame goes out.
    if (!*on) return Made{};
    // Creation times are kept strictly increasing per person, so the time alone is a paging
    // cursor that never skips or repeats a notification.
    auto last = db::scalar(c,
                           "SELECT COALESCE(MAX(created_at), 0) FROM notifications "
                           "WHERE user_id = ?1",
                           n.user_id);
    if (!last) return last.error();
    // With now 1000 and a newest stored time of 1000, the new one gets 1001; for a person with
    // none, COALESCE gives 0 and the clock wins.
    const auto created = std::max(now_ms(), *last + 1);
    const auto id = new_id();
    auto added = db::run(c,
                         "INSERT INTO notifications (id, user_id, kind, title, body, agent_id, "
                         "org_id, data, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                         id, n.user_id, n.kind, n.title, n.body, n.agent_id, n.org_id,
                         n.data.dump(), created);
    if (!added) return added.error();
    // Reading the row back gives the same JSON shape list returns, rather than one built from the
    // request.
    auto record = db::one(
        c, std::string("SELECT ") + kColumns + " FROM notifications WHERE id = ?1", row_json, id);
    if (!record) return record.error();
    // Counted in the same write, so the figure already includes the notification just added.
    auto unread = unread_count(c, n.user_id);
    if (!unread) return unread.error();
    return Made{*record, *unread};
  });
  if (!made) return made.error();
  if (!*made) return made->error();
  auto& result = **made;
  // Only a stored record is sent; the frame carries the unread count so clients need no second
  // request.
  if (result.record) {
    svc.live.send_to_person(
        n.user_id,
        {{"type", "notification"}, {"notification", *result.record}, {"unread", result.unread}});
  }
  return result.record;
}

// Unread means read_at is NULL; mark_read and mark_all_read set it.
Result<std::int64_t> unread_count(db::Connection& c, const std::string& user_id) {
  return db::scalar(c, "SELECT COUNT(*) FROM notifications WHERE user_id = ?1 AND read_at IS NULL",
                    user_id);
}

// An absent before_ms becomes INT64_MAX, which lists from the newest; ?3 = 0 turns the unread
// filter off. The strict < means passing the created_at of a page's last item starts the next page
// just past it.
Result<Page> list(db::Connection& c, const std::string& user_id, int limit,
                  std::optional<std::int64_t> before_ms, bool unread_only) {
  // One row more than asked tells whether another page follows.
  auto rows =
      db::all(c,
              std::string("SELECT ") + kColumns +
                  " FROM notifications WHERE user_id = ?1 AND created_at < ?2 "
                  "AND (?3 = 0 OR read_at IS NULL) ORDER BY created_at DESC LIMIT ?4",
              row_json, user_id, before_ms.value_or(INT64_MAX),
              static_cast<std::int64_t>(unread_only ? 1 : 0), static_cast<std::int64_t>(limit) + 1);
  if (!rows) return rows.error();
  Page page;
  // With limit 20 and 21 rows, has_more is true and the 21st row is dropped; with 20 rows or fewer
  // the page is final.
  page.has_more = rows->size() > static_cast<std::size_t>(limit);
  if (page.has_more) rows->pop_back();
  page.items = std::move(*rows);
  return page;
}

// Checking every id before updating any lets an unknown id refuse the whole call with nothing
// changed.
Result<std::optional<Marked>> mark_read(db::Connection& c, const std::string& user_id,
                                        const std::vector<std::string>& ids) {
  Marked marked;
  for (const auto& id : ids) {
    auto read_at = db::one(
        c, "SELECT read_at FROM notifications WHERE id = ?1 AND user_id = ?2",
        [](const db::Statement& s) { return s.maybe_integer(0); }, id, user_id);
    if (!read_at) return read_at.error();
    // No row means the id is not this person's; a row with a NULL read_at is the only kind that
    // gets listed and updated, so read ones keep their first read time.
    if (!*read_at) return std::optional<Marked>{};
    if (!**read_at) marked.ids.push_back(id);
  }
  // Every notification marked in one call gets the same read time.
  const auto now = now_ms();
  for (const auto& id : marked.ids) {
    auto done = db::run(c, "UPDATE notifications SET read_at = ?1 WHERE id = ?2 AND user_id = ?3",
                        now, id, user_id);
    if (!done) return done.error();
  }
  auto unread = unread_count(c, user_id);
  if (!unread) return unread.error();
  marked.unread = *unread;
  return std::optional<Marked>{std::move(marked)};
}

// The ids are read before the update so the answer names exactly the rows it made read.
Result<Marked> mark_all_read(db::Connection& c, const std::string& user_id) {
  auto ids = db::all(
      c, "SELECT id FROM notifications WHERE user_id = ?1 AND read_at IS NULL",
      [](const db::Statement& s) { return s.text(0); }, user_id);
  if (!ids) return ids.error();
  auto done =
      db::run(c, "UPDATE notifications SET read_at = ?1 WHERE user_id = ?2 AND read_at IS NULL",
              now_ms(), user_id);
  if (!done) return done.error();
  // The count is 0 without a recount, since the update just marked every unread row of the person.
  return Marked{std::move(*ids), 0};
}

// since_ms is inclusive: a notification created exactly then counts.
Result<std::int64_t> count_since(db::Connection& c, const std::string& user_id,
                                 const std::string& kind, std::int64_t since_ms) {
  return db::scalar(c,
                    "SELECT COUNT(*) FROM notifications WHERE user_id = ?1 AND kind = ?2 AND "
                    "created_at >= ?3",
                    user_id, kind, since_ms);
}

// A repeated (user_id, token) pair only changes the platform; the first created_at stays.
Result<void> save_device(db::Connection& c, const std::string& user_id, const std::string& token,
                         const std::string& platform) {
  auto saved = db::run(c,
                       "INSERT INTO notification_devices (user_id, token, platform, created_at) "
                       "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (user_id, token) DO UPDATE SET "
                       "platform = excluded.platform",
                       user_id, token, platform, now_ms());
  if (!saved) return saved.error();
  return {};
}

Result<bool> forget_device(db::Connection& c, const std::string& user_id,
                           const std::string& token) {
  auto gone = db::run(c, "DELETE FROM notification_devices WHERE user_id = ?1 AND token = ?2",
                      user_id, token);
  if (!gone) return gone.error();
  // run answers the number of rows deleted, so 0 means the token was not known for this person.
  return *gone > 0;
}

// `all` tells clients whether every notification was marked or only the listed ids.
void announce_read(Services& svc, const std::string& user_id, const Marked& marked, bool all) {
  svc.live.send_to_person(user_id, {{"type", "notifications_read"},
                                    {"ids", marked.ids},
                                    {"all", all},
                                    {"unread", marked.unread}});
}

}  // namespace korvi::service::notifications
