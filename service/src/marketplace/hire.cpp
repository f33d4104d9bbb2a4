// Hiring templates and upgrading the bots hired from them. A hire copies the template's newest
// version into a bot of the workspace's own; an upgrade takes only the fields the person chose.
#include <algorithm>
#include <array>

#include "agents/store.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/time.hpp"
#include "http/body.hpp"
#include "marketplace/access.hpp"
#include "marketplace/routes.hpp"
#include "marketplace/store.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::marketplace {
namespace {

/// The fields an upgrade may take, in the order they are offered.
constexpr std::array<std::string_view, 5> kFields = {"name", "title", "instruction", "icon",
                                                     "model"};

// Maps a name from kFields to the bot's member; any other name falls through to model, so callers
// pass only names checked against kFields.
std::string& field_of(agents::Agent& bot, std::string_view field) {
  if (field == "name") return bot.name;
  if (field == "title") return bot.title;
  if (field == "instruction") return bot.instruction;
  if (field == "icon") return bot.icon;
  return bot.model;
}

// The same mapping for a frozen version, kept in step with the one above so preview and upgrade
// compare matching fields.
const std::string& field_of(const Version& v, std::string_view field) {
  if (field == "name") return v.name;
  if (field == "title") return v.title;
  if (field == "instruction") return v.instruction;
  if (field == "icon") return v.icon;
  return v.model;
}

// Same text as a missing template but its own code, for a version number the template does not
// have.
Reply version_not_found() {
  return fail(404, "TEMPLATE_VERSION_NOT_FOUND", "This template isn't available anymore.");
}

Reply install(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto org_id = in.text("org_id");
  if (in.failed()) return in.problem();
  std::string agent_id;
  // All checks and both inserts run inside one write, so the bot and its hire record are created
  // together or not at all.
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Place place;
    if (auto refused = load_place(ctx, c, org_id, place)) return std::move(*refused);
    Template t;
    if (auto refused = load_template(ctx, c, t)) return std::move(*refused);
    // A team template is hired only inside the workspace it was shared with.
    if (t.visibility == kTeam && t.source != kOfficial && t.org_id != org_id) {
      return template_not_found();
    }
    // A template its managers can still see but that is not active cannot be hired.
    if (t.status != kActive) {
      return fail(409, "TEMPLATE_HIDDEN", "this template was taken down and can't be hired");
    }
    const auto now = now_ms();
    // The new bot copies the template's newest version field by field, with both timestamps set to
    // now.
    agents::Agent bot{new_id(), org_id, t.latest.name, t.latest.title, t.latest.instruction,
                      now,      now,    t.latest.icon, t.latest.model, 0};
    if (auto added = agents::insert_agent(c, bot); !added) return internal(added.error());
    // The hire remembers which version was copied, which preview and upgrade compare against
    // later.
    if (auto hired = record_hire(c, Hire{bot.id, t.id, t.latest.version}); !hired) {
      return internal(hired.error());
    }
    agent_id = bot.id;
    return ok({{"agent_id", bot.id}}, 201);
  }));
  // Subscribers are told only after the write has returned a successful reply.
  if (reply.ok()) announce_crew(ctx, org_id);
  return reply;
}

// Loads the bot of the path parameter "agent" when the caller is an active member of its
// workspace, and the template it was hired from. Other workspaces' bots read as missing ones.
// The crew area is left out on purpose, so that it may ask this area about its bots.
std::optional<Reply> load_hired(Ctx& ctx, db::Connection& c, agents::Agent& bot, Hire& hire,
                                Template& t) {
  auto found_bot = agents::find_agent(c, ctx.param("agent"));
  if (!found_bot) return internal(found_bot.error());
  // Built once and used both for a missing bot and for a bot of a workspace the caller is not in,
  // so the two read the same.
  const auto missing = fail(404, "AGENT_NOT_FOUND", "This bot isn't available anymore.");
  if (!*found_bot) return missing;
  auto standing =
      workspaces::standing_in(c, ctx.svc.payment, ctx.user().user_id, (*found_bot)->org_id);
  if (!standing) return internal(standing.error());
  if (!standing->role) return missing;
  // Payment is checked only after membership, so outsiders never learn a workspace is unpaid.
  if (standing->unpaid) return workspaces::plan_required();
  bot = std::move(**found_bot);
  auto found = find_hire(c, bot.id);
  if (!found) return internal(found.error());
  if (!*found) {
    return fail(409, "NOT_FROM_TEMPLATE", "this bot wasn't hired from the marketplace");
  }
  hire = std::move(**found);
  auto source = find_template(c, hire.template_id);
  if (!source) return internal(source.error());
  // A bot whose template was deleted can be neither previewed nor upgraded.
  if (!*source) return template_not_found();
  t = std::move(**source);
  return std::nullopt;
}

Reply preview(Ctx& ctx) {
  // Preview only reads, so it takes a plain connection instead of a write.
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  agents::Agent bot;
  Hire hire;
  Template t;
  if (auto refused = load_hired(ctx, **conn, bot, hire, t)) return std::move(*refused);
  auto versions = versions_of(**conn, t.id);
  if (!versions) return internal(versions.error());
  Json changelog = Json::array();
  for (const auto& v : *versions) {
    // Only versions newer than the one the bot runs; for example a bot hired at version 2 of a
    // template with versions 1 to 4 sees 3 and 4.
    if (v.version > hire.version) changelog.push_back(version_entry_json(v));
  }
  // "Yours now" is the bot as it is, with whatever its people changed since hiring it.
  Json fields = Json::array();
  for (const auto field : kFields) {
    const auto& current = field_of(bot, field);
    const auto& latest = field_of(t.latest, field);
    // "changed" compares the bot as it is now with the newest version, so a field the bot's people
    // edited shows as changed even when the template never touched it.
    fields.push_back({{"field", field},
                      {"changed", current != latest},
                      {"current", current},
                      {"latest", latest}});
  }
  return ok({{"current_version", hire.version},
             {"latest_version", t.latest.version},
             {"changelog", std::move(changelog)},
             {"fields", std::move(fields)}});
}

Reply upgrade(Ctx& ctx) {
  BodyReader in(ctx.req);
  // The target may be any newer version, not only the newest.
  const auto version = in.integer("version");
  const auto& listed = in.raw("fields");
  if (in.failed()) return in.problem();
  if (!listed.is_array() || listed.empty()) return invalid("fields must list what to take");
  std::vector<std::string> chosen;
  for (const auto& item : listed) {
    // Only names from kFields are allowed; a name listed twice just copies the same value twice.
    if (!item.is_string() ||
        std::find(kFields.begin(), kFields.end(), item.get<std::string>()) == kFields.end()) {
      return invalid("fields may name only name, title, instruction, icon and model");
    }
    chosen.push_back(item.get<std::string>());
  }
  std::string org_id;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    agents::Agent bot;
    Hire hire;
    Template t;
    if (auto refused = load_hired(ctx, c, bot, hire, t)) return std::move(*refused);
    auto target = find_version(c, t.id, version);
    if (!target) return internal(target.error());
    if (!*target) return version_not_found();
    // An unknown version already answered 404 above; a known one at or below the current, such as
    // 3 for a bot on 3, is refused here.
    if (version <= hire.version) {
      return fail(409, "NO_NEWER_VERSION", "this bot already runs that version or a newer one");
    }
    // Only the chosen fields are taken; the rest keep the bot's own values.
    for (const auto& field : chosen) field_of(bot, field) = field_of(**target, field);
    bot.updated_at = now_ms();
    if (auto saved = agents::save_agent(c, bot); !saved) return internal(saved.error());
    // The hire moves to the new version even when some fields were not taken, so a later preview
    // counts the changelog from here.
    if (auto moved = set_hire_version(c, bot.id, version); !moved) {
      return internal(moved.error());
    }
    org_id = bot.org_id;
    return ok({{"agent_id", bot.id}, {"version", version}});
  }));
  if (reply.ok()) announce_crew(ctx, org_id);
  return reply;
}

}  // namespace

// Install is keyed by template, preview and upgrade by the bot they act on.
std::vector<Route> hire_routes() {
  return {
      {Method::kPost, "/api/v1/marketplace/templates/{template}/install", Access::kUser, install},
      {Method::kGet, "/api/v1/agents/{agent}/upgrade", Access::kUser, preview},
      {Method::kPost, "/api/v1/agents/{agent}/upgrade", Access::kUser, upgrade},
  };
}

}  // namespace korvi::service::marketplace
