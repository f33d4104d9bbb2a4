// The practice bot working in its apps: real calls to the workspace's app servers, asked for with
// a practice prompt or in plain words.
#include "demo/app_tools.hpp"

#include <algorithm>

#include "agents/store.hpp"
#include "apps/bot_apps.hpp"
#include "apps/servers.hpp"
#include "core/text.hpp"
#include "crew/permissions.hpp"

namespace korvi::service::demo {

namespace asio = boost::asio;

namespace {

// The trailing space means a bare "/demo app" with nothing after it does not match.
constexpr std::string_view kPrompt = "/demo app ";
/// How much of an app's answer the reply quotes.
constexpr std::size_t kQuoted = 2000;

// Only the first words.size() characters are lowered, so `words` must itself be lowercase; shorter
// text can never match.
bool starts_with_words(std::string_view text, std::string_view words) {
  return ascii_lower(text.substr(0, words.size())) == words;
}

// The catalog app a person named by id, key or name, whatever the case.
const apps::CatalogApp* named_app(std::string_view named) {
  // Only the request is lowered; id and key are compared as stored, and only the name is lowered
  // too.
  const auto wanted = ascii_lower(named);
  for (const auto& app : apps::catalog()) {
    if (wanted == app.id || wanted == app.key || wanted == ascii_lower(app.name)) return &app;
  }
  return nullptr;
}

// For example, key "memory" and tool "read_graph" give "mcp__memory__read_graph".
std::string tool_of(const apps::CatalogApp& app, const std::string& tool) {
  return "mcp__" + std::string(app.key) + "__" + tool;
}

// The bot's workspace and its setting for the app, read before anything is sent.
struct Lookup {
  // Empty when the bot has no entry for this app, which demo_app_use reports as APP_ERROR.
  std::string org_id;
  std::optional<apps::BotApp> entry;
  // True when any one of the three grants checked in look_up exists.
  bool without_asking = false;
};

// Any database error or a missing bot makes the whole lookup fail, so nothing is sent to the app.
Result<Lookup> look_up(Services& svc, const std::string& agent_id, const apps::CatalogApp& app,
                       const std::string& tool) {
  auto conn = svc.db.connection();
  if (!conn) return conn.error();
  auto bot = agents::find_agent(**conn, agent_id);
  if (!bot) return bot.error();
  if (!*bot) return korvi::fail("the bot is gone");
  auto entry = apps::bot_app(**conn, agent_id, app.id);
  if (!entry) return entry.error();
  Lookup out{(*bot)->org_id, std::move(*entry), false};
  // The whole app (by its key, or as the log names it) or this one tool.
  for (const auto& [type, key] : {std::pair<std::string, std::string>{"MCP_SERVER", app.key},
                                  {"MCP_SERVER", "mcp__" + std::string(app.key)},
                                  {"TOOL", tool_of(app, tool)}}) {
    auto allowed = crew::allowed_without_asking(**conn, agent_id, type, key);
    if (!allowed) return allowed.error();
    // The grants are ORed, so one stored grant for the whole app covers every tool.
    out.without_asking = out.without_asking || *allowed;
  }
  return out;
}

// The grant is stored for the whole app under its key, not for the single tool.
void allow_always(Services& svc, const std::string& agent_id, const apps::CatalogApp& app) {
  auto granted = svc.db.write([&](db::Connection& c) {
    return crew::allow_without_asking(c, agent_id, "MCP_SERVER", app.key);
  });
  static_cast<void>(granted);  // the tool still runs; the next use simply asks again
}

// Carries the full tool name and the parsed arguments, so the person sees exactly what will run.
Json permission_request(const apps::CatalogApp& app, const std::string& tool,
                        const std::string& call_id, const Json& arguments) {
  return {{"call_id", call_id},
          {"tool", tool_of(app, tool)},
          {"name", tool},
          {"server", app.name},
          {"summary", "Use " + tool + " in " + std::string(app.name)},
          {"input", arguments}};
}

Json tool_start(const apps::CatalogApp& app, const std::string& tool, const std::string& call_id,
                const Json& arguments) {
  return {{"type", "tool_start"},       {"call_id", call_id},
          {"tool", tool_of(app, tool)}, {"name", tool},
          {"server", app.name},         {"label", "Using " + tool + " in " + std::string(app.name)},
          {"input", arguments}};
}

// Status is "ok", "error" or "denied"; a denial sends this without any tool_start before it.
Json tool_end(const apps::CatalogApp& app, const std::string& tool, const std::string& call_id,
              std::string_view status) {
  return {
      {"type", "tool_end"}, {"call_id", call_id}, {"tool", tool_of(app, tool)}, {"status", status}};
}

Json connection_needed(const apps::CatalogApp& app, const std::string& call_id,
                       const std::string& action) {
  return {{"type", "connection_needed"},
          {"call_id", call_id},
          {"server_id", app.id},
          {"server", app.name},
          {"action", action}};
}

// Three outcomes: the call itself failed, the app answered with an error flag, or it answered
// normally; the text is clipped to kQuoted characters either way.
std::string answer_text(const apps::CatalogApp& app, const std::string& tool,
                        const Result<apps::McpToolResult>& result) {
  const std::string name(app.name);
  if (!result) return name + " didn't answer " + tool + ": " + result.error().message + ".";
  const auto quoted = clip(result->text.empty() ? "(no text)" : result->text, kQuoted);
  if (result->is_error) return name + " says " + tool + " failed:\n\n```\n" + quoted + "\n```";
  return name + " answered:\n\n```\n" + quoted + "\n```";
}

// What the app offers, for a person who named no tool.
std::string offer_text(apps::AppServers& servers, const apps::CatalogApp& app,
                       const std::string& org_id) {
  const std::string name(app.name);
  auto tools = servers.tools(app, org_id);
  // A failed listing and an empty one read the same to the person.
  if (!tools || tools->empty()) return name + " isn't answering right now.";
  std::string names;
  // Names are comma-joined, for example "Memory offers: read_graph, create_entities.".
  for (const auto& t : *tools) names += (names.empty() ? "" : ", ") + t.name;
  return name + " offers: " + names + ".";
}

// The arguments a plain request stands for.
Json plain_arguments(const AppUse& use) {
  // Every other plain tool, such as read_graph, gets an empty object.
  if (use.tool == "list_directory") return {{"path", "."}};
  if (use.tool != "create_entities") return Json::object();
  // The entity's name is the first 60 characters, while the whole sentence is kept as its
  // observation.
  Json note = {{"name", clip(use.arguments, 60)},
               {"entityType", "note"},
               {"observations", Json::array({use.arguments})}};
  return {{"entities", Json::array({std::move(note)})}};
}

}  // namespace

std::optional<AppUse> app_request(std::string_view text) {
  if (starts_with_words(text, kPrompt)) {
    // For example, "/demo app Memory read_graph {}" gives app "Memory", tool "read_graph" and
    // arguments "{}".
    auto rest = trim(text.substr(kPrompt.size()));
    if (rest.empty()) return std::nullopt;
    std::string_view words = rest;
    const auto app_end = words.find(' ');
    AppUse use{std::string(words.substr(0, app_end)), "", "", false};
    // With only an app named, the tool stays empty and demo_app_use lists what the app offers.
    if (app_end == std::string_view::npos) return use;
    // Trimming here tolerates several spaces between the app and the tool.
    const auto after_app = trim(words.substr(app_end));
    const auto tool_end = after_app.find(' ');
    use.tool = after_app.substr(0, tool_end);
    if (tool_end != std::string::npos) use.arguments = trim(after_app.substr(tool_end));
    return use;
  }
  // The plain phrasings are marked plain, so an app that is turned off answers with an ordinary
  // reply instead.
  if (starts_with_words(text, "remember that ")) {
    const auto what = trim(text.substr(std::string_view("remember that ").size()));
    if (what.empty()) return std::nullopt;
    return AppUse{"memory", "create_entities", what, true};
  }
  if (starts_with_words(text, "what do you remember")) {
    return AppUse{"memory", "read_graph", "", true};
  }
  if (starts_with_words(text, "list the files") || starts_with_words(text, "list my files")) {
    return AppUse{"filesystem", "list_directory", "", true};
  }
  return std::nullopt;
}

asio::awaitable<TurnEnd> demo_app_use(const TurnRequest& request, TurnIo& io, Services& svc,
                                      apps::AppServers& servers, AppUse use) {
  // The checks run in a fixed order: known app, lookup, enabled, connected, tool named, tool
  // allowed, arguments parsed, permission, and only then the call.
  const auto* app = named_app(use.app);
  if (app == nullptr) {
    co_await stream_text(io, "There's no app called “" + clip(use.app, 100) + "” in the catalog.");
    co_return TurnEnd{};
  }
  auto found = look_up(svc, request.bot.id, *app, use.tool);
  if (!found || !found->entry) {
    co_return TurnEnd{"APP_ERROR", "The bot couldn't reach its apps. Try again."};
  }
  const auto& entry = *found->entry;
  const std::string name(app->name);
  if (!entry.setting.enabled) {
    // A plain sentence that only looks like a request for an app the bot lacks is just a message.
    const std::string text =
        use.plain ? plain_reply(request)
                  : "I can't use " + name + " yet: turn it on for me under Tools and apps.";
    co_await stream_text(io, text);
    co_return TurnEnd{};
  }
  // The connection_needed event comes before the text, so the client can offer to connect the
  // account.
  if (!entry.usable) {
    io.send(connection_needed(*app, io.new_call_id(), entry.needs_connection));
    co_await stream_text(io, "I need an account connected to " + name + " before I can use it.");
    co_return TurnEnd{};
  }
  if (use.tool.empty()) {
    co_await stream_text(io, offer_text(servers, *app, found->org_id));
    co_return TurnEnd{};
  }
  if (!apps::tool_allowed(entry, use.tool)) {
    co_await stream_text(io, "I'm not allowed to use " + clip(use.tool, 100) + " in " + name + ".");
    co_return TurnEnd{};
  }
  // With exceptions off, unparsable text yields a value that is not an object, so the check below
  // rejects it along with valid non-objects such as "[1]".
  Json arguments = use.plain               ? plain_arguments(use)
                   : use.arguments.empty() ? Json::object()
                                           : Json::parse(use.arguments, nullptr, false);
  if (!arguments.is_object()) {
    co_await stream_text(
        io, "Those arguments aren't a JSON object, so I didn't call " + clip(use.tool, 100) + ".");
    co_return TurnEnd{};
  }
  const auto call = io.new_call_id();
  // The same call id links the permission request, tool_start and tool_end events.
  if (!found->without_asking) {
    const auto decision =
        co_await io.ask_permission(permission_request(*app, use.tool, call, arguments));
    // A turn stopped while waiting ends silently, without further events or text.
    if (io.stopped()) co_return TurnEnd{};
    // An empty decision means nobody answered.
    if (!decision) {
      co_await stream_text(io, "Nobody answered, so I left " + name + " alone.");
      co_return TurnEnd{};
    }
    if (*decision == "deny") {
      io.send(tool_end(*app, use.tool, call, "denied"));
      co_await stream_text(io, "Okay, I won't use " + name + ".");
      co_return TurnEnd{};
    }
    // Any answer other than "deny" goes on to the call; "always" also stores the grant first.
    if (*decision == "always") allow_always(svc, request.bot.id, *app);
  }
  io.send(tool_start(*app, use.tool, call, arguments));
  auto result = co_await servers.call(*app, found->org_id, use.tool, arguments, apps::kToolTimeout);
  // The turn may be stopped during the call, in which case no tool_end or answer is sent.
  if (io.stopped()) co_return TurnEnd{};
  // Reports "ok" only when the call returned and the app did not flag an error.
  io.send(tool_end(*app, use.tool, call, result && !result->is_error ? "ok" : "error"));
  co_await stream_text(io, answer_text(*app, use.tool, result));
  co_return TurnEnd{};
}

}  // namespace korvi::service::demo
