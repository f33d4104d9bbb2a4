// Listing, hiring, changing and removing a workspace's bots.
#include "agents/store.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "crew/access.hpp"
#include "crew/models.hpp"
#include "crew/routes.hpp"
#include "crew/store.hpp"
#include "http/body.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::crew {

using agents::Agent;
using agents::agent_json;
using agents::agents_of;

namespace {

// Limits are counted in UTF-16 code units by utf16_length, not in bytes.
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxInstruction = 20000;
constexpr std::size_t kMaxIcon = 64;

// Any active member may list, and the caller's role is passed to agent_json with each bot.
Reply list(Ctx& ctx) {
  const auto org_id = org_query(ctx);
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  std::string role;
  if (auto refused = load_role(ctx, **conn, org_id, role)) return std::move(*refused);
  auto bots = agents_of(**conn, org_id);
  if (!bots) return internal(bots.error());
  Json out = Json::array();
  for (const auto& a : *bots) out.push_back(agent_json(a, role));
  return ok(out);
}

// All body fields are read and checked before the write transaction opens, so a bad request never
// reaches the database. The title, instructions and icon may be empty; only the name is required.
Reply create(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto org_id = in.text("org_id");
  const auto name = bounded_text(in.text("name"), kMaxName);
  const auto title = trim(in.maybe_text("title").value_or(""));
  const auto instruction = in.maybe_text("instruction").value_or("");
  const auto icon = trim(in.maybe_text("icon").value_or(""));
  if (in.failed()) return in.problem();
  if (!name) return fail(400, "INVALID_REQUEST", "Give the bot a name of at most 255 characters.");
  if (utf16_length(title) > kMaxName || utf16_length(instruction) > kMaxInstruction ||
      utf16_length(icon) > kMaxIcon) {
    return fail(400, "INVALID_REQUEST", "The title or the instructions are too long.");
  }
  auto made = ctx.svc.db.write([&](db::Connection& c) -> Reply {
    std::string role;
    if (auto refused = load_role(ctx, c, org_id, role)) return std::move(*refused);
    const auto now = now_ms();
    // A new bot starts with both time stamps equal, the model "auto" and 0 in the last field.
    Agent a{new_id(), org_id, *name, title, instruction, now, now, icon, "auto", 0};
    auto added = agents::insert_agent(c, a);
    if (!added) return internal(added.error());
    return ok(agent_json(a, role), 201);
  });
  auto reply = settle(std::move(made));
  // Subscribers are told only once the write settled with 201, so a refused or failed hire sends
  // no event.
  if (reply.status == 201) announce(ctx, org_id, "agents_changed");
  return reply;
}

// Reads the fields a change may carry into `a`; returns the refusal when one is unacceptable.
std::optional<Reply> apply_change(BodyReader& in, Agent& a) {
  // Only fields present in the body are changed. A missing field keeps its stored value, and each
  // present field is validated as it is copied into `a`.
  if (auto name = in.maybe_text("name")) {
    auto checked = bounded_text(*name, kMaxName);
    if (!checked) return fail(400, "INVALID_REQUEST", "A name needs 1 to 255 characters.");
    a.name = *checked;
  }
  if (auto title = in.maybe_text("title")) {
    a.title = trim(*title);
    if (utf16_length(a.title) > kMaxName) {
      return fail(400, "INVALID_REQUEST", "A title can have at most 255 characters.");
    }
  }
  // Unlike create, a changed instruction must not be blank after trimming.
  if (auto instruction = in.maybe_text("instruction")) {
    auto checked = bounded_text(*instruction, kMaxInstruction);
    if (!checked) {
      return fail(400, "INVALID_REQUEST", "Instructions need 1 to 20,000 characters.");
    }
    a.instruction = *checked;
  }
  if (auto model = in.maybe_text("model")) {
    // An empty model string resets the model to "auto", which known_model accepts.
    a.model = model->empty() ? "auto" : *model;
    if (!known_model(a.model)) return fail(400, "INVALID_REQUEST", "Unknown model.");
  }
  if (auto icon = in.maybe_text("icon")) {
    a.icon = trim(*icon);
    if (utf16_length(a.icon) > kMaxIcon) return fail(400, "INVALID_REQUEST", "Unknown look.");
  }
  // Reader errors are checked after all fields, so a malformed body is reported only if no earlier
  // field was refused.
  if (in.failed()) return in.problem();
  return std::nullopt;
}

Reply change(Ctx& ctx) {
  BodyReader in(ctx.req);
  // The reader is checked up front, so a malformed body is refused before the transaction;
  // apply_change checks it again after reading the fields.
  if (in.failed()) return in.problem();
  std::string org_id;
  auto changed = ctx.svc.db.write([&](db::Connection& c) -> Reply {
    BotAccess access;
    if (auto refused = load_bot(ctx, c, access)) return std::move(*refused);
    auto& a = access.bot;
    if (auto refused = apply_change(in, a)) return std::move(*refused);
    a.updated_at = now_ms();
    auto saved = agents::save_agent(c, a);
    if (!saved) return internal(saved.error());
    // org_id is copied out of the transaction for the announcement, which runs after the write
    // settles.
    org_id = a.org_id;
    return ok(agent_json(a, access.role));
  });
  auto reply = settle(std::move(changed));
  if (reply.status == 200) announce(ctx, org_id, "agents_changed");
  return reply;
}

Reply remove(Ctx& ctx) {
  std::string org_id;
  auto removed = ctx.svc.db.write([&](db::Connection& c) -> Reply {
    BotAccess access;
    if (auto refused = load_bot(ctx, c, access)) return std::move(*refused);
    // Any role other than MEMBER may delete, so owners and admins pass.
    if (access.role == "MEMBER") return forbidden("Only owners and admins can delete bots.");
    // forget_item is called with kind "bot" and the bot id before the bot row is deleted, and a
    // failure there aborts the whole removal.
    if (auto cleared = forget_item(c, "bot", access.bot.id); !cleared) {
      return internal(cleared.error());
    }
    auto gone = agents::delete_agent(c, access.bot);
    if (!gone) return internal(gone.error());
    org_id = access.bot.org_id;
    return ok({{"id", access.bot.id}, {"removed", true}});
  });
  auto reply = settle(std::move(removed));
  // Removing a bot is announced to the agent, department and pin lists alike.
  if (reply.status == 200) {
    announce(ctx, org_id, "agents_changed");
    announce(ctx, org_id, "departments_changed");
    announce(ctx, org_id, "pins_changed");
  }
  return reply;
}

}  // namespace

// Every route requires a signed-in user; {agent} becomes the path parameter that load_bot reads.
std::vector<Route> bot_routes() {
  return {
      {Method::kGet, "/api/v1/agents", Access::kUser, list},
      {Method::kPost, "/api/v1/agents", Access::kUser, create},
      {Method::kPatch, "/api/v1/agents/{agent}", Access::kUser, change},
      {Method::kDelete, "/api/v1/agents/{agent}", Access::kUser, remove},
  };
}

}  // namespace korvi::service::crew
