#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service::pages {

/// Who made a page's newest version when a bot did; otherwise `updated_by` holds a person's id.
inline constexpr std::string_view kByBot = "bot";

/// A page at one of its versions.
struct Page {
  std::string id;
  std::string org_id;
  std::string agent_id;
  std::string title;
  std::string content;
  std::int64_t version = 0;
  std::string updated_by;
  std::int64_t updated_at = 0;
};

/// The page with this id, whatever its workspace.
Result<std::optional<Page>> find_page(db::Connection& c, std::string_view id);

/// A workspace's pages, of one bot when `agent_id` is not empty, the most recently changed first.
/// Contents are cut to what a list's excerpt needs.
Result<std::vector<Page>> pages_of(db::Connection& c, std::string_view org_id,
                                   std::string_view agent_id);

/// The newest page of a bot with exactly this title, if any.
Result<std::optional<Page>> find_by_title(db::Connection& c, std::string_view agent_id,
                                          std::string_view title);

/// Stores a new page at version 1 with its first revision. Runs inside a write.
Result<void> insert_page(db::Connection& c, const Page& page);

/// What a save found.
enum class Saved { kSaved, kConflict };

/// Saves `next` over version `based_on` of the page, as version `based_on + 1`, with its revision.
/// Refuses with kConflict when the stored version is another one, so a save made on an outdated
/// version never overwrites. Runs inside a write; `next.version` is set on success.
Result<Saved> save_page(db::Connection& c, Page& next, std::int64_t based_on);

/// Removes a page and its history. Runs inside a write; false when there was no such page.
Result<bool> delete_page(db::Connection& c, std::string_view id);

/// Every saved version of a page, newest first.
Result<std::vector<Page>> revisions_of(db::Connection& c, std::string_view id);

/// A short excerpt of a page's Markdown for lists and cards: its first lines as plain words,
/// leaving out headings, code and tables.
std::string snippet(std::string_view content);

/// The page on the wire, with its content.
Json page_json(const Page& page);
/// The page in a list: no content, with `snippet`.
Json summary_json(const Page& page);

}  // namespace korvi::service::pages
