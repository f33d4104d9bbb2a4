#pragma once

#include <string_view>

#include "core/config.hpp"
#include "db/sqlite.hpp"

namespace korvi::service::auth {

/// What an emailed code is for.
enum class CodePurpose { kVerify, kReset };

/// Outcome of checking a code.
enum class CodeCheck { kMatch, kWrong, kExpired, kMissing };

/// Makes a new code for `email` (replacing any earlier one) and queues the email carrying it.
/// Fails only when storing fails.
Result<void> send_code(db::Connection& c, const Config& config, std::string_view email,
                       CodePurpose purpose);

/// Checks `code`; a wrong code counts an attempt and too many attempts spend the code. A match
/// consumes it.
Result<CodeCheck> check_code(db::Connection& c, std::string_view email, CodePurpose purpose,
                             std::string_view code);

/// Whether a code for `email` is still valid.
Result<bool> code_alive(db::Connection& c, std::string_view email, CodePurpose purpose);

/// Upper-cases a typed code and drops everything that is not A-Z or 0-9.
std::string normalise_code(std::string_view code);

}  // namespace korvi::service::auth
