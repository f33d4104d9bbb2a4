/*
 * Persists marketplace templates, their numbered versions, categories, hires and reports in SQL
 * tables and renders them as JSON. Template reads share one column list and join, pairing each
 * template with the version row named by its latest_version and with its category if any, and
 * read_template maps those columns by position. Writes that span tables, such as a template with
 * its first version or a delete with its dependents, issue several statements in a row and rely on
 * the caller's surrounding write. Errors from the db layer are passed straight back in each
 * Result.
 */
#include "marketplace/store.hpp"

#include "core/crypto.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::marketplace {
namespace {

// A template row joined with its category and its newest version.
constexpr std::string_view kTemplateColumns =
    "SELECT t.id, t.org_id, t.source, t.visibility, t.status, t.publisher, t.publisher_id, "
    "t.category_id, c.key, c.name, t.description, t.source_agent_id, t.install_count, "
    "t.created_at, t.updated_at, v.version, v.name, v.title, v.icon, v.instruction, v.model, "
    "v.tools, v.mcp_servers, v.changelog, v.published_at ";
// The inner join drops a template whose latest_version has no matching version row; the left join
// keeps templates without a category, leaving the c columns null.
constexpr std::string_view kTemplateJoins =
    "FROM templates t JOIN template_versions v ON v.template_id = t.id AND v.version = "
    "t.latest_version LEFT JOIN template_categories c ON c.id = t.category_id ";
// Column order here is what read_version reads by index 0 to 10.
constexpr std::string_view kVersionColumns =
    "SELECT template_id, version, name, title, icon, instruction, model, tools, mcp_servers, "
    "changelog, published_at FROM template_versions ";

// Indexes follow kTemplateColumns: 0 to 14 are template and category fields, 15 to 24 the latest
// version's, and the version's template_id is filled from the template's own id rather than read.
Template read_template(const db::Statement& s) {
  Template t;
  t.id = s.text(0);
  t.org_id = s.maybe_text(1);
  t.source = s.text(2);
  t.visibility = s.text(3);
  t.status = s.text(4);
  t.publisher = s.text(5);
  t.publisher_id = s.text(6);
  // A null category_id means the left join found nothing, so key and name at 8 and 9 are not read.
  if (auto category = s.maybe_text(7)) t.category = Category{*category, s.text(8), s.text(9)};
  t.description = s.text(10);
  t.source_agent_id = s.text(11);
  t.install_count = s.integer(12);
  t.created_at = s.integer(13);
  t.updated_at = s.integer(14);
  t.latest = Version{t.id,       s.integer(15), s.text(16), s.text(17), s.text(18),   s.text(19),
                     s.text(20), s.text(21),    s.text(22), s.text(23), s.integer(24)};
  return t;
}

Version read_version(const db::Statement& s) {
  return Version{s.text(0), s.integer(1), s.text(2), s.text(3), s.text(4),    s.text(5),
                 s.text(6), s.text(7),    s.text(8), s.text(9), s.integer(10)};
}

// Search words match anywhere in the name, title or description; LIKE's own wildcards in them are
// taken literally.
std::string like_pattern(std::string_view query) {
  // Example: 50%_off becomes %50\%\_off%; an empty query gives %%, which list_templates treats as
  // no search at all.
  std::string out = "%";
  for (const char ch : query) {
    if (ch == '%' || ch == '_' || ch == '\\') out.push_back('\\');
    out.push_back(ch);
  }
  out.push_back('%');
  return out;
}

// Keeps only a run's error and drops its row count, so a statement that matched no rows still
// succeeds.
Result<void> done(const Result<std::int64_t>& ran) {
  if (!ran) return ran.error();
  return {};
}

}  // namespace

Result<std::vector<Category>> categories(db::Connection& c) {
  // Position orders the categories, with key breaking ties.
  return db::all(c, "SELECT id, key, name FROM template_categories ORDER BY position, key",
                 [](const db::Statement& s) {
                   return Category{s.text(0), s.text(1), s.text(2)};
                 });
}

Result<std::optional<Category>> find_category(db::Connection& c, std::string_view id) {
  return db::one(
      c, "SELECT id, key, name FROM template_categories WHERE id = ?1",
      [](const db::Statement& s) {
        return Category{s.text(0), s.text(1), s.text(2)};
      },
      id);
}

Result<std::optional<Template>> find_template(db::Connection& c, std::string_view id) {
  static const std::string sql =
      std::string(kTemplateColumns) + std::string(kTemplateJoins) + "WHERE t.id = ?1";
  return db::one(c, sql, read_template, id);
}

Result<Listing> list_templates(db::Connection& c, const Filter& filter) {
  // One statement serves every filter, so each parameter is always bound and the text is fixed.
  // The window count is taken before LIMIT applies, giving the total of all matches.
  static const std::string sql =
      std::string(kTemplateColumns) + ", COUNT(*) OVER () " + std::string(kTemplateJoins) +
      "WHERE t.status = 'ACTIVE' AND ("
      " (?1 = 'official' AND t.source = 'OFFICIAL')"
      " OR (?1 = 'community' AND t.source = 'COMMUNITY' AND t.visibility = 'PUBLIC')"
      " OR (?1 = 'team' AND t.visibility = 'TEAM' AND t.org_id = ?2)"
      " OR (?1 = '' AND (t.source = 'OFFICIAL' OR t.visibility = 'PUBLIC'"
      "     OR (t.visibility = 'TEAM' AND t.org_id = ?2))))"
      " AND (?3 = '' OR c.key = ?3)"
      " AND (?4 = '%%' OR v.name LIKE ?4 ESCAPE '\\' OR v.title LIKE ?4 ESCAPE '\\'"
      "      OR t.description LIKE ?4 ESCAPE '\\')"
      " ORDER BY CASE WHEN ?5 = 'new' THEN t.created_at ELSE t.install_count END DESC,"
      " t.created_at DESC, t.id LIMIT ?6";
  Listing out;
  // Only ACTIVE rows qualify. With an empty scope a row matches if official, public, or a team
  // template of ?2; sort new orders by created_at, anything else by install_count, both
  // descending, then newest and id break ties.
  auto rows = db::all(
      c, sql,
      [&out](const db::Statement& s) {
        // Every row carries the same window count, so total is just overwritten with the same
        // value; with no matches it stays 0. Example: 57 matches and limit 24 give 24 templates
        // and total 57.
        out.total = s.integer(25);
        return read_template(s);
      },
      filter.scope, filter.org_id, filter.category, like_pattern(filter.query), filter.sort,
      filter.limit);
  if (!rows) return rows.error();
  out.templates = std::move(*rows);
  return out;
}

Result<std::vector<Template>> templates_of(db::Connection& c, std::string_view org_id) {
  // No status condition, so hidden and taken-down templates are included.
  static const std::string sql = std::string(kTemplateColumns) + std::string(kTemplateJoins) +
                                 "WHERE t.org_id = ?1 ORDER BY t.created_at DESC, t.id";
  return db::all(c, sql, read_template, org_id);
}

Result<std::optional<std::string>> published_as(db::Connection& c, std::string_view agent_id) {
  // Returns the first matching id only; nothing when no template names this bot.
  return db::one(
      c, "SELECT id FROM templates WHERE source_agent_id = ?1 LIMIT 1",
      [](const db::Statement& s) { return s.text(0); }, agent_id);
}

Result<std::vector<Version>> versions_of(db::Connection& c, std::string_view template_id) {
  static const std::string sql =
      std::string(kVersionColumns) + "WHERE template_id = ?1 ORDER BY version DESC";
  return db::all(c, sql, read_version, template_id);
}

Result<std::optional<Version>> find_version(db::Connection& c, std::string_view template_id,
                                            std::int64_t version) {
  static const std::string sql =
      std::string(kVersionColumns) + "WHERE template_id = ?1 AND version = ?2";
  // No row gives an empty optional, not an error.
  return db::one(c, sql, read_version, template_id, version);
}

Result<void> insert_template(db::Connection& c, const Template& t) {
  // A template without a category stores NULL in category_id.
  const std::optional<std::string> category =
      t.category ? std::optional<std::string>(t.category->id) : std::nullopt;
  // ?13 is bound once and fills both created_at and updated_at.
  auto added = db::run(c,
                       "INSERT INTO templates (id, org_id, source, visibility, status, publisher, "
                       "publisher_id, category_id, description, source_agent_id, install_count, "
                       "latest_version, created_at, updated_at) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?13)",
                       t.id, t.org_id, t.source, t.visibility, t.status, t.publisher,
                       t.publisher_id, category, t.description, t.source_agent_id, t.install_count,
                       t.latest.version, t.created_at);
  if (!added) return added.error();
  // The first version is written after the template row; add_version then also raises
  // latest_version and sets updated_at to the version's published_at.
  return add_version(c, t.latest);
}

Result<bool> add_official(db::Connection& c, Template t) {
  // An existing id, whatever its source, leaves the tables untouched and returns false, so
  // repeated seeding adds nothing.
  auto present = db::scalar(c, "SELECT COUNT(*) FROM templates WHERE id = ?1", t.id);
  if (!present) return present.error();
  if (*present > 0) return false;
  // Whatever the caller passed, the template becomes official, public, active and workspace-less
  // at version 1, with its version pointing at its id.
  t.org_id.reset();
  t.source = kOfficial;
  t.visibility = kPublic;
  t.status = kActive;
  t.latest.template_id = t.id;
  t.latest.version = 1;
  if (auto added = insert_template(c, t); !added) return added.error();
  return true;
}

Result<void> add_version(db::Connection& c, const Version& v) {
  auto added = db::run(c,
                       "INSERT INTO template_versions (template_id, version, name, title, icon, "
                       "instruction, model, tools, mcp_servers, changelog, published_at) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                       v.template_id, v.version, v.name, v.title, v.icon, v.instruction, v.model,
                       v.tools, v.mcp_servers, v.changelog, v.published_at);
  if (!added) return added.error();
  // MAX keeps latest_version from moving back: with latest 3, adding version 2 leaves it at 3
  // while still setting updated_at.
  return done(db::run(c,
                      "UPDATE templates SET latest_version = MAX(latest_version, ?2), "
                      "updated_at = ?3 WHERE id = ?1",
                      v.template_id, v.version, v.published_at));
}

Result<void> save_listing(db::Connection& c, const Template& t) {
  const std::optional<std::string> category =
      t.category ? std::optional<std::string>(t.category->id) : std::nullopt;
  // Only the listing fields change; publisher, source, counts and versions are untouched, and
  // updated_at takes the current time.
  return done(db::run(c,
                      "UPDATE templates SET visibility = ?2, category_id = ?3, description = ?4, "
                      "source_agent_id = ?5, status = ?6, updated_at = ?7 WHERE id = ?1",
                      t.id, t.visibility, category, t.description, t.source_agent_id, t.status,
                      now_ms()));
}

Result<void> delete_template(db::Connection& c, std::string_view id) {
  // The hire records go with it, so the bots hired from it simply stop being offered upgrades.
  for (const std::string_view sql : {"DELETE FROM template_hires WHERE template_id = ?1",
                                     "DELETE FROM template_reports WHERE template_id = ?1",
                                     "DELETE FROM template_versions WHERE template_id = ?1",
                                     "DELETE FROM templates WHERE id = ?1"}) {
    // Dependent rows go before the template row; the first failing delete returns at once, leaving
    // the earlier deletes to the caller's surrounding write.
    if (auto gone = db::run(c, sql, id); !gone) return gone.error();
  }
  return {};
}

Result<void> record_hire(db::Connection& c, const Hire& hire) {
  auto added = db::run(c,
                       "INSERT INTO template_hires (agent_id, template_id, version) "
                       "VALUES (?1, ?2, ?3)",
                       hire.agent_id, hire.template_id, hire.version);
  if (!added) return added.error();
  // install_count, which the popular sort reads, rises only after the hire row is stored.
  return done(db::run(c, "UPDATE templates SET install_count = install_count + 1 WHERE id = ?1",
                      hire.template_id));
}

Result<std::optional<Hire>> find_hire(db::Connection& c, std::string_view agent_id) {
  // Empty when the bot has no hire row, which includes bots whose template was deleted.
  return db::one(
      c, "SELECT agent_id, template_id, version FROM template_hires WHERE agent_id = ?1",
      [](const db::Statement& s) {
        return Hire{s.text(0), s.text(1), s.integer(2)};
      },
      agent_id);
}

Result<void> set_hire_version(db::Connection& c, std::string_view agent_id, std::int64_t version) {
  // A bot with no hire row is left unchanged and the call still succeeds.
  return done(
      db::run(c, "UPDATE template_hires SET version = ?2 WHERE agent_id = ?1", agent_id, version));
}

Result<bool> add_report(db::Connection& c, std::string_view template_id, std::string_view user_id,
                        std::string_view reason, std::string_view note) {
  // A repeat by the same person on the same template hits the conflict and inserts nothing, so the
  // run's count of 0 becomes false.
  auto added = db::run(c,
                       "INSERT INTO template_reports (id, template_id, user_id, reason, note, "
                       "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                       "ON CONFLICT (template_id, user_id) DO NOTHING",
                       new_id(), template_id, user_id, reason, note, now_ms());
  if (!added) return added.error();
  return *added > 0;
}

Result<std::int64_t> open_reports(db::Connection& c, std::string_view template_id) {
  // Only reports with handled = 0 are counted.
  return db::scalar(c,
                    "SELECT COUNT(*) FROM template_reports WHERE template_id = ?1 AND handled = 0",
                    template_id);
}

Json category_json(const Category& category) {
  return {{"id", category.id}, {"key", category.key}, {"name", category.name}};
}

Json version_entry_json(const Version& v) {
  // Timestamps are stored as integers and sent through iso_time.
  return {{"version", v.version},
          {"changelog", v.changelog},
          {"published_at", iso_time(v.published_at)}};
}

Json content_json(const Version& v) {
  // tools and mcp_servers are stored as JSON text and parsed back so they appear as JSON values,
  // not strings; the false argument asks the parser not to throw on bad text.
  return {{"instruction", v.instruction},
          {"model", v.model},
          {"tools", Json::parse(v.tools, nullptr, false)},
          {"mcp_servers", Json::parse(v.mcp_servers, nullptr, false)}};
}

Json template_json(const Template& t) {
  // Name, title, icon and version come from the latest version; a template with no org_id sends an
  // empty organization_id.
  Json out = {{"id", t.id},
              {"name", t.latest.name},
              {"title", t.latest.title},
              {"description", t.description},
              {"icon", t.latest.icon},
              {"source", t.source},
              {"visibility", t.visibility},
              {"publisher", t.publisher},
              {"install_count", t.install_count},
              {"latest_version", t.latest.version},
              {"status", t.status},
              {"organization_id", t.org_id.value_or("")},
              {"created_at", iso_time(t.created_at)},
              {"updated_at", iso_time(t.updated_at)}};
  // category and source_agent_id are left out entirely when absent rather than sent empty.
  if (t.category) out["category"] = category_json(*t.category);
  if (!t.source_agent_id.empty()) out["source_agent_id"] = t.source_agent_id;
  return out;
}

}  // namespace korvi::service::marketplace
