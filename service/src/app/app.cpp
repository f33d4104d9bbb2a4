/*
 * Builds the service's HTTP front. The constructor puts every area's route table into one router
 * and hooks notifications and usage charging onto chat turn events. respond wraps route, turns any
 * escaped exception into an internal error, then adds no-store caching for JSON and the CORS
 * headers. route answers preflight itself; a path with no route gets a 405, a release or interface
 * file, or a 404. A matched route first passes its access check, either loopback or a bearer token
 * resolved to a caller, and only then runs.
 */
#include "app/app.hpp"

#include <exception>
#include <thread>

#include "app/turn_notices.hpp"
#include "approvals/routes.hpp"
#include "apps/routes.hpp"
#include "audit/routes.hpp"
#include "auth/routes.hpp"
#include "auth/sessions.hpp"
#include "billing/routes.hpp"
#include "chat/hub.hpp"
#include "chat/routes.hpp"
#include "computers/routes.hpp"
#include "crew/routes.hpp"
#include "dev/routes.hpp"
#include "groups/routes.hpp"
#include "http/loopback_host.hpp"
#include "http/reply.hpp"
#include "marketplace/routes.hpp"
#include "me/routes.hpp"
#include "notifications/routes.hpp"
#include "pages/routes.hpp"
#include "routines/conversation.hpp"
#include "routines/routes.hpp"
#include "uploads/routes.hpp"
#include "usage/routes.hpp"
#include "voice/routes.hpp"
#include "web/static_files.hpp"
#include "workspaces/routes.hpp"

namespace korvi::service {
namespace {

std::string_view path_of(std::string_view target) {
  // Drops the query string: "/a?x=1" gives "/a", and a target without '?' comes back whole because
  // find returns npos.
  return target.substr(0, target.find('?'));
}

}  // namespace

bool is_api_path(std::string_view path) {
  // rfind at position 0 is a prefix test: "/api" and "/api/x" match, "/apix" does not.
  return path == "/api" || path.rfind("/api/", 0) == 0;
}

App::App(Services& services, chat::Hub& chat, routines::Scheduler& routines,
         computers::Computers& computers, apps::AppServers& apps, std::filesystem::path web_root,
         std::filesystem::path releases_root)
    : svc_(services),
      // Hashing gets threads of its own, and a short line: a burst of sign-ins waits there (or is
      // told to come back) while every other request is answered.
      passwords_(auth::PasswordPool::threads_for(std::thread::hardware_concurrency()), {},
                 services.config.hash_cost),
      // One address may stand for many people, so it is allowed more failures than one account.
      sign_ins_({}, {.free_failures = 20}),
      web_root_(std::move(web_root)),
      releases_root_(std::move(releases_root)) {
  notify_on_turns(svc_, chat.events());
  chat.events().finished.subscribe([this](const chat::TurnFinished& e) {
    // Charges each finished turn by the byte length of its reply text.
    usage::charge_turn(svc_, e.place.turn_id, e.text.size());
  });
  routines::serve_conversations(chat, routines);
  router_.add(chat::routes(chat));
  router_.add(auth::routes(passwords_, sign_ins_));
  router_.add(me::routes(passwords_));
  router_.add(workspaces::routes());
  router_.add(crew::routes());
  router_.add(billing::routes());
  router_.add(billing::page_routes());
  router_.add(dev::routes());
  router_.add(notifications::routes());
  router_.add(notifications::dev_routes());
  router_.add(uploads::routes());
  router_.add(uploads::storage_routes());
  router_.add(approvals::routes(chat, routines));
  router_.add(audit::routes());
  router_.add(pages::routes());
  router_.add(marketplace::browse_routes());
  router_.add(marketplace::publish_routes());
  router_.add(marketplace::hire_routes());
  router_.add(groups::routes(chat.departures()));
  router_.add(routines::routes(routines));
  router_.add(computers::routes(computers));
  router_.add(usage::routes());
  router_.add(voice::routes());
  router_.add(apps::routes(apps));
}

boost::asio::awaitable<Reply> App::respond(Request req) {
  Reply reply;
  try {
    // The catch makes respond return a reply whenever route throws a std::exception, with an
    // "unhandled: " prefix on the message.
    reply = co_await route(req);
  } catch (const std::exception& e) {
    reply = internal(Error{std::string("unhandled: ") + e.what()});
  }
  // Only replies typed exactly application/json get no-store, so files served from disk keep their
  // own caching.
  if (reply.content_type == "application/json")
    reply.headers.emplace_back("Cache-Control", "no-store");
  // Runs after routing, so error replies such as 401 and 404 also carry the CORS headers.
  add_cors(req, reply);
  co_return reply;
}

std::uint64_t App::body_limit(Method method, std::string_view target) const {
  const auto match = router_.find(method, path_of(target));
  // Unknown paths and method mismatches fall back to kJsonBodyLimit.
  return match.route != nullptr ? match.route->body_limit : kJsonBodyLimit;
}

const Route* App::socket_route(std::string_view target) const {
  return router_.find_upgrade(path_of(target));
}

boost::asio::awaitable<Reply> App::route(const Request& req) {
  // Preflight is answered before any match or sign-in check; add_cors then attaches the allow
  // headers.
  if (req.method == Method::kOptions) co_return Reply{204, {}, "text/plain", {}};
  auto match = router_.find(req.method, req.path);
  if (match.route == nullptr) {
    // path_known means the path exists under another method, so it gets a 405 instead of a file
    // lookup.
    if (match.path_known)
      co_return fail(405, "METHOD_NOT_ALLOWED", "method not allowed on this path");
    const bool reading = req.method == Method::kGet || req.method == Method::kHead;
    // The release server: application and interface-bundle feeds and their archives.
    constexpr std::string_view kReleases = "/desktop/";
    if (reading && req.path.rfind(kReleases, 0) == 0) {
      // size() - 1 keeps the leading slash: "/desktop/feed.xml" is looked up as "/feed.xml" under
      // releases_root.
      co_return web::serve_file(releases_root_, req.path.substr(kReleases.size() - 1),
                                req.method == Method::kHead, web::Missing::not_found);
    }
    // API paths never fall back to interface files, so an unknown /api/ path gets a 404 envelope.
    if (!is_api_path(req.path) && reading) {
      co_return web::serve_file(web_root_, req.path, req.method == Method::kHead);
    }
    co_return not_found("no such endpoint");
  }
  // The caller starts empty; only the kUser case fills it.
  Ctx ctx{req, svc_, std::move(match.params), std::nullopt};
  switch (match.route->access) {
    case Access::kPublic:
      break;
    case Access::kLoopback:
      // Both the socket's peer address and the Host header must be loopback.
      if (!req.from_loopback || !is_loopback_host(req.host)) {
        co_return forbidden("this page is only served to this computer");
      }
      break;
    case Access::kUser: {
      const auto token = auth::bearer_token(req.authorization);
      // A missing or non-bearer Authorization header is refused before any database work.
      if (token.empty()) co_return fail(401, "UNAUTHORIZED", "sign-in required");
      auto conn = svc_.db.connection();
      if (!conn) co_return internal(conn.error());
      // Three outcomes: a lookup error answers 500, no matching session answers 401, and a found
      // caller is attached to ctx.
      auto caller = auth::caller_for(**conn, token);
      if (!caller) co_return internal(caller.error());
      if (!*caller) co_return fail(401, "UNAUTHORIZED", "the access token is invalid or expired");
      ctx.caller = std::move(*caller);
      break;
    }
  }
  // When a route has a deferred handler, that one runs and the plain handler is skipped.
  if (match.route->deferred) co_return co_await match.route->deferred(ctx);
  co_return match.route->handler(ctx);
}

void App::add_cors(const Request& req, Reply& reply) const {
  if (req.origin.empty()) return;
  // The origin must equal base_url or one of the configured allowed_origins exactly; otherwise no
  // CORS headers are added.
  bool allowed = req.origin == svc_.base_url;
  for (const auto& origin : svc_.config.allowed_origins) allowed = allowed || origin == req.origin;
  if (!allowed) return;
  reply.headers.emplace_back("Access-Control-Allow-Origin", req.origin);
  // Vary: Origin is needed because the allow-origin value echoes each request's own origin.
  reply.headers.emplace_back("Vary", "Origin");
  if (req.method == Method::kOptions) {
    reply.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE");
    reply.headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type");
    // Browsers may reuse this preflight answer for 600 seconds.
    reply.headers.emplace_back("Access-Control-Max-Age", "600");
  }
}

}  // namespace korvi::service
