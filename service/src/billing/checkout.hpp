#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/sqlite.hpp"

namespace korvi::service::billing {

/// A payment waiting on the local checkout page.
struct Checkout {
  std::string id, org_id, org_name, kind;
  std::optional<std::string> subscription_id;
  std::string target;  ///< Seats, plan id or pack id, depending on kind.
  std::int64_t amount = 0;
  std::string currency, status;
};

/// Opens a checkout and returns its id, which is also the secret part of its page address.
Result<std::string> open_checkout(db::Connection& c, std::string_view org_id, std::string_view kind,
                                  const std::optional<std::string>& subscription_id,
                                  std::string_view target, std::int64_t amount,
                                  std::string_view currency);

Result<std::optional<Checkout>> find_checkout(db::Connection& c, std::string_view id);

/// The open seat order of a workspace, if any.
Result<std::optional<Checkout>> open_order(db::Connection& c, std::string_view org_id,
                                           std::string_view kind);

/// Records the payment of an open checkout and applies what it bought. Runs inside a write
/// transaction; false when the checkout is not open any more.
Result<bool> pay_checkout(db::Connection& c, const Checkout& checkout);

/// Marks an open checkout cancelled; nothing is charged.
Result<void> cancel_checkout(db::Connection& c, const Checkout& checkout);

/// The local page address of a checkout.
std::string checkout_url(std::string_view base_url, std::string_view id);

}  // namespace korvi::service::billing
