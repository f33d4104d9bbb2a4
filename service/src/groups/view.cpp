/*
 * Turns a stored group into what a client sees and decides who may change it. `group_json` loads
 * the workspace's agents and members once and indexes them by id. It then walks the group's own id
 * lists, so the output keeps the group's order. `candidates_of` does the same for bots alone and
 * produces `Candidate` entries.
 */
#include "groups/view.hpp"

#include <unordered_map>

#include "agents/store.hpp"
#include "core/text.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::groups {

// Membership comes first: a workspace owner or admin who is not among the group's people gets
// false.
bool can_manage(const Group& g, std::string_view user_id, std::string_view role) {
  if (!g.has_person(user_id)) return false;
  return g.owner_id == user_id || role == "OWNER" || role == "ADMIN";
}

Result<Json> group_json(db::Connection& c, const Group& g, std::string_view user_id,
                        std::string_view role) {
  auto crew = agents::agents_of(c, g.org_id);
  if (!crew) return crew.error();
  auto members = workspaces::members_of(c, g.org_id);
  if (!members) return members.error();
  // The maps point into `crew` and `members`, which outlive them only within this function.
  std::unordered_map<std::string, const agents::Agent*> bots;
  for (const auto& a : *crew) bots[a.id] = &a;
  std::unordered_map<std::string, const workspaces::Member*> people;
  for (const auto& m : *members) people[m.user_id] = &m;

  Json out_bots = Json::array();
  for (const auto& id : g.bot_ids) {
    auto it = bots.find(id);
    // Bots that are not among the workspace's agents are dropped from the output.
    if (it == bots.end()) continue;
    out_bots.push_back({{"id", id}, {"name", it->second->name}, {"title", it->second->title}});
  }
  Json out_people = Json::array();
  // People missing from the workspace's members still appear, with an empty name.
  for (const auto& id : g.user_ids) {
    auto it = people.find(id);
    std::string name;
    if (it != people.end()) {
      name = trim(it->second->first_name + " " + it->second->last_name);
      if (name.empty()) name = it->second->email.substr(0, it->second->email.find('@'));
    }
    out_people.push_back(
        {{"id", id}, {"name", name}, {"role", id == g.owner_id ? "OWNER" : "MEMBER"}});
  }
  // A lead that has left the group hands the role to the first bot.
  std::string lead = g.has_bot(g.lead_bot_id) || g.bot_ids.empty() ? g.lead_bot_id : g.bot_ids[0];
  return Json{{"id", g.id},
              {"org_id", g.org_id},
              {"name", g.name},
              {"bots", std::move(out_bots)},
              {"people", std::move(out_people)},
              {"reply_mode", g.reply_mode},
              {"lead_bot_id", lead},
              {"can_manage", can_manage(g, user_id, role)}};
}

// The outer loop over the group's ids keeps the group's order; ids with no matching agent are
// skipped.
Result<std::vector<Candidate>> candidates_of(db::Connection& c, const Group& g) {
  auto crew = agents::agents_of(c, g.org_id);
  if (!crew) return crew.error();
  std::vector<Candidate> out;
  for (const auto& id : g.bot_ids) {
    for (const auto& a : *crew) {
      if (a.id == id) out.push_back({a.id, a.name, a.title, a.instruction});
    }
  }
  return out;
}

}  // namespace korvi::service::groups
