#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::billing {

/// Plans, billing summary, checkout, seat and plan changes, portal, payments and top-ups.
std::vector<Route> routes();

/// The local pages that stand in for the payment provider's checkout, portal and invoices.
std::vector<Route> page_routes();

}  // namespace korvi::service::billing
