#pragma once

#include <string>

#include "support/client.hpp"
#include "support/service_process.hpp"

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

/// Creates a workspace and pays for it (Solo, or Team with `seats`), so its bots and chats open.
std::string paid_workspace(Client& client, const Account& owner, const std::string& name,
                           const std::string& type = "TEAM", int seats = 3);

/// Adds a bot to a workspace and returns its id.
std::string create_bot(Client& client, const Account& who, const std::string& org,
                       const std::string& name, const std::string& title = "",
                       const std::string& instruction = "");

/// Runs `sql` with `arg` as ?1 on the service's own file behind its back, for states the API can
/// no longer make (data of an older version, time that has passed).
void edit_database(const ServiceProcess& service, const std::string& sql, const std::string& arg);

/// Path of a workspace endpoint: /api/v1/organizations/{org}{rest}.
std::string org_path(const std::string& org, const std::string& rest = "");

/// The path and query of an absolute local URL.
std::string path_of(const std::string& url);

}  // namespace korvi::service::testing
