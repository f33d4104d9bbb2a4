// What bots remember about the signed-in person: one bot's memories and the workspace overview.
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "crew/access.hpp"
#include "crew/routes.hpp"
#include "db/query.hpp"
#include "http/body.hpp"

namespace korvi::service::crew {
namespace {

// Memory content is limited to 500 UTF-16 code units after trimming.
constexpr std::size_t kMaxMemory = 500;

// agent_id is "" for a shared memory, and source is "USER" for memories written through these
// routes.
struct Memory {
  std::string id, org_id, agent_id, content, source;
  std::int64_t updated_at = 0;
};

// agent_id is read through COALESCE, so a NULL column, which marks a shared memory, arrives as "".
// The trailing space lets a WHERE clause be appended.
constexpr std::string_view kSelect =
    "SELECT id, org_id, COALESCE(agent_id, ''), content, source, updated_at FROM memories ";

// Reads the columns in kSelect's order.
Memory read_memory(const db::Statement& s) {
  return {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.integer(5)};
}

// Only the id, content, source and the ISO time stamp are included; the workspace and bot ids are
// not.
Json memory_json(const Memory& m) {
  return {{"id", m.id},
          {"content", m.content},
          {"source", m.source},
          {"updated_at", iso_time(m.updated_at)}};
}

Json list_json(const std::vector<Memory>& items) {
  Json out = Json::array();
  for (const auto& m : items) out.push_back(memory_json(m));
  return out;
}

// The caller's memories in a workspace with one bot ("" for the shared ones), newest first,
// keeping those that contain `q` (any case) when it is not empty.
Result<std::vector<Memory>> memories_of(db::Connection& c, const std::string& org_id,
                                        const std::string& user_id, const std::string& agent_id,
                                        const std::string& q) {
  // Built once per process from kSelect. An empty ?4 turns the search off; otherwise both sides
  // are lower-cased and instr looks for a substring, so q = "Tea" keeps "likes green tea".
  // Matching COALESCE(agent_id, '') against "" selects the shared memories.
  static const std::string sql =
      std::string(kSelect) +
      "WHERE org_id = ?1 AND user_id = ?2 AND COALESCE(agent_id, '') = ?3 AND "
      "(?4 = '' OR instr(lower(content), lower(?4)) > 0) ORDER BY updated_at DESC, id";
  return db::all(c, sql, read_memory, org_id, user_id, agent_id, q);
}

// Trimmed, so a q made only of spaces turns the search off.
std::string search_query(const Ctx& ctx) {
  const auto it = ctx.req.query.find("q");
  return it == ctx.req.query.end() ? std::string() : trim(it->second);
}

// Reads the trimmed `content`; returns the refusal when it is missing, blank or too long.
std::optional<Reply> read_content(BodyReader& in, std::string& out) {
  // A malformed body is refused before the length check.
  auto raw = in.text("content");
  if (in.failed()) return in.problem();
  auto content = bounded_text(raw, kMaxMemory);
  if (!content) return fail(400, "INVALID_REQUEST", "A memory needs 1 to 500 characters.");
  out = std::move(*content);
  return std::nullopt;
}

Reply memory_not_found() {
  return not_found("This memory isn't there anymore.");
}

// Reads without a write transaction. load_bot makes sure the caller is an active member of the
// bot's workspace, and the query keeps only the caller's own memories.
Reply bot_memories(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  BotAccess access;
  if (auto refused = load_bot(ctx, **conn, access)) return std::move(*refused);
  auto items =
      memories_of(**conn, access.bot.org_id, ctx.user().user_id, access.bot.id, search_query(ctx));
  if (!items) return internal(items.error());
  return ok(list_json(*items));
}

// Inserts a memory the person wrote; `agent_id` "" makes it shared by every bot.
Result<Memory> insert_memory(db::Connection& c, const Ctx& ctx, const std::string& org_id,
                             const std::string& agent_id, const std::string& content) {
  // created_at and updated_at both get now. NULLIF stores an empty agent_id as NULL, which marks a
  // shared memory and is what wipe_shared's IS NULL matches.
  const auto now = now_ms();
  Memory m{new_id(), org_id, agent_id, content, "USER", now};
  auto added =
      db::run(c,
              "INSERT INTO memories (id, org_id, user_id, agent_id, content, source, "
              "created_at, updated_at) VALUES (?1, ?2, ?3, NULLIF(?4, ''), ?5, ?6, ?7, ?7)",
              m.id, m.org_id, ctx.user().user_id, m.agent_id, m.content, m.source, now);
  if (!added) return added.error();
  return m;
}

// Content is validated before the write, and the memory is tied to the bot from the path and to
// that bot's workspace.
Reply add_bot_memory(Ctx& ctx) {
  BodyReader in(ctx.req);
  std::string content;
  if (auto refused = read_content(in, content)) return std::move(*refused);
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    BotAccess access;
    if (auto refused = load_bot(ctx, c, access)) return std::move(*refused);
    auto m = insert_memory(c, ctx, access.bot.org_id, access.bot.id, content);
    if (!m) return internal(m.error());
    return ok(memory_json(*m), 201);
  }));
}

// Rewrites one of the caller's memories; with a bot in the path the memory must be that bot's.
Reply edit_memory(Ctx& ctx) {
  BodyReader in(ctx.req);
  std::string content;
  if (auto refused = read_content(in, content)) return std::move(*refused);
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    // With a bot in the path, the caller must be able to reach that bot. Without one, any of the
    // caller's memories, whether bot-specific or shared, can be edited by id.
    if (!ctx.param("agent").empty()) {
      BotAccess access;
      if (auto refused = load_bot(ctx, c, access)) return std::move(*refused);
    }
    static const std::string sql = std::string(kSelect) + "WHERE id = ?1 AND user_id = ?2";
    // Matching on user_id means another person's memory id is treated as missing.
    auto found = db::one(c, sql, read_memory, ctx.param("memory"), ctx.user().user_id);
    if (!found) return internal(found.error());
    // A memory that exists but belongs to a different bot than the one in the path gets the same
    // 404 as a missing one.
    if (!*found || (!ctx.param("agent").empty() && (*found)->agent_id != ctx.param("agent"))) {
      return memory_not_found();
    }
    auto m = **found;
    m.content = content;
    m.updated_at = now_ms();
    // Only content and updated_at change, so the memory moves to the top of newest-first lists.
    auto saved = db::run(c, "UPDATE memories SET content = ?2, updated_at = ?3 WHERE id = ?1", m.id,
                         m.content, m.updated_at);
    if (!saved) return internal(saved.error());
    return ok(memory_json(m));
  }));
}

// Deletes in one statement scoped to the caller. agent stays "" when the path has no bot, and then
// the ?3 = '' test accepts any of the caller's memories.
Reply forget_memory(Ctx& ctx) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    std::string agent;
    if (!ctx.param("agent").empty()) {
      BotAccess access;
      if (auto refused = load_bot(ctx, c, access)) return std::move(*refused);
      agent = access.bot.id;
    }
    auto gone = db::run(c,
                        "DELETE FROM memories WHERE id = ?1 AND user_id = ?2 AND "
                        "(?3 = '' OR agent_id = ?3)",
                        ctx.param("memory"), ctx.user().user_id, agent);
    if (!gone) return internal(gone.error());
    // Zero deleted rows covers an unknown id, someone else's memory and another bot's memory, and
    // all of them are answered with 404.
    if (*gone == 0) return memory_not_found();
    return ok({{"id", ctx.param("memory")}, {"removed", true}});
  }));
}

// Deletes the caller's memories with this bot only, leaving other people's in place. removed is
// the row count, and 0 still counts as success.
Reply wipe_bot(Ctx& ctx) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    BotAccess access;
    if (auto refused = load_bot(ctx, c, access)) return std::move(*refused);
    auto gone = db::run(c, "DELETE FROM memories WHERE agent_id = ?1 AND user_id = ?2",
                        access.bot.id, ctx.user().user_id);
    if (!gone) return internal(gone.error());
    return ok({{"removed", *gone}});
  }));
}

// Returns the shared memories and, for each bot of the workspace, that bot's memories, all
// filtered by the same q; this makes one memories query per bot.
Reply overview(Ctx& ctx) {
  const auto org_id = org_query(ctx);
  const auto q = search_query(ctx);
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  std::string role;
  if (auto refused = load_role(ctx, **conn, org_id, role)) return std::move(*refused);
  auto shared = memories_of(**conn, org_id, ctx.user().user_id, "", q);
  if (!shared) return internal(shared.error());
  auto bots = agents::agents_of(**conn, org_id);
  if (!bots) return internal(bots.error());
  Json out_bots = Json::array();
  for (const auto& a : *bots) {
    auto items = memories_of(**conn, org_id, ctx.user().user_id, a.id, q);
    if (!items) return internal(items.error());
    out_bots.push_back({{"agent_id", a.id},
                        {"name", a.name},
                        {"title", a.title},
                        {"icon", a.icon},
                        {"memories", list_json(*items)}});
  }
  return ok({{"shared", list_json(*shared)}, {"bots", out_bots}});
}

// org_id comes from the body and is checked inside the write by load_role, and the memory is
// stored with no bot.
Reply add_shared(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto org_id = in.text("org_id");
  std::string content;
  if (auto refused = read_content(in, content)) return std::move(*refused);
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    std::string role;
    if (auto refused = load_role(ctx, c, org_id, role)) return std::move(*refused);
    auto m = insert_memory(c, ctx, org_id, "", content);
    if (!m) return internal(m.error());
    return ok(memory_json(*m), 201);
  }));
}

// org_id comes from the query string, and only the caller's shared memories (agent_id NULL) in
// that workspace are deleted.
Reply wipe_shared(Ctx& ctx) {
  const auto org_id = org_query(ctx);
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    std::string role;
    if (auto refused = load_role(ctx, c, org_id, role)) return std::move(*refused);
    auto gone = db::run(c,
                        "DELETE FROM memories WHERE org_id = ?1 AND user_id = ?2 AND "
                        "agent_id IS NULL",
                        org_id, ctx.user().user_id);
    if (!gone) return internal(gone.error());
    return ok({{"removed", *gone}});
  }));
}

}  // namespace

// Editing and forgetting are reachable with or without a bot in the path, and the same handlers
// tell the two apart by whether the "agent" parameter is empty.
std::vector<Route> memory_routes() {
  return {
      {Method::kGet, "/api/v1/agents/{agent}/memory", Access::kUser, bot_memories},
      {Method::kPost, "/api/v1/agents/{agent}/memory", Access::kUser, add_bot_memory},
      {Method::kDelete, "/api/v1/agents/{agent}/memory", Access::kUser, wipe_bot},
      {Method::kPatch, "/api/v1/agents/{agent}/memory/{memory}", Access::kUser, edit_memory},
      {Method::kDelete, "/api/v1/agents/{agent}/memory/{memory}", Access::kUser, forget_memory},
      {Method::kGet, "/api/v1/memory", Access::kUser, overview},
      {Method::kPost, "/api/v1/memory", Access::kUser, add_shared},
      {Method::kDelete, "/api/v1/memory/shared", Access::kUser, wipe_shared},
      {Method::kPatch, "/api/v1/memory/{memory}", Access::kUser, edit_memory},
      {Method::kDelete, "/api/v1/memory/{memory}", Access::kUser, forget_memory},
  };
}

}  // namespace korvi::service::crew
