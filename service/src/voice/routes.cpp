// Voice chat's requests. Sessions are short-lived and belong to one person and one bot; speech is
// synthesised here on this machine and answered as a WAV file.
#include "voice/routes.hpp"

#include <sodium.h>

#include <algorithm>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/write.hpp>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "agents/store.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "http/body.hpp"
#include "http/upgrade.hpp"
#include "voice/sessions.hpp"
#include "voice/store.hpp"
#include "voice/stt_socket.hpp"
#include "voice/synth.hpp"
#include "workspaces/member_check.hpp"

namespace korvi::service::voice {
namespace {

/// The longest text spoken at once: the client speaks one sentence at a time, and sentences are
/// cut at 600 characters, so this leaves room for markup.
constexpr std::size_t kMaxSpeakChars = 4000;

// Answers 404 with its own error code, for a session id that is unknown, belongs to someone else
// or was ended.
Reply session_not_found() {
  return fail(404, "VOICE_SESSION_NOT_FOUND", "This voice chat has ended.");
}

// Answers 410 rather than 404, so the client can tell a session that ran out its kMaxSeconds from
// one that never existed for this person.
Reply session_expired() {
  return fail(410, "voice_session_expired",
              "Voice chats end after 10 minutes. This one reached its limit.");
}

// Maps a failed lookup to its reply: kExpired gives 410 and anything else gives 404; callers only
// pass results other than kFound.
Reply refused(Lookup found) {
  return found == Lookup::kExpired ? session_expired() : session_not_found();
}

// The whole code must match: two or three letters, optionally a hyphen and two to four more, so
// "en" and "en-US" pass while "english" or "en_US" fail.
bool valid_language(const std::string& code) {
  static const std::regex pattern("[A-Za-z]{2,3}(-[A-Za-z]{2,4})?");
  return std::regex_match(code, pattern);
}

// Reads an optional language code; "auto" and absence both mean automatic (empty).
std::optional<std::string> read_language(BodyReader& in) {
  // A missing field and "auto" both give an empty string, which the sessions and synthesiser read
  // as automatic; a failed read or a bad code gives nullopt, with the reason left in the reader
  // for in.problem().
  auto language = in.maybe_text("language");
  if (in.failed()) return std::nullopt;
  if (!language || *language == "auto") return std::string{};
  if (!valid_language(*language)) {
    in.reject("language must be a language code such as en-US");
    return std::nullopt;
  }
  return language;
}

std::string stt_url(const Services& svc, const Session& s) {
  std::string base = svc.base_url;
  if (base.starts_with("https://")) {
    base.replace(0, 5, "wss");
  } else if (base.starts_with("http://")) {
    base.replace(0, 4, "ws");
  }
  return base + "/api/v1/voice/stt/" + s.stt_token;
}

// The client's view of a new session: its id, where to stream audio, when it ends and how long it
// may last.
Json session_json(const Services& svc, const Session& s) {
  return {{"session_id", s.id},
          {"stt", {{"url", stt_url(svc, s)}}},
          {"expires_at", iso_time(s.expires_at)},
          {"max_seconds", kMaxSeconds}};
}

// Speech markup is for the client's splitter; the synthesisers get its plain text.
std::string plain_text(std::string_view text) {
  // Each tag is replaced by a space rather than removed, so words either side of it stay apart;
  // "<s>Hi</s>" becomes " Hi " and then "Hi". Text that is only markup ends up empty.
  static const std::regex tag("<[^>]*>");
  return trim(std::regex_replace(std::string(text), tag, " "));
}

std::string base64(const std::string& bytes) {
  // The encoded length given by libsodium counts a terminating zero, which is dropped below so the
  // string holds only the base64 characters.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // The terminating zero.
  return out;
}

Json settings_json(const Settings& s) {
  return {{"language", s.language}, {"voices", s.voices}};
}

// Lists every voice, and each language once, in the order the voices come; a language's name is
// taken from the first voice that has it.
Json options_json() {
  Json languages = Json::array();
  Json list = Json::array();
  std::set<std::string, std::less<>> seen;
  for (const auto& v : voices()) {
    list.push_back({{"id", v.id},
                    {"name", v.name},
                    {"gender", v.gender},
                    {"language", v.language},
                    {"language_name", v.language_name}});
    if (seen.insert(v.language).second) {
      languages.push_back({{"code", v.language}, {"name", v.language_name}});
    }
  }
  return {{"languages", languages}, {"voices", list}};
}

// Answers a socket request that is refused before it becomes a socket.
void refuse_socket(Upgrading& up, const Reply& reply) {
  namespace http = boost::beast::http;
  // 11 is HTTP/1.1. The write's and shutdown's errors are ignored because the connection is
  // dropped either way.
  http::response<http::string_body> res{static_cast<http::status>(reply.status), 11};
  res.set(http::field::content_type, reply.content_type);
  res.body() = reply.body;
  res.prepare_payload();
  boost::beast::error_code ignored;
  http::write(up.socket, res, ignored);
  up.socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
}

}  // namespace

// Every route below shares the one session table and the one recognition pool created here, so a
// session opened by one request is seen by all the others.
std::vector<Route> routes() {
  auto sessions = std::make_shared<Sessions>();
  // Recognition gets threads of its own, so that speech being decoded never holds up requests.
  auto recognition =
      std::make_shared<boost::asio::thread_pool>(std::max(1U, std::thread::hardware_concurrency()));

  // Opens a session only for a bot the caller can reach: the bot must exist and the caller must be
  // a member of its organisation.
  auto start = [sessions](Ctx& ctx) -> Reply {
    BodyReader in(ctx.req);
    auto agent_id = in.text("agent_id");
    auto language = read_language(in);
    if (in.failed() || !language) return in.problem();
    auto conn = ctx.svc.db.connection();
    if (!conn) return internal(conn.error());
    auto agent = agents::find_agent(**conn, agent_id);
    if (!agent) return internal(agent.error());
    // Handed to the membership check as well, so a bot in someone else's workspace is answered
    // just like one that does not exist.
    Reply missing = fail(404, "AGENT_NOT_FOUND", "This bot isn't available anymore.");
    if (!*agent) return missing;
    if (auto refusal = workspaces::refuse_unless_member(**conn, ctx.svc.payment, ctx.user().user_id,
                                                        (*agent)->org_id, missing)) {
      return std::move(*refusal);
    }
    auto made = sessions->open(ctx.user().user_id, agent_id, *language, now_ms());
    return ok(session_json(ctx.svc, made));
  };

  // Issues a new speech-to-text address for the caller's live session; the old token stops
  // matching find_stt, so the previous address stops working.
  auto refresh = [sessions](Ctx& ctx) -> Reply {
    BodyReader in(ctx.req, true);
    auto language = read_language(in);
    if (in.failed() || !language) return in.problem();
    const auto& id = ctx.param("session");
    const auto now = now_ms();
    const auto found = sessions->find(id, ctx.user().user_id, now);
    if (found != Lookup::kFound) return refused(found);
    // The language changes only when the body names one, so an omitted field keeps the session's
    // language while an explicit "auto" sets it to automatic.
    const bool given = in.json().is_object() && in.json().contains("language");
    auto fresh = sessions->refresh_stt(id, ctx.user().user_id,
                                       given ? std::optional(*language) : std::nullopt, now);
    // The session can run out between the lookup above and this call; that case is answered as
    // expired.
    if (!fresh) return session_expired();
    return ok({{"url", stt_url(ctx.svc, *fresh)}});
  };

  // Speaks one piece of text for a live session and returns the WAV inline as base64 in the JSON
  // reply.
  auto speak = [sessions](Ctx& ctx) -> Reply {
    BodyReader in(ctx.req);
    auto text = in.text("text");
    auto language = read_language(in);
    auto voice_id = in.maybe_text("voice");
    if (in.failed() || !language) return in.problem();
    Session session;
    const auto found = sessions->find(ctx.param("session"), ctx.user().user_id, now_ms(), &session);
    if (found != Lookup::kFound) return refused(found);
    // Counted in UTF-16 units against kMaxSpeakChars, before any markup is stripped.
    if (utf16_length(text) > kMaxSpeakChars) {
      return bad_body("text must be at most " + std::to_string(kMaxSpeakChars) + " characters");
    }
    const auto plain = plain_text(text);
    if (plain.empty()) return bad_body("text has nothing to speak");
    // A request without a language falls back to the session's; if that one is also automatic, the
    // empty code goes to the synthesiser as it is.
    const auto& lang = language->empty() ? session.language : *language;
    auto speech = synthesize(plain, lang, voice_id.value_or(""));
    // Any failed synthesis is reported as a language with no voice.
    if (!speech)
      return fail(400, "VOICE_LANGUAGE_UNSUPPORTED", "No voice here speaks this language.");
    return ok({{"audio_base64", base64(speech->wav)}, {"content_type", "audio/wav"}});
  };

  // Ends the session at once; a session that is unknown or belongs to someone else gives 404.
  // Success is 204 with no body.
  auto end = [sessions](Ctx& ctx) -> Reply {
    if (!sessions->end(ctx.param("session"), ctx.user().user_id)) return session_not_found();
    return Reply{204, {}, "text/plain", {}};
  };

  // The address itself is the credential, as the client opens it without its access token: a
  // token that is not the session's current one finds nothing.
  auto listen = [sessions, recognition](Upgrading& up) {
    // The query string is cut off before the path is split, so only the path decides the token.
    const auto target = std::string(up.request.target());
    const auto parts = split_path(target.substr(0, target.find('?')));
    // /api/v1/voice/stt/{token}
    Session session;
    // Only an unknown token is refused here. An expired session goes on to the socket, whose own
    // check sends the reason and then closes.
    if (parts.size() != 5 || sessions->find_stt(parts[4], now_ms(), &session) == Lookup::kMissing) {
      return refuse_socket(up, not_found("This speech-to-text address is not valid anymore."));
    }
    // An expired session still gets its socket, to hear why it ends.
    std::make_shared<SttSocket>(std::move(up.socket), sessions, std::move(session),
                                recognition->get_executor())
        ->run(std::move(up.request));
  };

  auto options = [](Ctx&) -> Reply { return ok(options_json()); };

  auto read_settings = [](Ctx& ctx) -> Reply {
    auto conn = ctx.svc.db.connection();
    if (!conn) return internal(conn.error());
    auto s = settings_of(**conn, ctx.user().user_id);
    if (!s) return internal(s.error());
    return ok(settings_json(*s));
  };

  // Applies a partial update: only the fields present in the body change, and any bot not named
  // under "voices" keeps its voice. Everything is validated before the database is touched.
  auto save = [](Ctx& ctx) -> Reply {
    BodyReader in(ctx.req);
    std::optional<std::string> language;
    if (in.json().is_object() && in.json().contains("language")) {
      language = read_language(in);
      if (in.failed() || !language) return in.problem();
      // read_language returns automatic as an empty string, but stored settings spell it "auto",
      // which is also their default.
      if (language->empty()) language = "auto";
    }
    std::map<std::string, std::optional<std::string>> changes;
    if (in.json().is_object() && in.json().contains("voices")) {
      const auto& voices = in.json()["voices"];
      if (!voices.is_object()) return bad_body("voices must be an object of bot ids to voice ids");
      for (const auto& [bot, voice] : voices.items()) {
        // A null voice removes that bot's entry; a string of up to 200 bytes sets it; any other
        // value refuses the whole request.
        if (voice.is_null()) {
          changes[bot] = std::nullopt;
        } else if (voice.is_string() && voice.get<std::string>().size() <= 200) {
          changes[bot] = voice.get<std::string>();
        } else {
          return bad_body("each voice must be a voice id or null");
        }
      }
    }
    if (in.failed()) return in.problem();
    // The stored settings are read, merged and written inside one write, so the merge starts from
    // what is stored at that moment.
    return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
      auto s = settings_of(c, ctx.user().user_id);
      if (!s) return internal(s.error());
      if (language) s->language = *language;
      for (auto& [bot, voice] : changes) {
        if (voice) {
          s->voices[bot] = std::move(*voice);
        } else {
          s->voices.erase(bot);
        }
      }
      if (auto saved = save_settings(c, ctx.user().user_id, *s); !saved)
        return internal(saved.error());
      return ok(settings_json(*s));
    }));
  };

  // The socket route is public and has no ordinary handler; it is served by `listen` on upgrade,
  // with the token in its path standing in for the caller's login.
  return {
      {Method::kPost, "/api/v1/voice/sessions", Access::kUser, start},
      {Method::kPost, "/api/v1/voice/sessions/{session}/stt", Access::kUser, refresh},
      {Method::kPost, "/api/v1/voice/sessions/{session}/speak", Access::kUser, speak},
      {Method::kDelete, "/api/v1/voice/sessions/{session}", Access::kUser, end},
      {Method::kGet, "/api/v1/voice/options", Access::kUser, options},
      {Method::kGet, "/api/v1/voice/settings", Access::kUser, read_settings},
      {Method::kPatch, "/api/v1/voice/settings", Access::kUser, save},
      {Method::kGet, "/api/v1/voice/stt/{token}", Access::kPublic, nullptr, kJsonBodyLimit, listen},
  };
}

}  // namespace korvi::service::voice
