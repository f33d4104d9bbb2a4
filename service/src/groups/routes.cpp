// A workspace's group chats. Only a group's people see it; its owner and the workspace's owners
// and admins among them change it, and anyone may leave. Every change goes out live as
// `groups_changed`, and whoever leaves stops hearing the group's conversation at once.
#include "groups/routes.hpp"

#include <algorithm>
#include <set>

#include "agents/store.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "groups/view.hpp"
#include "http/body.hpp"
#include "http/query.hpp"
#include "workspaces/member_check.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::groups {
namespace {

// Measured in UTF-16 units by check_name.
constexpr std::size_t kMaxName = 80;
constexpr std::size_t kFewestBots = 2;
constexpr std::size_t kMostBots = 10;
// Far more than a team seats; more is a runaway client, not a team.
constexpr std::size_t kMostPeople = 1000;
constexpr std::int64_t kMessagesByDefault = 50;
constexpr std::int64_t kMostMessages = 200;

// Used both for a missing group and for a caller who is not in it, so outsiders cannot tell the
// two apart.
Reply group_not_found() {
  return fail(404, "NOT_FOUND", "This group chat isn't there anymore.");
}

Reply invalid(std::string_view message) {
  return fail(400, "VALIDATION_ERROR", message);
}

Reply not_manager() {
  return forbidden("Only the group's owner and the workspace's owners and admins can change it.");
}

// Publishes on the workspace's channel with only the group id, so listeners reload the group to
// see what changed.
void announce(Services& svc, const Group& g) {
  svc.live.publish(g.org_id, {{"type", "groups_changed"}, {"group_id", g.id}});
}

// The caller's place in a group: the group and their role in its workspace.
struct Seat {
  // The group as loaded, which handlers change and then save.
  Group group;
  // Empty when the caller has no active role.
  std::string role;
};

// Loads the group of the path parameter "group" when the caller is one of its people and still an
// active member of its workspace; anyone else learns nothing of it.
std::optional<Reply> load_group(const Ctx& ctx, db::Connection& c, Seat& out) {
  auto found = find_group(c, ctx.param("group"));
  if (!found) return internal(found.error());
  // A missing group and a group the caller is not one of the people of give the same 404.
  if (!*found || !(*found)->has_person(ctx.user().user_id)) return group_not_found();
  // Passing group_not_found as the refusal keeps non-members of the workspace from learning that
  // the group exists.
  if (auto refused = workspaces::refuse_unless_member(c, ctx.svc.payment, ctx.user().user_id,
                                                      (*found)->org_id, group_not_found())) {
    return refused;
  }
  auto role = workspaces::active_role(c, ctx.user().user_id, (*found)->org_id);
  if (!role) return internal(role.error());
  out = {std::move(**found), role->value_or("")};
  return std::nullopt;
}

// Same refusals as load_group, then 403 for people who are not managers.
std::optional<Reply> load_managed(const Ctx& ctx, db::Connection& c, Seat& out) {
  if (auto refused = load_group(ctx, c, out)) return refused;
  if (!can_manage(out.group, ctx.user().user_id, out.role)) return not_manager();
  return std::nullopt;
}

// Builds the group's JSON as seen by this caller and role; create passes 201.
Reply answer(db::Connection& c, const Ctx& ctx, const Seat& seat, unsigned status = 200) {
  auto json = group_json(c, seat.group, ctx.user().user_id, seat.role);
  if (!json) return internal(json.error());
  return ok(std::move(*json), status);
}

// Reads a list of ids; `what` names them in the messages ("bot_ids").
std::optional<Reply> read_ids(const Json& field, std::string_view what,
                              std::vector<std::string>& out) {
  const std::string problem = std::string(what) + " must be a list of ids";
  if (!field.is_array()) return bad_body(problem);
  // Catches a repeated id, which is refused with a 400 rather than silently merged.
  std::set<std::string> seen;
  for (const auto& id : field) {
    // Non-string or empty ids give bad_body.
    if (!id.is_string() || id.get<std::string>().empty()) return bad_body(problem);
    if (!seen.insert(id.get<std::string>()).second) {
      return invalid(what == "bot_ids" ? "Each bot can be in the group once."
                                       : "Each person can be in the group once.");
    }
    out.push_back(id.get<std::string>());
  }
  return std::nullopt;
}

// Trims the caller's string in place, so the stored name carries no outer white space.
std::optional<Reply> check_name(std::string& name) {
  name = trim(name);
  if (name.empty()) return invalid("Give the group a name.");
  if (utf16_length(name) > kMaxName) return invalid("Keep the name to 80 characters.");
  return std::nullopt;
}

std::optional<Reply> check_bot_count(std::size_t n) {
  if (n < kFewestBots) return invalid("Pick at least two bots.");
  if (n > kMostBots) return invalid("A group can have at most ten bots.");
  return std::nullopt;
}

// Every id must be a bot of the group's own workspace.
std::optional<Reply> check_bots(db::Connection& c, std::string_view org_id,
                                const std::vector<std::string>& ids) {
  // Looks up each id separately; a missing bot and a bot of another workspace get the same
  // message.
  for (const auto& id : ids) {
    auto bot = agents::find_agent(c, id);
    if (!bot) return internal(bot.error());
    if (!*bot || (*bot)->org_id != org_id) {
      return invalid("One of the bots isn't in this workspace.");
    }
  }
  return std::nullopt;
}

// Every id must be an active member of the group's workspace.
std::optional<Reply> check_people(db::Connection& c, std::string_view org_id,
                                  const std::vector<std::string>& ids) {
  // The member list is read once, and each id is then searched in it linearly.
  auto active = workspaces::active_member_ids(c, org_id);
  if (!active) return internal(active.error());
  for (const auto& id : ids) {
    if (std::find(active->begin(), active->end(), id) == active->end()) {
      return invalid("One of the people isn't an active member of this workspace.");
    }
  }
  return std::nullopt;
}

std::optional<Reply> check_mode(const std::string& mode) {
  if (mode != kAuto && mode != kLead) return invalid("reply_mode must be AUTO or LEAD.");
  return std::nullopt;
}

Reply list(Ctx& ctx) {
  // Read from the request's query, not from the body.
  const auto org_id = text_param(ctx.req, "org_id");
  if (org_id.empty()) return bad_body("org_id is required");
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto& c = **conn;
  // Non-members get the same "workspace not found" as a missing workspace.
  if (auto refused = workspaces::refuse_unless_member(c, ctx.svc.payment, ctx.user().user_id,
                                                      org_id, not_found("workspace not found"))) {
    return std::move(*refused);
  }
  // One role serves every group in the list.
  auto role = workspaces::active_role(c, ctx.user().user_id, org_id);
  if (!role) return internal(role.error());
  auto items = groups_of(c, org_id, ctx.user().user_id);
  if (!items) return internal(items.error());
  Json out = Json::array();
  for (const auto& g : *items) {
    // One failing group fails the whole list with 500.
    auto json = group_json(c, g, ctx.user().user_id, role->value_or(""));
    if (!json) return internal(json.error());
    out.push_back(std::move(*json));
  }
  return ok(std::move(out));
}

Reply read(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Seat seat;
  if (auto refused = load_group(ctx, **conn, seat)) return std::move(*refused);
  return answer(**conn, ctx, seat);
}

Reply create(Ctx& ctx) {
  BodyReader in(ctx.req);
  Seat seat;
  auto& g = seat.group;
  g.org_id = in.text("org_id");
  // A missing name becomes empty and is then refused by check_name.
  g.name = in.maybe_text("name").value_or("");
  g.reply_mode = in.maybe_text("reply_mode").value_or(std::string(kAuto));
  g.lead_bot_id = in.maybe_text("lead_bot_id").value_or("");
  // Checked once after all reads, so the first failing field decides the reply.
  if (in.failed()) return in.problem();
  std::vector<std::string> people;
  if (auto refused = check_name(g.name)) return std::move(*refused);
  if (auto refused = read_ids(in.raw("bot_ids"), "bot_ids", g.bot_ids)) return std::move(*refused);
  if (auto refused = check_bot_count(g.bot_ids.size())) return std::move(*refused);
  const auto& user_ids = in.raw("user_ids");
  // user_ids is optional; only bot_ids must be present.
  if (!user_ids.is_null()) {
    if (auto refused = read_ids(user_ids, "user_ids", people)) return std::move(*refused);
  }
  if (people.size() > kMostPeople) return invalid("A group can have at most 1000 people.");
  if (auto refused = check_mode(g.reply_mode)) return std::move(*refused);
  // Without a lead, the first listed bot leads.
  if (g.lead_bot_id.empty()) g.lead_bot_id = g.bot_ids.front();
  // Validated before the write, so a wrong lead never reaches the database.
  if (!g.has_bot(g.lead_bot_id)) return invalid("The lead bot must be one of the group's bots.");
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    // Membership, bots and people are checked inside the write callback, on the connection that
    // then inserts the group.
    if (auto refused = workspaces::refuse_unless_member(
            c, ctx.svc.payment, ctx.user().user_id, g.org_id, not_found("workspace not found"))) {
      return std::move(*refused);
    }
    if (auto refused = check_bots(c, g.org_id, g.bot_ids)) return std::move(*refused);
    if (auto refused = check_people(c, g.org_id, people)) return std::move(*refused);
    auto role = workspaces::active_role(c, ctx.user().user_id, g.org_id);
    if (!role) return internal(role.error());
    seat.role = role->value_or("");
    g.id = new_id();
    g.owner_id = ctx.user().user_id;
    // The owner is always a person of the group and comes first; an owner id in user_ids is
    // skipped rather than refused.
    g.user_ids = {g.owner_id};
    for (auto& id : people) {
      if (id != g.owner_id) g.user_ids.push_back(std::move(id));
    }
    // A new group's created_at and updated_at are the same instant.
    g.created_at = g.updated_at = now_ms();
    if (auto added = insert_group(c, g); !added) return internal(added.error());
    return answer(c, ctx, seat, 201);
  }));
  // Announced only after settle reports success, so listeners never reload a group that was not
  // stored.
  if (reply.ok()) announce(ctx.svc, g);
  return reply;
}

// Renames the group, or changes who answers when nobody is mentioned; one or the other.
Reply update(Ctx& ctx) {
  BodyReader in(ctx.req);
  auto name = in.maybe_text("name");
  auto mode = in.maybe_text("reply_mode");
  auto lead = in.maybe_text("lead_bot_id");
  if (in.failed()) return in.problem();
  // An empty body is refused before any database work.
  if (!name && !mode && !lead) return bad_body("send name, or reply_mode and lead_bot_id");
  if (name) {
    // The name is trimmed and checked before the write, so a bad name opens no write.
    if (auto refused = check_name(*name)) return std::move(*refused);
  }
  if (mode) {
    if (auto refused = check_mode(*mode)) return std::move(*refused);
  }
  Seat seat;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    // Loading happens inside the write so that the save works on the group's current state.
    if (auto refused = load_managed(ctx, c, seat)) return std::move(*refused);
    auto& g = seat.group;
    // The lead is checked against the stored bots, which is why it waits for the load.
    if (lead && !g.has_bot(*lead)) {
      return invalid("The lead bot must be one of the group's bots.");
    }
    // Only the fields that were sent change; the others keep their stored values.
    if (name) g.name = *name;
    if (mode) g.reply_mode = *mode;
    if (lead) g.lead_bot_id = *lead;
    g.updated_at = now_ms();
    if (auto saved = save_group(c, g); !saved) return internal(saved.error());
    return answer(c, ctx, seat);
  }));
  if (reply.ok()) announce(ctx.svc, seat.group);
  return reply;
}

// Adds one bot or one person.
Reply add_member(Ctx& ctx) {
  BodyReader in(ctx.req);
  if (in.failed()) return in.problem();
  std::vector<std::string> bots;
  std::vector<std::string> people;
  const auto& bot_field = in.raw("bot_ids");
  const auto& user_field = in.raw("user_ids");
  if (!bot_field.is_null()) {
    if (auto refused = read_ids(bot_field, "bot_ids", bots)) return std::move(*refused);
  }
  if (!user_field.is_null()) {
    if (auto refused = read_ids(user_field, "user_ids", people)) return std::move(*refused);
  }
  // Exactly one id across both lists, for example one bot and no people; two of either, or none,
  // is refused.
  if (bots.size() + people.size() != 1) {
    return bad_body("send one id, in bot_ids or in user_ids");
  }
  Seat seat;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (auto refused = load_managed(ctx, c, seat)) return std::move(*refused);
    auto& g = seat.group;
    if (!bots.empty()) {
      if (auto refused = check_bots(c, g.org_id, bots)) return std::move(*refused);
      if (g.has_bot(bots[0])) return invalid("That bot is in the group already.");
      // Counting the newcomer turns an eleventh bot into "at most ten bots".
      if (auto refused = check_bot_count(g.bot_ids.size() + 1)) return std::move(*refused);
      g.bot_ids.push_back(bots[0]);
    } else {
      if (auto refused = check_people(c, g.org_id, people)) return std::move(*refused);
      if (g.has_person(people[0])) return invalid("That person is in the group already.");
      // A group already at 1000 people takes no more.
      if (g.user_ids.size() >= kMostPeople) return invalid("A group can have at most 1000 people.");
      g.user_ids.push_back(people[0]);
    }
    g.updated_at = now_ms();
    if (auto saved = save_group(c, g); !saved) return internal(saved.error());
    return answer(c, ctx, seat);
  }));
  if (reply.ok()) announce(ctx.svc, seat.group);
  return reply;
}

Reply remove_bot(Ctx& ctx) {
  const auto& bot = ctx.param("bot");
  Seat seat;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (auto refused = load_managed(ctx, c, seat)) return std::move(*refused);
    auto& g = seat.group;
    if (!g.has_bot(bot)) return not_found("That bot isn't in this group.");
    // A group with two bots keeps both, so no group drops below kFewestBots.
    if (g.bot_ids.size() <= kFewestBots) return invalid("A group needs at least two bots.");
    std::erase(g.bot_ids, bot);
    // When the lead bot is removed, the first remaining bot becomes the lead.
    if (g.lead_bot_id == bot) g.lead_bot_id = g.bot_ids.front();
    g.updated_at = now_ms();
    if (auto saved = save_group(c, g); !saved) return internal(saved.error());
    return answer(c, ctx, seat);
  }));
  if (reply.ok()) announce(ctx.svc, seat.group);
  return reply;
}

// Takes a person out: anyone may leave, and managers may remove others. The last person to leave
// takes the group with them, as nobody could reach it again.
Reply remove_person(Ctx& ctx, Departures& departures) {
  const auto& person = ctx.param("person");
  Seat seat;
  bool emptied = false;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (auto refused = load_group(ctx, c, seat)) return std::move(*refused);
    auto& g = seat.group;
    // Leaving yourself needs no manager rights.
    const bool leaving = person == ctx.user().user_id;
    if (!leaving && !can_manage(g, ctx.user().user_id, seat.role)) return not_manager();
    // Checked after the permission check, so a non-manager gets 403 before learning whether that
    // person is in the group.
    if (!g.has_person(person)) return not_found("That person isn't in this group.");
    std::erase(g.user_ids, person);
    g.updated_at = now_ms();
    // An empty group is deleted rather than saved, and the reply holds only its id.
    emptied = g.user_ids.empty();
    if (emptied) {
      if (auto gone = delete_group(c, g.id); !gone) return internal(gone.error());
      return ok({{"id", g.id}, {"removed", true}});
    }
    if (auto saved = save_group(c, g); !saved) return internal(saved.error());
    return answer(c, ctx, seat);
  }));
  if (reply.ok()) {
    // An empty user id tells listeners the whole group is gone. It is published before the
    // announcement so that the chat stops sending first.
    departures.publish({seat.group.id, emptied ? std::string() : person});
    announce(ctx.svc, seat.group);
  }
  return reply;
}

// Only managers may delete a group; every person departs with it.
Reply remove(Ctx& ctx, Departures& departures) {
  Seat seat;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (auto refused = load_managed(ctx, c, seat)) return std::move(*refused);
    if (auto gone = delete_group(c, seat.group.id); !gone) return internal(gone.error());
    return ok({{"id", seat.group.id}, {"removed", true}});
  }));
  if (reply.ok()) {
    // An empty user id marks that everyone left.
    departures.publish({seat.group.id, {}});
    announce(ctx.svc, seat.group);
  }
  return reply;
}

Reply messages(Ctx& ctx) {
  // A missing limit gives 50; a value outside 1 to 200, or not a whole number, gives nothing and a
  // 400.
  const auto limit = whole_number(ctx.req, "limit", kMessagesByDefault, 1, kMostMessages);
  if (!limit) return bad_body("limit must be a whole number from 1 to 200");
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Seat seat;
  if (auto refused = load_group(ctx, **conn, seat)) return std::move(*refused);
  // At most the given number of messages are returned, from history for this group.
  auto items = history(**conn, seat.group.id, *limit);
  if (!items) return internal(items.error());
  return ok(std::move(*items));
}

}  // namespace

std::vector<Route> routes(Departures& departures) {
  // Adapts a handler that also takes the departures, capturing them by reference, so the
  // departures must outlive the returned routes.
  const auto with = [&departures](Reply (*handler)(Ctx&, Departures&)) -> Handler {
    return [&departures, handler](Ctx& ctx) { return handler(ctx, departures); };
  };
  return {
      {Method::kGet, "/api/v1/groups", Access::kUser, list},
      {Method::kPost, "/api/v1/groups", Access::kUser, create},
      {Method::kGet, "/api/v1/groups/{group}", Access::kUser, read},
      {Method::kPatch, "/api/v1/groups/{group}", Access::kUser, update},
      {Method::kDelete, "/api/v1/groups/{group}", Access::kUser, with(remove)},
      {Method::kPost, "/api/v1/groups/{group}/members", Access::kUser, add_member},
      {Method::kDelete, "/api/v1/groups/{group}/bots/{bot}", Access::kUser, remove_bot},
      {Method::kDelete, "/api/v1/groups/{group}/people/{person}", Access::kUser,
       with(remove_person)},
      {Method::kGet, "/api/v1/groups/{group}/messages", Access::kUser, messages},
  };
}

}  // namespace korvi::service::groups
