// Chat file records and the attachments messages carry.
#include "uploads/files.hpp"

#include "agents/store.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/time.hpp"
#include "db/database.hpp"
#include "db/query.hpp"
#include "uploads/storage.hpp"

namespace korvi::service::uploads {
namespace {

// The column order here is the index order read_row relies on, so adding or moving a column means
// changing both.
constexpr std::string_view kColumns =
    "id, org_id, agent_id, user_id, source, name, mime, size, state, created_at";

// Maps positions 0–9 of a kColumns query onto FileRecord in field order; size (7) and created_at
// (9) are read as integers and the rest as text.
FileRecord read_row(const db::Statement& s) {
  return {s.text(0), s.text(1), s.text(2),    s.text(3), s.text(4),
          s.text(5), s.text(6), s.integer(7), s.text(8), s.integer(9)};
}

}  // namespace

// Looks a file up by id alone, with no owner, chat or state filter, so callers compare user_id,
// agent_id and state themselves. A missing row gives an empty optional, and a failed query gives
// an error.
Result<std::optional<FileRecord>> find_file(db::Connection& c, std::string_view id) {
  return db::one(c, "SELECT " + std::string(kColumns) + " FROM chat_files WHERE id = ?1", read_row,
                 id);
}

Result<void> insert_file(db::Connection& c, const FileRecord& f) {
  auto added = db::run(c,
                       "INSERT INTO chat_files (id, org_id, agent_id, user_id, source, name, mime, "
                       "size, state, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                       f.id, f.org_id, f.agent_id, f.user_id, f.source, f.name, f.mime, f.size,
                       f.state, f.created_at);
  if (!added) return added.error();
  return {};
}

Result<std::vector<FileRecord>> files_of_chat(db::Connection& c, std::string_view user_id,
                                              std::string_view agent_id) {
  // Ordered by created_at and then id, so two files created in the same millisecond still list in
  // a stable order. Pending uploads are left out.
  return db::all(c,
                 "SELECT " + std::string(kColumns) +
                     " FROM chat_files WHERE user_id = ?1 AND agent_id = ?2 AND state = 'ready' "
                     "ORDER BY created_at, id",
                 read_row, user_id, agent_id);
}

Json attached_json(const FileRecord& f) {
  return {{"id", f.id}, {"name", f.name}, {"mime", f.mime}, {"size", f.size}};
}

Json file_json(const FileRecord& f) {
  Json out = attached_json(f);
  out["source"] = f.source;
  // Contents are kept until the person deletes the file; nothing expires yet.
  out["expired"] = false;
  out["created_at"] = iso_time(f.created_at);
  return out;
}

// Ids are checked in order, and the first bad one stops the loop: refused is set and the partial
// list comes back as a success, so callers must look at refused and not only at the Result. The
// limit counts ids before duplicates are dropped, so eleven ids are refused even when they name
// fewer files.
Result<std::vector<Json>> attachments_for(db::Connection& c, std::string_view user_id,
                                          std::string_view agent_id,
                                          const std::vector<std::string>& ids,
                                          std::optional<AttachRefusal>& refused) {
  std::vector<Json> out;
  if (ids.size() > kMaxFilesPerMessage) {
    refused = AttachRefusal{"TOO_MANY_FILES", "A message can carry up to 10 files."};
    return out;
  }
  for (const auto& id : ids) {
    auto f = find_file(c, id);
    // A database failure is returned as an error and leaves refused untouched.
    if (!f) return f.error();
    // Another person's file, another chat's file and an unfinished upload read alike.
    if (!*f || (*f)->user_id != user_id || (*f)->agent_id != agent_id || (*f)->state != "ready") {
      refused = AttachRefusal{"FILE_NOT_FOUND", "One of the attached files isn't there anymore."};
      return out;
    }
    bool repeated = false;
    // A repeated id keeps only its first place: ids a, b, a give two entries, a then b.
    for (const auto& j : out) repeated = repeated || j["id"] == id;
    if (!repeated) out.push_back(attached_json(**f));
  }
  return out;
}

// The bytes reach disk before the row is inserted, and they are removed again if the insert fails,
// so no ready row is left without content. The record starts as ready, not pending, because its
// content already exists.
Result<Json> store_bot_file(const Services& svc, std::string_view user_id,
                            std::string_view agent_id, std::string_view name, std::string_view mime,
                            std::string_view bytes) {
  auto conn = svc.db.connection();
  if (!conn) return conn.error();
  auto bot = agents::find_agent(**conn, agent_id);
  if (!bot) return bot.error();
  // The bot's record is needed for org_id; a missing bot is an error rather than an empty result.
  if (!*bot) return Error{"the bot is gone"};
  FileRecord f{
      new_id(), (*bot)->org_id,    std::string(agent_id), std::string(user_id),
      "bot",    std::string(name), std::string(mime),     static_cast<std::int64_t>(bytes.size()),
      "ready",  now_ms()};
  if (auto written = write_content(svc, f.id, bytes); !written) return written.error();
  auto stored = svc.db.write([&](db::Connection& c) { return insert_file(c, f); });
  // The write can fail itself (outer Result) or return the insert's failure (inner Result); either
  // way the content just written is removed, and the matching error is passed on.
  if (!stored || !*stored) {
    remove_content(svc, f.id);
    return stored ? stored->error() : stored.error();
  }
  return attached_json(f);
}

}  // namespace korvi::service::uploads
