// Server-rendered pages that stand in for the payment provider on this computer: checkout,
// customer portal and invoices. Every value is HTML-escaped.
#include "billing/catalog.hpp"
#include "billing/checkout.hpp"
#include "billing/routes.hpp"
#include "billing/subscription.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::billing {
namespace {

// title is escaped here, but content goes in as given, so every caller escapes its own values
// before passing them.
std::string page(std::string_view title, const std::string& content) {
  return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width\"><title>" +
         html_escape(title) +
         "</title><style>body{font:16px system-ui,sans-serif;max-width:560px;margin:3rem auto;"
         "padding:0 1rem;color:#1d1d1f}.card{border:1px solid #d0d0d6;border-radius:12px;"
         "padding:1.25rem 1.5rem}dt{color:#666;font-size:.85rem}dd{margin:0 0 .75rem}"
         "button,a.button{font:inherit;padding:.6rem 1.2rem;border-radius:8px;border:1px solid "
         "#333;background:#111;color:#fff;cursor:pointer;text-decoration:none;display:inline-block}"
         "button.secondary{background:#fff;color:#111}form{display:inline}small{color:#666}"
         "table{width:100%;border-collapse:collapse}td{padding:.35rem 0;border-top:1px solid #eee}"
         "</style></head><body><p><small>Test payments · nothing is charged</small></p>" +
         content + "</body></html>";
}

std::string return_links(const Services& svc, std::string_view status) {
  // The app link carries the outcome as status; the pages here pass succeeded, cancelled or
  // returned.
  const std::string link = "korvi://billing?status=" + std::string(status);
  return R"(<p><a class="button" href=")" + html_escape(link) +
         "\">Return to Korvi</a></p><p><small>Using Korvi in a browser? <a href=\"" +
         html_escape(svc.base_url + "/") + "\">Go back to it here</a>.</small></p>";
}

// For a seats order, target is the new count, so the page reads "Seats: go to 5". Any kind that
// isn't matched falls back to "Top-up".
std::string describe(const Checkout& k) {
  if (k.kind == "subscription") return "New plan";
  if (k.kind == "seats") return "Seats: go to " + k.target;
  if (k.kind == "plan") return "Plan change";
  return "Top-up";
}

// Reads through a plain connection rather than a write transaction; the id comes from the
// {checkout} path segment.
Result<std::optional<Checkout>> load_checkout(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return conn.error();
  return find_checkout(**conn, ctx.param("checkout"));
}

Reply gone() {
  // Also served by pay when the checkout is no longer open, so the reply doesn't show whether the
  // id exists.
  return html(404, page("Checkout not found",
                        "<h1>This checkout isn't available</h1><p>Start again from Korvi.</p>"));
}

Reply checkout_page(Ctx& ctx) {
  auto k = load_checkout(ctx);
  if (!k) return internal(k.error());
  if (!*k) return gone();
  const auto& c = **k;
  // A checkout that is already closed shows its status. The return link reports succeeded for paid
  // and cancelled for any other status.
  if (c.status != "open") {
    return html(200,
                page("Checkout closed",
                     "<h1>This checkout is " + html_escape(c.status) + "</h1>" +
                         return_links(ctx.svc, c.status == "paid" ? "succeeded" : "cancelled")));
  }
  // The id is percent-encoded for the path and then HTML-escaped for the attribute; the two forms
  // post to /pay and /cancel under it.
  const auto action = "/pay/checkout/" + percent_encode(c.id);
  return html(200, page("Checkout",
                        "<div class=\"card\"><h1>Pay " + html_escape(money(c.amount, c.currency)) +
                            "</h1><dl><dt>Workspace</dt><dd>" + html_escape(c.org_name) +
                            "</dd><dt>For</dt><dd>" + html_escape(describe(c)) +
                            R"(</dd></dl><form method="post" action=")" + html_escape(action) +
                            "/pay\"><button type=\"submit\">Pay</button></form> "
                            "<form method=\"post\" action=\"" +
                            html_escape(action) +
                            "/cancel\"><button class=\"secondary\" type=\"submit\">Cancel"
                            "</button></form></div>"));
}

Reply pay(Ctx& ctx) {
  // The lookup and the payment share one write transaction, so pay_checkout's guarded update
  // settles which of two concurrent payments takes effect.
  auto outcome = ctx.svc.db.write([&](db::Connection& c) -> Result<bool> {
    auto k = find_checkout(c, ctx.param("checkout"));
    if (!k) return k.error();
    if (!*k) return false;
    return pay_checkout(c, **k);
  });
  if (!outcome) return internal(outcome.error());
  // The write yields its own result around the lambda's Result<bool>: the outer one fails for the
  // transaction, the inner one for the lookup or the payment.
  if (!*outcome) return internal(outcome->error());
  // false covers an unknown id, a checkout that is no longer open, and pay_checkout's own false
  // cases.
  if (!**outcome) return gone();
  return html(200, page("Payment received",
                        "<h1>Payment received</h1><p>You can close this page "
                        "and go back to Korvi.</p>" +
                            return_links(ctx.svc, "succeeded")));
}

Reply cancel(Ctx& ctx) {
  auto k = load_checkout(ctx);
  if (!k) return internal(k.error());
  if (!*k) return gone();
  // The checkout was read before this write. The guarded update in cancel_checkout leaves
  // unchanged a checkout that was paid in between.
  auto done = ctx.svc.db.write([&](db::Connection& c) { return cancel_checkout(c, **k); });
  if (!done) return internal(done.error());
  return html(200,
              page("Payment cancelled", "<h1>Payment cancelled</h1><p>Nothing was charged.</p>" +
                                            return_links(ctx.svc, "cancelled")));
}

Result<std::optional<std::string>> portal_org(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return conn.error();
  // Only the SHA-256 hex of the token is stored, so the raw path token is hashed before matching.
  // Sessions past expires_at are not matched, so an expired link reads like an unknown one.
  return db::one(
      **conn, "SELECT org_id FROM portal_sessions WHERE token_hash = ?1 AND expires_at > ?2",
      [](const db::Statement& s) { return s.text(0); }, sha256_hex(ctx.param("token")), now_ms());
}

Reply portal_page(Ctx& ctx) {
  auto org = portal_org(ctx);
  if (!org) return internal(org.error());
  if (!*org)
    return html(404, page("Link expired",
                          "<h1>This link has expired</h1><p>Open it again from Korvi.</p>"));
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto sub = current_subscription(**conn, **org);
  if (!sub) return internal(sub.error());
  // Keeps the 50 newest payments. Each row is rendered to escaped HTML while it is read. substr(0,
  // 10) keeps the date part of the ISO time.
  auto pays = db::all(
      **conn,
      "SELECT id, amount, currency, description, created_at FROM payments "
      "WHERE org_id = ?1 ORDER BY created_at DESC LIMIT 50",
      [](const db::Statement& s) {
        return "<tr><td>" + html_escape(iso_time(s.integer(4)).substr(0, 10)) + "</td><td>" +
               html_escape(s.text(3)) + "</td><td>" + html_escape(money(s.integer(1), s.text(2))) +
               "</td><td><a href=\"/pay/invoices/" + html_escape(percent_encode(s.text(0))) +
               "\">Invoice</a></td></tr>";
      },
      **org);
  if (!pays) return internal(pays.error());
  std::string body = "<h1>Billing</h1>";
  // The plan card appears only when the workspace has a subscription. Its form posts back under
  // the same token, which is percent-encoded for the path.
  if (*sub) {
    body += "<div class=\"card\"><dl><dt>Plan</dt><dd>" + html_escape((*sub)->plan_name) +
            "</dd><dt>Status</dt><dd>" + html_escape((*sub)->status) + "</dd><dt>Seats</dt><dd>" +
            std::to_string((*sub)->seats) +
            R"(</dd></dl><form method="post" action="/pay/portal/)" +
            html_escape(percent_encode(ctx.param("token"))) +
            R"(/payment-method"><button type="submit">Update payment method</button></form></div>)";
  }
  body += "<h2>Payments</h2><table>";
  for (const auto& row : *pays) body += row;
  body += "</table>" + return_links(ctx.svc, "returned");
  return html(200, page("Billing", body));
}

// Checks the same portal session as the page. An expired token gets a 404.
Reply update_payment_method(Ctx& ctx) {
  auto org = portal_org(ctx);
  if (!org) return internal(org.error());
  if (!*org) return html(404, page("Link expired", "<h1>This link has expired</h1>"));
  // A new card settles a failed renewal at once.
  auto fixed = ctx.svc.db.write([&](db::Connection& c) {
    // Only ON_HOLD subscriptions change: they return to ACTIVE and their grace_ends_at is cleared.
    // Any other status is left as it is.
    return db::run(c,
                   "UPDATE subscriptions SET status = 'ACTIVE', grace_ends_at = NULL "
                   "WHERE org_id = ?1 AND status = 'ON_HOLD'",
                   **org);
  });
  if (!fixed) return internal(fixed.error());
  // Same nested result as in pay: the outer layer is the transaction, the inner layer is the
  // update.
  if (!*fixed) return internal(fixed->error());
  return html(200, page("Payment method updated",
                        "<h1>Payment method updated</h1>" + return_links(ctx.svc, "succeeded")));
}

Reply invoice(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  // Found by payment id. The inner join means a payment whose organization row is gone reads as
  // not found.
  auto row = db::one(
      **conn,
      "SELECT p.amount, p.currency, p.description, p.created_at, o.name FROM "
      "payments p JOIN organizations o ON o.id = p.org_id WHERE p.id = ?1",
      [](const db::Statement& s) {
        return "<div class=\"card\"><h1>Invoice</h1><dl><dt>Billed to</dt><dd>" +
               html_escape(s.text(4)) + "</dd><dt>For</dt><dd>" + html_escape(s.text(2)) +
               "</dd><dt>Date</dt><dd>" + html_escape(iso_time(s.integer(3)).substr(0, 10)) +
               "</dd><dt>Amount</dt><dd>" + html_escape(money(s.integer(0), s.text(1))) +
               "</dd></dl></div>";
      },
      ctx.param("payment"));
  if (!row) return internal(row.error());
  if (!*row) return html(404, page("Invoice not found", "<h1>Invoice not found</h1>"));
  return html(200, page("Invoice", **row));
}

}  // namespace

std::vector<Route> page_routes() {
  constexpr auto kLocal = Access::kLoopback;
  // Every page route is served with Access::kLoopback.
  return {
      {Method::kGet, "/pay/checkout/{checkout}", kLocal, checkout_page},
      {Method::kPost, "/pay/checkout/{checkout}/pay", kLocal, pay},
      {Method::kPost, "/pay/checkout/{checkout}/cancel", kLocal, cancel},
      {Method::kGet, "/pay/portal/{token}", kLocal, portal_page},
      {Method::kPost, "/pay/portal/{token}/payment-method", kLocal, update_payment_method},
      {Method::kGet, "/pay/invoices/{payment}", kLocal, invoice},
  };
}

}  // namespace korvi::service::billing
