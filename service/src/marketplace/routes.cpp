// Browsing the marketplace. Lists only ever show active templates; a template taken down by the
// service's team can still be opened and read by whoever could see it, but not hired.
#include "marketplace/routes.hpp"

#include <charconv>

#include "core/services.hpp"
#include "core/text.hpp"
#include "http/query.hpp"
#include "marketplace/access.hpp"
#include "marketplace/store.hpp"

namespace korvi::service::marketplace {
namespace {

// Serves the marketplace's read-only GET endpoints. Each handler takes a connection from the
// service database, loads rows through the store functions, shapes them into JSON and answers ok,
// or answers the first refusal or internal error it meets. The signed-in and public lists share
// read_filter and list_templates and differ in who may ask for team scope and how each row is
// rendered. Single-template reads go through load_template first, whose refusal is answered as is.
// browse_routes binds the handlers to their paths and access levels.
constexpr std::int64_t kDefaultLimit = 24;
// Lists default to 24 rows and may ask for at most 200; read_filter enforces the range.
constexpr std::int64_t kMaxLimit = 200;
constexpr std::size_t kMaxQuery = 200;

// Reads the filters common to the signed-in and public lists; answers the refusal when one is
// unacceptable.
std::optional<Reply> read_filter(const Request& req, Filter& out) {
  // Checks run in order and the first bad filter returns its refusal; an empty scope passes and,
  // in the store query, means every scope the caller may see.
  out.scope = text_param(req, "scope");
  if (out.scope != "" && out.scope != "official" && out.scope != "community" &&
      out.scope != "team") {
    return invalid("scope must be official, community or team");
  }
  // The search is trimmed before its length is checked, so surrounding spaces never count toward
  // the 200 UTF-16 units.
  out.query = trim(text_param(req, "q"));
  if (utf16_length(out.query) > kMaxQuery) return invalid("search at most 200 characters");
  out.category = text_param(req, "category");
  out.sort = text_param(req, "sort");
  // A missing or empty sort becomes popular before it is validated, so only an explicit wrong
  // value is refused.
  if (out.sort.empty()) out.sort = "popular";
  if (out.sort != "popular" && out.sort != "new") return invalid("sort must be popular or new");
  // An absent limit gives 24; values outside 1 to 200, such as 0 or 201, come back empty and are
  // refused.
  auto limit = whole_number(req, "limit", kDefaultLimit, 1, kMaxLimit);
  if (!limit) return invalid("limit must be a whole number from 1 to 200");
  out.limit = *limit;
  return std::nullopt;
}

// A version number of the path: digits only, 1 or more.
std::optional<std::int64_t> version_number(std::string_view text) {
  std::int64_t value = 0;
  // from_chars must consume the whole text and yield at least 1: "3" and "03" give 3, "3a" stops
  // early, "-1" parses but is below 1, and a value too large for int64 sets an error; all but the
  // first two give nothing.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

Reply list(Ctx& ctx) {
  Filter filter;
  // Filters are validated before a connection is taken, so a bad filter never reaches the
  // database.
  if (auto refused = read_filter(ctx.req, filter)) return std::move(*refused);
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  // A workspace's team templates are listed only to its members; for anyone else a team list is
  // refused the way any workspace they are not in is.
  filter.org_id = text_param(ctx.req, "org_id");
  // Membership is checked whenever team scope is asked for or any org_id is passed, even with
  // another scope, because the unscoped query also returns that workspace's team templates; the
  // loaded place is used only for its refusal.
  if (filter.scope == "team" || !filter.org_id.empty()) {
    Place place;
    if (auto refused = load_place(ctx, **conn, filter.org_id, place)) return std::move(*refused);
  }
  auto found = list_templates(**conn, filter);
  if (!found) return internal(found.error());
  Json items = Json::array();
  for (const auto& t : found->templates) {
    // Each row is rendered on the same connection, and one failing row turns the whole list into
    // an internal error.
    auto item = listing_json(ctx, **conn, t, false);
    if (!item) return internal(item.error());
    items.push_back(std::move(*item));
  }
  return ok({{"templates", std::move(items)}, {"total", found->total}});
}

// Official and public templates for anyone, signed in or not.
Reply public_list(Ctx& ctx) {
  Filter filter;
  if (auto refused = read_filter(ctx.req, filter)) return std::move(*refused);
  // The public list never sets org_id, so team scope is refused here instead of reaching the
  // store.
  if (filter.scope == "team") return invalid("scope must be official or community");
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto found = list_templates(**conn, filter);
  if (!found) return internal(found.error());
  Json items = Json::array();
  for (const auto& t : found->templates) {
    Json item = template_json(t);
    // Anonymous callers manage nothing, so can_manage is fixed false rather than computed per row.
    item["can_manage"] = false;
    items.push_back(std::move(item));
  }
  return ok({{"templates", std::move(items)}, {"total", found->total}});
}

Reply read(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Template t;
  if (auto refused = load_template(ctx, **conn, t)) return std::move(*refused);
  auto out = listing_json(ctx, **conn, t, true);
  if (!out) return internal(out.error());
  return ok(std::move(*out));
}

Reply read_version(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Template t;
  // The template is loaded and checked before the version is parsed, so a template the caller may
  // not read is refused whatever version is asked for.
  if (auto refused = load_template(ctx, **conn, t)) return std::move(*refused);
  const auto number = version_number(ctx.param("version"));
  std::optional<Version> found;
  // An unparsable number skips the lookup and falls through to the same 404 as a version that does
  // not exist.
  if (number) {
    auto v = find_version(**conn, t.id, *number);
    if (!v) return internal(v.error());
    found = std::move(*v);
  }
  if (!found) {
    return fail(404, "TEMPLATE_VERSION_NOT_FOUND", "This template isn't available anymore.");
  }
  Json out = version_entry_json(*found);
  // Content is merged over the history entry, then name, title and icon are taken from this
  // version rather than the template's latest, so an old version shows as it was published.
  out.update(content_json(*found));
  out["name"] = found->name;
  out["title"] = found->title;
  out["icon"] = found->icon;
  return ok(std::move(out));
}

Reply list_categories(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto all = categories(**conn);
  if (!all) return internal(all.error());
  Json out = Json::array();
  // The store already returns categories ordered by position, then key.
  for (const auto& category : *all) out.push_back(category_json(category));
  return ok(std::move(out));
}

// A workspace's own listings, hidden ones included, with the reports nobody has handled yet.
Reply mine(Ctx& ctx) {
  const auto org_id = text_param(ctx.req, "org_id");
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Place place;
  // The caller's membership of the workspace is checked before any of its templates are read.
  if (auto refused = load_place(ctx, **conn, org_id, place)) return std::move(*refused);
  auto found = templates_of(**conn, org_id);
  if (!found) return internal(found.error());
  Json out = Json::array();
  for (const auto& t : *found) {
    auto item = listing_json(ctx, **conn, t, false);
    if (!item) return internal(item.error());
    // Open reports are counted with a separate query for each template.
    auto reports = open_reports(**conn, t.id);
    if (!reports) return internal(reports.error());
    (*item)["open_reports"] = *reports;
    out.push_back(std::move(*item));
  }
  return ok(std::move(out));
}

}  // namespace

std::vector<Route> browse_routes() {
  // The categories handler is registered twice, once for signed-in and once for public access.
  return {
      {Method::kGet, "/api/v1/marketplace/templates", Access::kUser, list},
      {Method::kGet, "/api/v1/marketplace/templates/{template}", Access::kUser, read},
      {Method::kGet, "/api/v1/marketplace/templates/{template}/versions/{version}", Access::kUser,
       read_version},
      {Method::kGet, "/api/v1/marketplace/categories", Access::kUser, list_categories},
      {Method::kGet, "/api/v1/marketplace/mine", Access::kUser, mine},
      {Method::kGet, "/api/v1/public/marketplace/templates", Access::kPublic, public_list},
      {Method::kGet, "/api/v1/public/marketplace/categories", Access::kPublic, list_categories},
  };
}

}  // namespace korvi::service::marketplace
