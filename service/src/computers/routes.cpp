// A workspace's computer: its state, its tabs and the sockets that show their screens.
#include "computers/routes.hpp"

#include <boost/beast/http/write.hpp>

#include "computers/access.hpp"
#include "computers/computers.hpp"
#include "computers/input.hpp"
#include "computers/screen_session.hpp"
#include "computers/terminal_session.hpp"
#include "core/text.hpp"
#include "http/body.hpp"
#include "http/upgrade.hpp"
#include "usage/hours.hpp"

namespace korvi::service::computers {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;

/// The slowest refresh a viewer may ask for.
constexpr std::int64_t kSlowestEveryMs = 60000;

// A computer that would not start: the month's hours are used up, or the browser failed.
Reply start_failed(const Error& error) {
  // A failure is told apart only when its message matches the usage hours refusal; it then becomes
  // a 403 with that refusal's code. Any other start failure is a 503 COMPUTER_FAILED carrying the
  // error's message.
  const auto hours = usage::computer_hours_refusal();
  if (error.message == hours.message) {
    return fail(403, hours.code, hours.message);
  }
  return fail(503, "COMPUTER_FAILED", error.message);
}

Reply status_of(Computer& computer) {
  return ok(computer.status());
}

// Answers a socket request that is refused before it becomes a socket.
void refuse_socket(Upgrading& up, const Reply& reply) {
  // The 11 means HTTP/1.1. Write and shutdown errors are ignored, since every caller returns right
  // after and no session is made.
  http::response<http::string_body> res{static_cast<http::status>(reply.status), 11};
  res.set(http::field::content_type, reply.content_type);
  res.body() = reply.body;
  res.prepare_payload();
  boost::beast::error_code ignored;
  http::write(up.socket, res, ignored);
  up.socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
}

}  // namespace

std::vector<Route> routes(Computers& computers) {
  // Every handler checks membership first; the computer is made only for real workspaces.
  auto with_computer = [&computers](auto body) {
    // The entry that refuse_entry fills is not used here. computers.of is reached only once
    // refuse_entry has returned nothing.
    return [&computers, body](Ctx& ctx) -> Reply {
      Entry entry;
      if (auto refused =
              refuse_entry(ctx.svc, computers, ctx.user().user_id, ctx.param("org"), entry)) {
        return *refused;
      }
      return body(ctx, *computers.of(ctx.param("org")));
    };
  };

  auto status = with_computer([](Ctx&, Computer& computer) { return status_of(computer); });
  auto turn_on = with_computer([](Ctx&, Computer& computer) {
    // A failed start is answered through start_failed; a successful one answers with the same
    // status a GET gives.
    if (auto on = computer.turn_on(); !on) return start_failed(on.error());
    return status_of(computer);
  });
  auto turn_off = with_computer([](Ctx&, Computer& computer) {
    computer.turn_off();
    return status_of(computer);
  });
  auto close_tab = with_computer([](Ctx& ctx, Computer& computer) {
    // close_tab returning false, as for an unknown id, is answered with a 404.
    if (!computer.close_tab(ctx.param("tab")))
      return fail(404, "TAB_NOT_FOUND", "This tab was closed.");
    return ok(Json::object());
  });

  // This handler is a coroutine registered through deferred_route, because opening a tab is
  // awaited. It repeats the membership check itself, since with_computer's wrapped handler returns
  // a plain Reply.
  auto new_tab = [&computers](Ctx& ctx) -> asio::awaitable<Reply> {
    Entry entry;
    if (auto refused =
            refuse_entry(ctx.svc, computers, ctx.user().user_id, ctx.param("org"), entry)) {
      co_return *refused;
    }
    BodyReader in(ctx.req, true);
    auto typed = in.maybe_text("url");
    if (in.failed()) co_return in.problem();
    std::string url;
    // A missing or empty url leaves url empty for open_tab. Any other text must pass web_address,
    // and its refusal message becomes the bad_body reply.
    if (typed && !typed->empty()) {
      auto address = web_address(*typed);
      if (!address) co_return bad_body(address.error().message);
      url = std::move(*address);
    }
    auto computer = computers.of(ctx.param("org"));
    // The tab is opened under kUser, and its id is returned with status 201.
    auto opened = co_await computer->open_tab(std::string(kUser), "", url);
    if (!opened) co_return start_failed(opened.error());
    co_return ok({{"id", *opened}}, 201);
  };

  auto screen = [&computers](Upgrading& up) {
    const auto target = std::string(up.request.target());
    const auto parts = split_path(target.substr(0, target.find('?')));
    // /api/v1/computers/{org}/tabs/{tab}/screen
    std::string org;
    std::string tab;
    // The path is split after the query is cut off. "/api/v1/computers/acme/tabs/t1/screen" gives
    // seven parts, with org at index 3 and tab at index 5. A failed percent decoding is refused
    // just like a wrong shape.
    if (parts.size() != 7 || !percent_decode(parts[3], org) || !percent_decode(parts[5], tab)) {
      return refuse_socket(up, not_found("no socket at this path"));
    }
    auto query = target_query(target);
    Entry entry;
    // The route is public, so the socket proves membership with the access_token query parameter.
    // The entry's user_id is handed to the session, which passes it with each command.
    if (auto refused = refuse_socket_entry(computers.services(), computers, query["access_token"],
                                           org, entry)) {
      return refuse_socket(up, *refused);
    }
    std::int64_t every = 0;
    if (auto it = query.find("every"); it != query.end()) {
      // every is in milliseconds and clamped to 0..60000. "90000" gives 60000, while a negative or
      // non-numeric value gives 0, which means no pacing.
      every = std::clamp<std::int64_t>(std::atoll(it->second.c_str()), 0, kSlowestEveryMs);
    }
    // Nothing here keeps the session; it lives on through the shared pointers its own handlers
    // capture.
    std::make_shared<ScreenSession>(std::move(up.socket), computers.of(org), tab, entry.user_id,
                                    std::chrono::milliseconds(every))
        ->run(std::move(up.request));
  };

  auto terminal = [&computers](Upgrading& up) {
    const auto target = std::string(up.request.target());
    const auto parts = split_path(target.substr(0, target.find('?')));
    // /api/v1/computers/{org}/terminal
    std::string org;
    if (parts.size() != 5 || !percent_decode(parts[3], org)) {
      return refuse_socket(up, not_found("no socket at this path"));
    }
    auto query = target_query(target);
    Entry entry;
    if (auto refused = refuse_socket_entry(computers.services(), computers, query["access_token"],
                                           org, entry)) {
      return refuse_socket(up, *refused);
    }
    // Unlike the screen, the terminal also needs a role that may_use_terminal accepts.
    if (!may_use_terminal(entry.role)) {
      return refuse_socket(
          up, forbidden("Only the workspace's owners and admins can use the computer's terminal."));
    }
    // A terminal needs the computer on, like a bot's tab does; its time is the computer's.
    auto computer = computers.of(org);
    // A failed start answers the upgrade with start_failed's reply instead of opening the socket.
    if (auto on = computer->turn_on(); !on) return refuse_socket(up, start_failed(on.error()));
    // The computer is moved into the session together with the settings' bwrap path.
    std::make_shared<TerminalSession>(std::move(up.socket), std::move(computer),
                                      computers.settings().bwrap)
        ->run(std::move(up.request));
  };

  // The two socket routes have a null plain handler; their upgrade handlers, defined above, do
  // their own checks.
  std::vector<Route> table = {
      {Method::kGet, "/api/v1/computers/{org}", Access::kUser, status},
      {Method::kPost, "/api/v1/computers/{org}", Access::kUser, turn_on},
      {Method::kDelete, "/api/v1/computers/{org}", Access::kUser, turn_off},
      deferred_route(Method::kPost, "/api/v1/computers/{org}/tabs", Access::kUser, new_tab),
      {Method::kDelete, "/api/v1/computers/{org}/tabs/{tab}", Access::kUser, close_tab},
      {Method::kGet, "/api/v1/computers/{org}/tabs/{tab}/screen", Access::kPublic, nullptr,
       kJsonBodyLimit, screen},
      {Method::kGet, "/api/v1/computers/{org}/terminal", Access::kPublic, nullptr, kJsonBodyLimit,
       terminal},
  };
  auto files = file_routes(computers);
  // The file routes are appended after the computer's own routes, in one table.
  table.insert(table.end(), files.begin(), files.end());
  return table;
}

}  // namespace korvi::service::computers
