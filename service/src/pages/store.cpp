/*
 * Stores pages and their revisions and turns them into JSON for the wire. Every insert and every
 * successful save also writes a page_revisions row of that version, which is what revisions_of
 * lists. save_page checks the version inside its UPDATE, so an outdated save changes nothing.
 * snippet, helped by line_words, makes the plain-text excerpt that page_json and summary_json both
 * carry.
 */
#include "pages/store.hpp"

#include "core/text.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::pages {
namespace {

// A list shows an excerpt only, so it reads no more of each page than the excerpt can use.
constexpr std::string_view kColumns =
    "id, org_id, agent_id, title, content, version, updated_by, updated_at";
// A Page read with these columns holds only the start of its content, so it serves excerpts and
// must not be saved back.
constexpr std::string_view kListColumns =
    "id, org_id, agent_id, title, substr(content, 1, 2000), version, updated_by, updated_at";
// The excerpt's limit in bytes; snippet cuts longer text and adds an ellipsis.
constexpr std::size_t kSnippetBytes = 160;

// Positional: every SELECT fed to this names its columns in the order of Page's fields.
Page read_page(const db::Statement& s) {
  return {s.text(0), s.text(1),    s.text(2), s.text(3),
          s.text(4), s.integer(5), s.text(6), s.integer(7)};
}

// The revision copies the page exactly as stored at its current version.
Result<void> add_revision(db::Connection& c, const Page& page) {
  auto added =
      db::run(c,
              "INSERT INTO page_revisions (page_id, version, title, content, updated_by, "
              "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
              page.id, page.version, page.title, page.content, page.updated_by, page.updated_at);
  if (!added) return added.error();
  return {};
}

// The words of a Markdown line without the marks that start headings, quotes, lists and tasks.
std::string_view line_words(std::string_view line) {
  // Removes the leading run of any of `chars`; a line made only of them becomes empty.
  const auto skip = [&line](std::string_view chars) {
    const auto start = line.find_first_not_of(chars);
    line.remove_prefix(start == std::string_view::npos ? line.size() : start);
  };
  // "  ## Plan" gives "Plan" and "> note" gives "note".
  skip(" \t#>");
  if (line.starts_with("- ") || line.starts_with("* ") || line.starts_with("+ ")) {
    line.remove_prefix(2);
  } else {
    const auto digits = line.find_first_not_of("0123456789");
    // `digits != 0` asks for at least one digit, so "12. Item" gives "Item" while "2025 was" stays
    // as it is.
    if (digits != 0 && digits != std::string_view::npos && line.substr(digits, 2) == ". ") {
      line.remove_prefix(digits + 2);
    }
  }
  // A task box after a list mark goes too: "- [x] Done" gives "Done".
  if (line.starts_with("[ ] ") || line.starts_with("[x] ") || line.starts_with("[X] ")) {
    line.remove_prefix(4);
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

Result<std::optional<Page>> find_page(db::Connection& c, std::string_view id) {
  static const std::string sql = "SELECT " + std::string(kColumns) + " FROM pages WHERE id = ?1";
  return db::one(c, sql, read_page, id);
}

Result<std::vector<Page>> pages_of(db::Connection& c, std::string_view org_id,
                                   std::string_view agent_id) {
  // An empty agent_id matches every bot; id breaks ties in updated_at so the order is stable.
  static const std::string sql = "SELECT " + std::string(kListColumns) +
                                 " FROM pages WHERE org_id = ?1 AND (?2 = '' OR agent_id = ?2) "
                                 "ORDER BY updated_at DESC, id";
  return db::all(c, sql, read_page, org_id, agent_id);
}

Result<std::optional<Page>> find_by_title(db::Connection& c, std::string_view agent_id,
                                          std::string_view title) {
  // The title must match exactly; the most recently changed page wins.
  static const std::string sql = "SELECT " + std::string(kColumns) +
                                 " FROM pages WHERE agent_id = ?1 AND title = ?2 "
                                 "ORDER BY updated_at DESC, id LIMIT 1";
  return db::one(c, sql, read_page, agent_id, title);
}

Result<void> insert_page(db::Connection& c, const Page& page) {
  // ?8 fills both updated_at and created_at, so a new page's creation time is its first update
  // time.
  auto added = db::run(c,
                       "INSERT INTO pages (id, org_id, agent_id, title, content, version, "
                       "updated_by, updated_at, created_at) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8)",
                       page.id, page.org_id, page.agent_id, page.title, page.content, page.version,
                       page.updated_by, page.updated_at);
  if (!added) return added.error();
  return add_revision(c, page);
}

Result<Saved> save_page(db::Connection& c, Page& next, std::int64_t based_on) {
  // The version is compared by the UPDATE itself, so the check and the write are one step even
  // if a caller ever ran this outside the write lock.
  auto changed =
      db::run(c,
              "UPDATE pages SET title = ?3, content = ?4, version = ?2 + 1, "
              "updated_by = ?5, updated_at = ?6 WHERE id = ?1 AND version = ?2",
              next.id, based_on, next.title, next.content, next.updated_by, next.updated_at);
  if (!changed) return changed.error();
  // Zero rows means the stored version is no longer based_on or the page is gone; both answer
  // kConflict.
  if (*changed == 0) return Saved::kConflict;
  // Only a successful save moves the version: based_on 3 stores and returns version 4.
  next.version = based_on + 1;
  if (auto added = add_revision(c, next); !added) return added.error();
  return Saved::kSaved;
}

Result<bool> delete_page(db::Connection& c, std::string_view id) {
  auto gone = db::run(c, "DELETE FROM pages WHERE id = ?1", id);
  if (!gone) return gone.error();
  // run answers the number of rows deleted, so 0 means no such page.
  return *gone > 0;
}

Result<std::vector<Page>> revisions_of(db::Connection& c, std::string_view id) {
  // The join takes org and agent from the current page, so a page whose row is gone lists no
  // revisions.
  return db::all(
      c,
      "SELECT r.page_id, p.org_id, p.agent_id, r.title, r.content, r.version, r.updated_by, "
      "r.updated_at FROM page_revisions r JOIN pages p ON p.id = r.page_id "
      "WHERE r.page_id = ?1 ORDER BY r.version DESC",
      read_page, id);
}

std::string snippet(std::string_view content) {
  std::string out;
  bool in_fence = false;
  // Reading stops once the text passes 160 bytes; the line that crosses the limit is kept whole
  // and cut below.
  while (!content.empty() && out.size() <= kSnippetBytes) {
    const auto end = content.find('\n');
    const auto line = content.substr(0, end);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    const auto trimmed = trim(line);
    // Fence lines are never shown; each one switches between inside and outside code.
    if (trimmed.starts_with("```") || trimmed.starts_with("~~~")) {
      in_fence = !in_fence;
      continue;
    }
    const auto words = line_words(line);
    // Headings mostly repeat the title; the excerpt shows what the page says.
    if (in_fence || words.empty() || trimmed.starts_with("|") || trimmed.starts_with("#")) {
      continue;
    }
    // Lines are joined with single spaces.
    if (!out.empty()) out += ' ';
    out += words;
  }
  if (out.size() <= kSnippetBytes) return out;
  std::size_t cut = kSnippetBytes;
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  return out.substr(0, cut) + "…";
}

Json page_json(const Page& page) {
  return {{"id", page.id},
          {"org_id", page.org_id},
          {"agent_id", page.agent_id},
          {"title", page.title},
          {"content", page.content},
          {"version", page.version},
          {"updated_by", page.updated_by},
          {"updated_at", iso_time(page.updated_at)},
          {"snippet", snippet(page.content)}};
}

// Unlike page_json it leaves content out, which suits the cut content pages_of reads.
Json summary_json(const Page& page) {
  return {{"id", page.id},
          {"org_id", page.org_id},
          {"agent_id", page.agent_id},
          {"title", page.title},
          {"version", page.version},
          {"updated_by", page.updated_by},
          {"updated_at", iso_time(page.updated_at)},
          {"snippet", snippet(page.content)}};
}

}  // namespace korvi::service::pages
