#pragma once

#include <string>

#include "support/client.hpp"

namespace korvi::service::testing {

/// A signed-up person and their current tokens.
struct Account {
  std::string email;
  std::string password;
  std::string access_token;
  std::string refresh_token;
  std::string user_id;
};

/// The newest code mailed to `email`, read from /dev/outbox ("" when there is none).
std::string latest_code(Client& client, const std::string& email);

/// Registers, confirms the mailed code and returns the signed-in account.
Account sign_up(Client& client, const std::string& email, const std::string& name = "Test Person",
                const std::string& password = "correct horse 1");

/// Creates a workspace and returns its id.
std::string create_workspace(Client& client, const Account& owner, const std::string& name,
                             const std::string& type = "TEAM");

/// Buys `plan` for `seats` through the local checkout page; returns the checkout address.
std::string pay_for_plan(Client& client, const Account& owner, const std::string& org,
                         const std::string& plan, int seats);

/// Adds a bot to a workspace and returns its id.
std::string create_bot(Client& client, const Account& who, const std::string& org,
                       const std::string& name, const std::string& title = "",
                       const std::string& instruction = "");

/// Path of a workspace endpoint: /api/v1/organizations/{org}{rest}.
std::string org_path(const std::string& org, const std::string& rest = "");

/// The path and query of an absolute local URL.
std::string path_of(const std::string& url);

}  // namespace korvi::service::testing
