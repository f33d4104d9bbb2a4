// Pages people and bots write together. Every save names the version it was based on; a save on
// any other version is refused, so nobody's text is overwritten without them choosing it.
#include "pages/routes.hpp"

#include "agents/store.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "http/body.hpp"
#include "http/query.hpp"
#include "pages/changes.hpp"
#include "pages/store.hpp"
#include "workspaces/member_check.hpp"

namespace korvi::service::pages {
namespace {

constexpr std::size_t kMaxTitle = 200;
/// A page's Markdown, in bytes: room for long trackers and reports, not for files.
constexpr std::size_t kMaxContent = std::size_t{2} * 1024 * 1024;
/// A request body holding the largest page with every character escaped, and a title.
constexpr std::uint64_t kPageBodyLimit = std::uint64_t{8} * 1024 * 1024;
constexpr std::string_view kUntitled = "Untitled page";

Reply page_not_found() {
  return fail(404, "PAGE_NOT_FOUND", "This page was deleted.");
}

Reply page_conflict() {
  return fail(409, "PAGE_CONFLICT", "This page changed somewhere else before your edit was saved.");
}

Reply bot_not_found() {
  return fail(404, "AGENT_NOT_FOUND", "This bot isn't available anymore.");
}

// Whether the caller may reach what `org_id` holds; answers the refusal when not.
std::optional<Reply> check_member(const Ctx& ctx, db::Connection& c, std::string_view org_id,
                                  const Reply& outsider) {
  return workspaces::refuse_unless_member(c, ctx.svc.payment, ctx.user().user_id, org_id, outsider);
}

// Loads the page of the path parameter "page" when the caller may reach it. Pages of other
// workspaces read as deleted ones, so their existence is never revealed.
std::optional<Reply> load_page(const Ctx& ctx, db::Connection& c, Page& out) {
  auto found = find_page(c, ctx.param("page"));
  if (!found) return internal(found.error());
  if (!*found) return page_not_found();
  if (auto refused = check_member(ctx, c, (*found)->org_id, page_not_found())) return refused;
  out = std::move(**found);
  return std::nullopt;
}

// Reads an optional title: at most 200 characters, and not a title of spaces only (an empty
// title is an untitled page).
std::optional<std::string> read_title(BodyReader& in) {
  auto title = in.maybe_text("title");
  if (in.failed() || !title) return std::nullopt;
  if (utf16_length(*title) > kMaxTitle) {
    in.reject("title must be at most 200 characters");
  } else if (!title->empty() && trim(*title).empty()) {
    in.reject("title can't be only spaces");
  }
  return title;
}

// Reads optional content of at most kMaxContent bytes; answers the refusal when it is larger.
std::optional<Reply> read_content(BodyReader& in, std::optional<std::string>& out) {
  out = in.maybe_text("content");
  if (in.failed()) return in.problem();
  if (out && out->size() > kMaxContent) {
    return fail(413, "PAGE_TOO_LARGE", "A page holds at most " + size_text(kMaxContent) + ".");
  }
  return std::nullopt;
}

Reply list(Ctx& ctx) {
  const auto org_id = text_param(ctx.req, "org_id");
  if (org_id.empty()) return bad_body("org_id is required");
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  if (auto refused = check_member(ctx, **conn, org_id, not_found("workspace not found"))) {
    return std::move(*refused);
  }
  auto items = pages_of(**conn, org_id, text_param(ctx.req, "agent_id"));
  if (!items) return internal(items.error());
  Json out = Json::array();
  for (const auto& page : *items) out.push_back(summary_json(page));
  return ok(std::move(out));
}

Reply read(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Page page;
  if (auto refused = load_page(ctx, **conn, page)) return std::move(*refused);
  return ok(page_json(page));
}

Reply history(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Page page;
  if (auto refused = load_page(ctx, **conn, page)) return std::move(*refused);
  auto revisions = revisions_of(**conn, page.id);
  if (!revisions) return internal(revisions.error());
  Json out = Json::array();
  for (const auto& r : *revisions) {
    out.push_back({{"version", r.version},
                   {"title", r.title},
                   {"content", r.content},
                   {"updated_by", r.updated_by},
                   {"updated_at", iso_time(r.updated_at)}});
  }
  return ok(std::move(out));
}

Reply create(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto agent_id = in.text("agent_id");
  auto title = read_title(in);
  std::optional<std::string> content;
  if (auto refused = read_content(in, content)) return std::move(*refused);
  Page page;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    auto bot = agents::find_agent(c, agent_id);
    if (!bot) return internal(bot.error());
    if (!*bot) return bot_not_found();
    if (auto refused = check_member(ctx, c, (*bot)->org_id, bot_not_found())) return *refused;
    page = Page{new_id(),
                (*bot)->org_id,
                (*bot)->id,
                title.value_or(std::string(kUntitled)),
                content.value_or(""),
                1,
                ctx.user().user_id,
                now_ms()};
    if (auto added = insert_page(c, page); !added) return internal(added.error());
    return ok(page_json(page), 201);
  }));
  if (reply.ok()) announce(ctx.svc, page, Change::kCreated);
  return reply;
}

Reply update(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto based_on = in.integer("version");
  if (!in.failed() && based_on < 1) in.reject("version must be 1 or more");
  auto title = read_title(in);
  std::optional<std::string> content;
  if (auto refused = read_content(in, content)) return std::move(*refused);
  Page page;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (auto refused = load_page(ctx, c, page)) return std::move(*refused);
    if (page.version != based_on) return page_conflict();
    if (title) page.title = std::move(*title);
    if (content) page.content = std::move(*content);
    page.updated_by = ctx.user().user_id;
    page.updated_at = now_ms();
    auto saved = save_page(c, page, based_on);
    if (!saved) return internal(saved.error());
    if (*saved == Saved::kConflict) return page_conflict();
    return ok(page_json(page));
  }));
  if (reply.ok()) announce(ctx.svc, page, Change::kUpdated);
  return reply;
}

Reply remove(Ctx& ctx) {
  Page page;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (auto refused = load_page(ctx, c, page)) return std::move(*refused);
    auto gone = delete_page(c, page.id);
    if (!gone) return internal(gone.error());
    if (!*gone) return page_not_found();
    return ok({{"id", page.id}, {"removed", true}});
  }));
  if (reply.ok()) announce(ctx.svc, page, Change::kDeleted);
  return reply;
}

}  // namespace

std::vector<Route> routes() {
  return {
      {Method::kGet, "/api/v1/pages", Access::kUser, list},
      {Method::kPost, "/api/v1/pages", Access::kUser, create, kPageBodyLimit},
      {Method::kGet, "/api/v1/pages/{page}", Access::kUser, read},
      {Method::kPatch, "/api/v1/pages/{page}", Access::kUser, update, kPageBodyLimit},
      {Method::kDelete, "/api/v1/pages/{page}", Access::kUser, remove},
      {Method::kGet, "/api/v1/pages/{page}/revisions", Access::kUser, history},
  };
}

}  // namespace korvi::service::pages
