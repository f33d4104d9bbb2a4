#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service::marketplace {

inline constexpr std::string_view kOfficial = "OFFICIAL";
inline constexpr std::string_view kCommunity = "COMMUNITY";
inline constexpr std::string_view kTeam = "TEAM";
inline constexpr std::string_view kPublic = "PUBLIC";
inline constexpr std::string_view kActive = "ACTIVE";

/// A marketplace category; lists filter by `key`, publishing names the `id`.
struct Category {
  std::string id;
  std::string key;
  std::string name;
};

/// One published version of a template: the bot's fields as they were when it was published.
struct Version {
  std::string template_id;
  std::int64_t version = 0;
  std::string name;
  std::string title;
  std::string icon;
  std::string instruction;
  std::string model = "auto";
  /// Tool keys, a JSON array.
  std::string tools = "[]";
  /// Apps, a JSON object of server to app key.
  std::string mcp_servers = "{}";
  std::string changelog;
  std::int64_t published_at = 0;
};

/// A listing with its newest version.
struct Template {
  std::string id;
  /// The workspace it was published from; nothing for official templates.
  std::optional<std::string> org_id;
  std::string source{kCommunity};
  std::string visibility{kPublic};
  std::string status{kActive};
  std::string publisher;
  /// The person who published it; empty for official templates.
  std::string publisher_id;
  std::optional<Category> category;
  std::string description;
  /// The bot it was published from; it may have been removed since.
  std::string source_agent_id;
  std::int64_t install_count = 0;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  Version latest;
};

/// What a list asks for. `org_id` is a workspace the caller is a member of, or empty.
struct Filter {
  std::string scope;  ///< official, community, team, or empty for all the caller may see
  std::string org_id;
  std::string query;
  std::string category;  ///< a category key
  std::string sort;      ///< popular or new
  std::int64_t limit = 24;
};

/// A page of a list and how many match in all.
struct Listing {
  std::vector<Template> templates;
  std::int64_t total = 0;
};

/// A bot hired from a template and the version it runs.
struct Hire {
  std::string agent_id;
  std::string template_id;
  std::int64_t version = 0;
};

Result<std::vector<Category>> categories(db::Connection& c);
Result<std::optional<Category>> find_category(db::Connection& c, std::string_view id);

Result<std::optional<Template>> find_template(db::Connection& c, std::string_view id);
/// The active templates matching `filter`, ordered by its sort.
Result<Listing> list_templates(db::Connection& c, const Filter& filter);
/// Every template published from a workspace, hidden ones included, newest first.
Result<std::vector<Template>> templates_of(db::Connection& c, std::string_view org_id);
/// The template a bot was published as, if any.
Result<std::optional<std::string>> published_as(db::Connection& c, std::string_view agent_id);

/// A template's versions, newest first.
Result<std::vector<Version>> versions_of(db::Connection& c, std::string_view template_id);
Result<std::optional<Version>> find_version(db::Connection& c, std::string_view template_id,
                                            std::int64_t version);

/// Stores a new template with `t.latest` as its first version. Runs inside a write.
Result<void> insert_template(db::Connection& c, const Template& t);
/// Stores an official template at its first version unless one with its id exists; true when it
/// was added. Runs inside a write.
Result<bool> add_official(db::Connection& c, Template t);
/// Stores `v` as the template's newest version. Runs inside a write.
Result<void> add_version(db::Connection& c, const Version& v);
/// Saves the listing fields: visibility, category, description, source bot and status.
Result<void> save_listing(db::Connection& c, const Template& t);
/// Removes a template with its versions, reports and hire records. Runs inside a write.
Result<void> delete_template(db::Connection& c, std::string_view id);

/// Records that `hire.agent_id` was hired from the template and counts the hire.
Result<void> record_hire(db::Connection& c, const Hire& hire);
Result<std::optional<Hire>> find_hire(db::Connection& c, std::string_view agent_id);
/// Moves a hired bot to another version of its template.
Result<void> set_hire_version(db::Connection& c, std::string_view agent_id, std::int64_t version);

/// Stores a report; false when this person already reported the template.
Result<bool> add_report(db::Connection& c, std::string_view template_id, std::string_view user_id,
                        std::string_view reason, std::string_view note);
/// Reports of a template nobody has handled yet.
Result<std::int64_t> open_reports(db::Connection& c, std::string_view template_id);

Json category_json(const Category& category);
/// The version history entry, without the content.
Json version_entry_json(const Version& v);
/// The content of a version: instruction, model, tools and apps.
Json content_json(const Version& v);
/// The listing on the wire, without `can_manage`, `latest` and `versions`.
Json template_json(const Template& t);

}  // namespace korvi::service::marketplace
