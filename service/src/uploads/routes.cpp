// The chat-file endpoints a signed-in person calls.
#include "uploads/routes.hpp"

#include "agents/store.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/time.hpp"
#include "db/database.hpp"
#include "db/query.hpp"
#include "http/body.hpp"
#include "http/query.hpp"
#include "uploads/files.hpp"
#include "uploads/storage.hpp"
#include "uploads/validation.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::uploads {
namespace {

Reply file_not_found() {
  return fail(404, "FILE_NOT_FOUND", "That file isn't there anymore.");
}

Reply bot_not_found() {
  return fail(404, "AGENT_NOT_FOUND", "That bot isn't in any of your workspaces.");
}

// Loads the bot `agent_id` when the caller is an active member of its workspace.
std::optional<Reply> load_bot(Ctx& ctx, db::Connection& c, std::string_view agent_id,
                              agents::Agent& out) {
  // An empty id, an unknown bot and a bot in a workspace the caller has no role in all give the
  // same 404, so a caller can't tell them apart.
  if (agent_id.empty()) return bot_not_found();
  auto bot = agents::find_agent(c, agent_id);
  if (!bot) return internal(bot.error());
  if (!*bot) return bot_not_found();
  auto standing = workspaces::standing_in(c, ctx.svc.payment, ctx.user().user_id, (*bot)->org_id);
  if (!standing) return internal(standing.error());
  if (!standing->role) return bot_not_found();
  // Membership is checked before payment, so the plan-required reply only reaches people who
  // really belong to the workspace.
  if (standing->unpaid) return workspaces::plan_required();
  out = std::move(**bot);
  return std::nullopt;
}

// Loads the file of the path parameter "file" when it belongs to the caller's own chat; anyone
// else's file reads as missing.
std::optional<Reply> load_own_file(Ctx& ctx, db::Connection& c, FileRecord& out) {
  // The id's shape is checked before any query, and a malformed id reads as a missing file.
  const auto& id = ctx.param("file");
  if (!generated_id(id)) return file_not_found();
  auto f = find_file(c, id);
  if (!f) return internal(f.error());
  // A file of another person reads as missing, not forbidden. The caller must also still have a
  // role in the file's workspace.
  if (!*f || (*f)->user_id != ctx.user().user_id) return file_not_found();
  auto standing = workspaces::standing_in(c, ctx.svc.payment, ctx.user().user_id, (*f)->org_id);
  if (!standing) return internal(standing.error());
  if (!standing->role) return file_not_found();
  if (standing->unpaid) return workspaces::plan_required();
  out = std::move(**f);
  return std::nullopt;
}

Reply list(Ctx& ctx) {
  // Any request that names routine_id is answered as not found, before the database is touched.
  if (ctx.req.query.contains("routine_id")) {
    return fail(404, "NOT_FOUND", "That routine isn't in any of your workspaces.");
  }
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  agents::Agent bot;
  if (auto refused = load_bot(ctx, **conn, text_param(ctx.req, "agent_id"), bot)) return *refused;
  // bot.id is used rather than the query text, so the list only runs once the bot is known and the
  // caller may see it.
  auto files = files_of_chat(**conn, ctx.user().user_id, bot.id);
  if (!files) return internal(files.error());
  Json out = Json::array();
  for (const auto& f : *files) out.push_back(file_json(f));
  return ok({{"files", std::move(out)}});
}

Reply start(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto agent_id = in.text("agent_id");
  const auto name = in.text("name");
  const auto mime = in.maybe_text("mime").value_or("");
  const auto size = in.integer("size");
  // All body fields are read before the first problem is reported, and validation runs before the
  // write transaction opens.
  if (in.failed()) return in.problem();
  if (auto refused = check_new_file(name, mime, size)) return *refused;
  FileRecord f;
  // The bot check and the insert share one write, so the record is only added while the caller's
  // membership holds. The lambda fills f, which is only meaningful once the reply is 200.
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    agents::Agent bot;
    if (auto refused = load_bot(ctx, c, agent_id, bot)) return *refused;
    // A person's upload starts as pending and becomes ready only through complete, after its bytes
    // arrive.
    f = {new_id(), bot.org_id, bot.id, ctx.user().user_id, "user",
         name,     mime,       size,   "pending",          now_ms()};
    if (auto added = insert_file(c, f); !added) return internal(added.error());
    return ok(Json::object());
  }));
  if (reply.status != 200) return reply;
  // Signing happens after the write has settled, outside the transaction. The put grant only works
  // on the upload address for this id.
  auto signed_query = sign(ctx.svc, Grant::kPut, f.id, now_ms() + kAddressTtlMs);
  if (!signed_query) return internal(signed_query.error());
  // These are the headers the client should send with its PUT; an empty mime becomes
  // application/octet-stream.
  Json headers = {{"Content-Type", f.mime.empty() ? "application/octet-stream" : f.mime}};
  return ok({{"upload_url",
              ctx.svc.base_url + std::string(kUploadPathPrefix) + f.id + "?" + *signed_query},
             {"headers", std::move(headers)},
             {"file", attached_json(f)}});
}

Reply complete(Ctx& ctx) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    FileRecord f;
    if (auto refused = load_own_file(ctx, c, f)) return *refused;
    // An already-ready file is returned again unchanged, so repeating complete gives the same
    // answer. For a pending file, the bytes on disk must match the declared size exactly. Because
    // the check and the update share one write, two concurrent completes are serialised.
    if (f.state == "pending") {
      // content_size gives -1 when there is no content, and a declared size is always above zero,
      // so a missing file never matches.
      if (content_size(ctx.svc, f.id) != f.size) {
        return fail(409, "FILE_NOT_UPLOADED", "The file's content hasn't arrived yet.");
      }
      auto done = db::run(c, "UPDATE chat_files SET state = 'ready' WHERE id = ?1", f.id);
      if (!done) return internal(done.error());
      f.state = "ready";
    }
    return ok(file_json(f));
  }));
}

Reply link(Ctx& ctx) {
  // With no disposition the link defaults to attachment. get_content has no default, so the value
  // is always written into the URL.
  const auto disposition = text_param(ctx.req, "disposition").empty()
                               ? std::string("attachment")
                               : text_param(ctx.req, "disposition");
  if (disposition != "inline" && disposition != "attachment") {
    return fail(400, "INVALID_REQUEST", "disposition must be inline or attachment.");
  }
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  FileRecord f;
  if (auto refused = load_own_file(ctx, **conn, f)) return *refused;
  // A pending upload has no readable content yet, so it reads as missing here.
  if (f.state != "ready") return file_not_found();
  // The grant must match the disposition in the URL, because get_content picks the grant it
  // verifies from that same parameter.
  const auto grant = disposition == "inline" ? Grant::kInline : Grant::kAttachment;
  auto signed_query = sign(ctx.svc, grant, f.id, now_ms() + kAddressTtlMs);
  if (!signed_query) return internal(signed_query.error());
  // This path must stay in step with the GET route in storage_routes.
  return ok({{"url", ctx.svc.base_url + "/storage/files/" + f.id + "?disposition=" + disposition +
                         "&" + *signed_query}});
}

Reply remove(Ctx& ctx) {
  std::string id;
  // The row is deleted inside the write; id is set only on success.
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    FileRecord f;
    if (auto refused = load_own_file(ctx, c, f)) return *refused;
    auto gone = db::run(c, "DELETE FROM chat_files WHERE id = ?1", f.id);
    if (!gone) return internal(gone.error());
    id = f.id;
    return ok(Json::object());
  }));
  // The content is removed only after the delete has committed, so a failed transaction never
  // leaves a row whose content is gone.
  if (reply.status == 200) remove_content(ctx.svc, id);
  return reply;
}

}  // namespace

std::vector<Route> routes() {
  return {
      {Method::kGet, "/api/v1/chat/files", Access::kUser, list},
      {Method::kPost, "/api/v1/chat/files", Access::kUser, start},
      {Method::kPost, "/api/v1/chat/files/{file}/complete", Access::kUser, complete},
      {Method::kGet, "/api/v1/chat/files/{file}/url", Access::kUser, link},
      {Method::kDelete, "/api/v1/chat/files/{file}", Access::kUser, remove},
  };
}

}  // namespace korvi::service::uploads
