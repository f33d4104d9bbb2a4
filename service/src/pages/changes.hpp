#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/services.hpp"
#include "pages/store.hpp"

namespace korvi::service::pages {

/// What happened to a page, as `page_changed` names it.
enum class Change { kCreated, kUpdated, kDeleted };

/// Sends `page_changed` to the live subscribers of the page's workspace: the page at its new
/// version, or only its id for a deleted one.
void announce(Services& svc, const Page& page, Change change);

/// A bot writes a new page for its workspace and the change goes out live. Fails when the bot is
/// gone or the database does.
Result<Page> create_for_bot(Services& svc, std::string_view agent_id, std::string title,
                            std::string content);

/// A bot rewrites its page: `edit` gets the newest content and answers the new one, all inside one
/// write, so a bot never saves over a version it did not read. Nothing when the page is gone or is
/// another bot's.
Result<std::optional<Page>> update_for_bot(
    Services& svc, std::string_view agent_id, std::string_view page_id,
    const std::function<std::string(std::string_view content)>& edit);

/// The bot's newest page with this title, if any.
Result<std::optional<Page>> bot_page_titled(Services& svc, std::string_view agent_id,
                                            std::string_view title);

}  // namespace korvi::service::pages
