#pragma once

#include "core/payment_standing.hpp"

namespace korvi::service::billing {

/// Billing's answers about a workspace's payment, for the areas that cannot include billing.
PaymentStanding payment_standing();

}  // namespace korvi::service::billing
