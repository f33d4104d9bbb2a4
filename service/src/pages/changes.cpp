/*
 * Lets bots create and rewrite their workspace's pages and announces page changes to the
 * workspace's live subscribers. Each bot write runs inside svc.db.write, and announce is called
 * only once that write has succeeded, so subscribers never hear of a change that was not stored.
 * bot_page_titled reads over a plain connection with no write.
 */
#include "pages/changes.hpp"

#include "agents/store.hpp"
#include "core/crypto.hpp"
#include "core/time.hpp"

namespace korvi::service::pages {
namespace {

// The switch names every enumerator; the last return only answers a value outside them.
std::string_view change_name(Change change) {
  switch (change) {
    case Change::kCreated:
      return "created";
    case Change::kUpdated:
      return "updated";
    case Change::kDeleted:
      return "deleted";
  }
  return "updated";
}

}  // namespace

void announce(Services& svc, const Page& page, Change change) {
  Json frame = {{"type", "page_changed"},
                {"agent_id", page.agent_id},
                {"page_id", page.id},
                {"change", change_name(change)}};
  // A deleted page has no body to send, so its frame carries just the ids.
  if (change != Change::kDeleted) frame["page"] = page_json(page);
  svc.live.publish(page.org_id, std::move(frame));
}

Result<Page> create_for_bot(Services& svc, std::string_view agent_id, std::string title,
                            std::string content) {
  auto written = svc.db.write([&](db::Connection& c) -> Result<Page> {
    auto bot = agents::find_agent(c, agent_id);
    if (!bot) return bot.error();
    // The bot's row gives the page its workspace; a bot that no longer exists fails the call.
    if (!*bot) return korvi::fail("the bot is gone");
    // Fields in Page's order: the page starts at version 1, made by kByBot, and insert_page stores
    // its first revision with it.
    Page page{new_id(), (*bot)->org_id,      (*bot)->id, std::move(title), std::move(content),
              1,        std::string(kByBot), now_ms()};
    if (auto added = insert_page(c, page); !added) return added.error();
    return page;
  });
  if (!written) return written.error();
  if (!*written) return written->error();
  announce(svc, **written, Change::kCreated);
  return std::move(**written);
}

Result<std::optional<Page>> update_for_bot(
    Services& svc, std::string_view agent_id, std::string_view page_id,
    const std::function<std::string(std::string_view content)>& edit) {
  auto written = svc.db.write([&](db::Connection& c) -> Result<std::optional<Page>> {
    auto found = find_page(c, page_id);
    if (!found) return found.error();
    // A page of another bot answers the same as a missing one, so nothing is saved or announced.
    if (!*found || (*found)->agent_id != agent_id) return std::optional<Page>{};
    Page next = **found;
    // `edit` runs inside the open write on the stored content, so the write stays held for as long
    // as it takes.
    next.content = edit(next.content);
    next.updated_by = kByBot;
    next.updated_at = now_ms();
    auto saved = save_page(c, next, (*found)->version);
    if (!saved) return saved.error();
    // The write lock is held since the read, so the version cannot have moved on.
    if (*saved != Saved::kSaved) return korvi::fail("the page changed during the bot's write");
    return std::optional<Page>{std::move(next)};
  });
  if (!written) return written.error();
  if (!*written) return written->error();
  // Only a page that was saved is announced; the empty answer sends nothing.
  if (**written) announce(svc, ***written, Change::kUpdated);
  return std::move(**written);
}

Result<std::optional<Page>> bot_page_titled(Services& svc, std::string_view agent_id,
                                            std::string_view title) {
  auto conn = svc.db.connection();
  if (!conn) return conn.error();
  return find_by_title(**conn, agent_id, title);
}

}  // namespace korvi::service::pages
