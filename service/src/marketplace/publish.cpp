// Publishing bots to the marketplace and managing the listings. A version freezes the bot's
// fields as they were, so later edits of the bot reach people only through a new version.
#include <algorithm>
#include <array>

#include "agents/store.hpp"
#include "auth/users.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "http/body.hpp"
#include "marketplace/access.hpp"
#include "marketplace/routes.hpp"
#include "marketplace/store.hpp"

namespace korvi::service::marketplace {
namespace {

// Limits are counted by utf16_length after trimming.
constexpr std::size_t kMaxDescription = 500;
constexpr std::size_t kMaxChangelog = 1000;
constexpr std::size_t kMaxNote = 1000;
// The only reasons report accepts.
constexpr std::array<std::string_view, 4> kReasons = {"SPAM", "HARMFUL", "BROKEN", "OTHER"};

Reply bot_not_found() {
  return fail(404, "AGENT_NOT_FOUND", "This bot isn't available anymore.");
}

Reply already_published() {
  return fail(409, "ALREADY_PUBLISHED", "this bot is already in the marketplace");
}

// Trims `text` into `out`; answers VALIDATION_ERROR when it is longer than `max` characters.
std::optional<Reply> bounded(const std::optional<std::string>& text, std::string_view name,
                             std::size_t max, std::string& out) {
  // Absent text becomes empty, and trimming comes before measuring, so "  hi  " is stored as "hi"
  // and counts as 2.
  out = trim(text.value_or(""));
  if (utf16_length(out) <= max) return std::nullopt;
  return invalid(std::string(name) + " must be at most " + std::to_string(max) + " characters");
}

// Checks a visibility for a workspace: TEAM or PUBLIC, and PUBLIC alone for a personal one.
std::optional<Reply> check_visibility(std::string_view visibility, std::string_view org_type) {
  // Any other value, the empty string included, is refused.
  if (visibility != kTeam && visibility != kPublic) {
    return invalid("visibility must be TEAM or PUBLIC");
  }
  // TEAM is refused for any workspace whose type is not TEAM; PUBLIC always passes.
  if (visibility == kTeam && org_type != "TEAM") {
    return invalid("a personal workspace can only publish for everyone");
  }
  return std::nullopt;
}

// Reads the category named by `id` into `out`; an empty id clears it.
std::optional<Reply> load_category(db::Connection& c, std::string_view id,
                                   std::optional<Category>& out) {
  // An empty id clears the category, so an update sending "" removes it.
  if (id.empty()) {
    out.reset();
    return std::nullopt;
  }
  auto found = find_category(c, id);
  if (!found) return internal(found.error());
  if (!*found) return fail(404, "CATEGORY_NOT_FOUND", "that category doesn't exist");
  out = std::move(*found);
  return std::nullopt;
}

// Loads a bot of `org_id` that the caller may publish from: owners and admins own the bots of
// their workspace; members may change them but not publish them.
std::optional<Reply> load_source(Ctx& ctx, db::Connection& c, std::string_view agent_id,
                                 const std::optional<std::string>& org_id, agents::Agent& out) {
  auto bot = agents::find_agent(c, agent_id);
  if (!bot) return internal(bot.error());
  // When org_id is given, a bot of another workspace reads as missing; new_version passes the
  // template's workspace so only its own bots can become the source.
  if (!*bot || (org_id && (*bot)->org_id != *org_id)) return bot_not_found();
  Place place;
  if (auto refused = load_place(ctx, c, (*bot)->org_id, place)) {
    // "Workspace not found" becomes "bot not found" so outsiders see the same answer as for a
    // missing bot; other refusals such as PLAN_REQUIRED pass through unchanged.
    return refused->status == 404 ? bot_not_found() : std::move(*refused);
  }
  // Only MEMBER is refused; every other role may publish.
  if (place.role == "MEMBER") return forbidden("Only the bot's owners can publish it.");
  out = std::move(**bot);
  return std::nullopt;
}

// The bot's fields frozen as a version; tools and apps come from `carried`.
Version freeze(const agents::Agent& bot, const std::string& template_id, std::int64_t number,
               std::string changelog, const Version* carried) {
  // The aggregate follows Version's field order; tools and servers start as an empty JSON array
  // and object.
  Version v{template_id,     number,    bot.name, bot.title, bot.icon,
            bot.instruction, bot.model, "[]",     "{}",      std::move(changelog),
            now_ms()};
  // New versions pass the previous one, so tools and servers carry over instead of being reset.
  if (carried != nullptr) {
    v.tools = carried->tools;
    v.mcp_servers = carried->mcp_servers;
  }
  return v;
}

Result<Json> answer(Ctx& ctx, db::Connection& c, std::string_view id) {
  auto saved = find_template(c, id);
  if (!saved) return saved.error();
  // A row missing right after it was written becomes an internal error.
  if (!*saved) return Error{"template vanished while it was being saved"};
  return listing_json(ctx, c, **saved, true);
}

Reply publish(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto agent_id = in.text("agent_id");
  const auto visibility = in.text("visibility");
  const auto category_id = in.maybe_text("category_id").value_or("");
  const auto description_text = in.maybe_text("description");
  const auto changelog_text = in.maybe_text("changelog");
  if (in.failed()) return in.problem();
  std::string description;
  std::string changelog;
  // Text limits are checked before any database work.
  if (auto refused = bounded(description_text, "description", kMaxDescription, description)) {
    return std::move(*refused);
  }
  if (auto refused = bounded(changelog_text, "changelog", kMaxChangelog, changelog)) {
    return std::move(*refused);
  }
  // Only a JSON true passes; a missing field, false or the string "true" are refused.
  if (in.raw("acknowledged_public_instructions") != true) {
    return fail(400, "ACKNOWLEDGEMENT_REQUIRED",
                "confirm that everyone who can see this template will see its instructions");
  }
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    agents::Agent bot;
    // No workspace is imposed here, since the bot decides which workspace the template belongs to.
    if (auto refused = load_source(ctx, c, agent_id, std::nullopt, bot)) return std::move(*refused);
    Place place;
    // The place is loaded again to learn the workspace type for the visibility check.
    if (auto refused = load_place(ctx, c, bot.org_id, place)) return std::move(*refused);
    if (auto refused = check_visibility(visibility, place.org_type)) return std::move(*refused);
    auto earlier = published_as(c, bot.id);
    if (!earlier) return internal(earlier.error());
    // A bot can be the source of one template only.
    if (*earlier) return already_published();
    Template t;
    if (auto refused = load_category(c, category_id, t.category)) return std::move(*refused);
    auto person = auth::find_by_id(c, ctx.user().user_id);
    if (!person) return internal(person.error());
    t.id = new_id();
    t.org_id = bot.org_id;
    t.visibility = visibility;
    // The publisher's name is first and last name trimmed, falling back to the email when both are
    // empty; with no such user it stays unset.
    if (*person) {
      t.publisher = trim((*person)->first_name + " " + (*person)->last_name);
      if (t.publisher.empty()) t.publisher = (*person)->email;
    }
    t.publisher_id = ctx.user().user_id;
    t.description = description;
    t.source_agent_id = bot.id;
    t.created_at = now_ms();
    t.updated_at = t.created_at;
    // A new template starts at version 1 with nothing carried over.
    t.latest = freeze(bot, t.id, 1, changelog, nullptr);
    if (auto added = insert_template(c, t); !added) return internal(added.error());
    auto out = answer(ctx, c, t.id);
    if (!out) return internal(out.error());
    return ok(std::move(*out), 201);
  }));
}

Reply new_version(Ctx& ctx) {
  BodyReader in(ctx.req, true);
  const auto changelog_text = in.maybe_text("changelog");
  const auto agent_id = in.maybe_text("agent_id");
  if (in.failed()) return in.problem();
  std::string changelog;
  if (auto refused = bounded(changelog_text, "changelog", kMaxChangelog, changelog)) {
    return std::move(*refused);
  }
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Template t;
    if (auto refused = load_managed(ctx, c, t)) return std::move(*refused);
    agents::Agent bot;
    // A different bot given in the body must belong to the template's workspace and be publishable
    // by the caller.
    if (agent_id && *agent_id != t.source_agent_id) {
      if (auto refused = load_source(ctx, c, *agent_id, t.org_id, bot)) {
        return std::move(*refused);
      }
      auto earlier = published_as(c, bot.id);
      if (!earlier) return internal(earlier.error());
      // A bot already published as another template cannot feed this one; being this template's
      // own source is fine.
      if (*earlier && **earlier != t.id) return already_published();
    } else {
      auto source = agents::find_agent(c, t.source_agent_id);
      if (!source) return internal(source.error());
      // With no bot in the body and the source bot deleted, the caller has to pick another bot.
      if (!*source) {
        return fail(409, "SOURCE_AGENT_MISSING",
                    "the bot this template was published from is gone; pick another bot");
      }
      bot = std::move(**source);
    }
    // The number follows the newest; for example, a template at version 3 gets version 4.
    const auto next = freeze(bot, t.id, t.latest.version + 1, changelog, &t.latest);
    if (auto added = add_version(c, next); !added) return internal(added.error());
    // The bot used becomes the source, so later versions without an agent_id freeze it again.
    t.source_agent_id = bot.id;
    if (auto saved = save_listing(c, t); !saved) return internal(saved.error());
    auto out = answer(ctx, c, t.id);
    if (!out) return internal(out.error());
    return ok(std::move(*out), 201);
  }));
}

Reply update(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto visibility = in.maybe_text("visibility");
  const auto category_id = in.maybe_text("category_id");
  const auto description_text = in.maybe_text("description");
  if (in.failed()) return in.problem();
  std::string description;
  if (auto refused = bounded(description_text, "description", kMaxDescription, description)) {
    return std::move(*refused);
  }
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Template t;
    if (auto refused = load_managed(ctx, c, t)) return std::move(*refused);
    // Only fields present in the body change; absent ones keep their values.
    if (visibility) {
      Place place;
      // load_managed has already refused templates without a workspace, so the empty fallback is
      // never used.
      if (auto refused = load_place(ctx, c, t.org_id.value_or(""), place)) {
        return std::move(*refused);
      }
      if (auto refused = check_visibility(*visibility, place.org_type)) {
        return std::move(*refused);
      }
      t.visibility = *visibility;
    }
    if (category_id) {
      if (auto refused = load_category(c, *category_id, t.category)) return std::move(*refused);
    }
    // Tested on the raw field, so sending "" clears the description.
    if (description_text) t.description = description;
    if (auto saved = save_listing(c, t); !saved) return internal(saved.error());
    auto out = answer(ctx, c, t.id);
    if (!out) return internal(out.error());
    return ok(std::move(*out));
  }));
}

Reply remove(Ctx& ctx) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Template t;
    // Only managers may delete; no live announcement is sent.
    if (auto refused = load_managed(ctx, c, t)) return std::move(*refused);
    if (auto gone = delete_template(c, t.id); !gone) return internal(gone.error());
    return ok({{"id", t.id}, {"removed", true}});
  }));
}

Reply report(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto reason = in.text("reason");
  const auto note_text = in.maybe_text("note");
  // Any body error, whatever field it came from, gets this message.
  if (in.failed()) return invalid("choose a reason for the report");
  std::string note;
  if (auto refused = bounded(note_text, "note", kMaxNote, note)) return std::move(*refused);
  // The reason list is checked after the note's length.
  if (std::find(kReasons.begin(), kReasons.end(), reason) == kReasons.end()) {
    return invalid("reason must be SPAM, HARMFUL, BROKEN or OTHER");
  }
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Template t;
    if (auto refused = load_template(ctx, c, t)) return std::move(*refused);
    auto added = add_report(c, t.id, ctx.user().user_id, reason, note);
    if (!added) return internal(added.error());
    // A false result means this user has reported this template before.
    if (!*added) return fail(409, "ALREADY_REPORTED", "you already reported this template");
    return ok({{"reported", true}}, 201);
  }));
}

}  // namespace

// Every route needs a signed-in user; management rights are checked inside each handler.
std::vector<Route> publish_routes() {
  return {
      {Method::kPost, "/api/v1/marketplace/templates", Access::kUser, publish},
      {Method::kPost, "/api/v1/marketplace/templates/{template}/versions", Access::kUser,
       new_version},
      {Method::kPatch, "/api/v1/marketplace/templates/{template}", Access::kUser, update},
      {Method::kDelete, "/api/v1/marketplace/templates/{template}", Access::kUser, remove},
      {Method::kPost, "/api/v1/marketplace/templates/{template}/report", Access::kUser, report},
  };
}

}  // namespace korvi::service::marketplace
