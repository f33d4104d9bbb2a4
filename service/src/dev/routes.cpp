/*
 * Serves the stored outbox to this computer only, as JSON at /dev/outbox and as an HTML page at
 * /dev/mail. Both read the same newest-first list of up to 200 rows through latest. The JSON form
 * turns each creation time into ISO text, and the page escapes every stored field before placing
 * it in HTML, so mail text cannot add markup to the page.
 */
#include "dev/routes.hpp"

#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "db/query.hpp"
#include "http/reply.hpp"

namespace korvi::service::dev {
namespace {

struct Mail {
  std::string to, subject, body;
  std::int64_t created_at;
};

// Opens a connection on each call and orders rows by id, newest first, capped at 200, so older
// mail stays stored but is not shown.
Result<std::vector<Mail>> latest(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return conn.error();
  return db::all(**conn,
                 "SELECT to_addr, subject, body, created_at FROM outbox ORDER BY id DESC LIMIT 200",
                 [](const db::Statement& s) {
                   return Mail{s.text(0), s.text(1), s.text(2), s.integer(3)};
                 });
}

Reply outbox(Ctx& ctx) {
  auto mails = latest(ctx);
  if (!mails) return internal(mails.error());
  Json list = Json::array();
  for (const auto& m : *mails) {
    list.push_back({{"to", m.to},
                    {"subject", m.subject},
                    {"body", m.body},
                    {"created_at", iso_time(m.created_at)}});
  }
  return ok(list);
}

Reply mail_page(Ctx& ctx) {
  auto mails = latest(ctx);
  if (!mails) return internal(mails.error());
  std::string page =
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Korvi dev mail</title>"
      "<style>body{font:15px system-ui,sans-serif;max-width:760px;margin:2rem auto;padding:0 1rem}"
      "article{border:1px solid #ccc;border-radius:8px;padding:.75rem 1rem;margin:.75rem 0}"
      "pre{white-space:pre-wrap;font:inherit}small{color:#666}</style></head><body>"
      "<h1>Mail sent by this service</h1><p>Newest first. Nothing here leaves this computer.</p>";
  // An empty outbox still gets a complete page, with a note where the articles would be.
  if (mails->empty()) page += "<p>No mail yet.</p>";
  for (const auto& m : *mails) {
    page += "<article><small>" + html_escape(iso_time(m.created_at)) + " · to " +
            html_escape(m.to) + "</small><h2>" + html_escape(m.subject) + "</h2><pre>" +
            html_escape(m.body) + "</pre></article>";
  }
  return html(200, page + "</body></html>");
}

}  // namespace

// Both routes use loopback access and read the same rows, so the JSON list and the page show the
// same mail.
std::vector<Route> routes() {
  return {
      {Method::kGet, "/dev/outbox", Access::kLoopback, outbox},
      {Method::kGet, "/dev/mail", Access::kLoopback, mail_page},
  };
}

}  // namespace korvi::service::dev
