#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service {
struct Services;
}

namespace korvi::service::uploads {

/// Most files one message carries.
inline constexpr std::size_t kMaxFilesPerMessage = 10;

/// A chat file: one person's chat with one bot owns it.
struct FileRecord {
  std::string id, org_id, agent_id, user_id, source, name, mime;
  std::int64_t size = 0;
  std::string state;  ///< pending until the content arrived, then ready.
  std::int64_t created_at = 0;
};

/// The file `id`, whoever owns it.
Result<std::optional<FileRecord>> find_file(db::Connection& c, std::string_view id);

/// Stores a new record. Runs inside a write.
Result<void> insert_file(db::Connection& c, const FileRecord& f);

/// The ready files of a person's chat with a bot, oldest first.
Result<std::vector<FileRecord>> files_of_chat(db::Connection& c, std::string_view user_id,
                                              std::string_view agent_id);

/// The file record as the list shows it.
Json file_json(const FileRecord& f);

/// The attached file a message carries: id, name, mime and size.
Json attached_json(const FileRecord& f);

/// The attached files named by `ids` for a message of `user_id` to `agent_id`, in that order;
/// `code` and `message` say why when one is not a ready file of that chat or there are too many.
struct AttachRefusal {
  std::string code, message;
};
Result<std::vector<Json>> attachments_for(db::Connection& c, std::string_view user_id,
                                          std::string_view agent_id,
                                          const std::vector<std::string>& ids,
                                          std::optional<AttachRefusal>& refused);

/// Stores a file a bot made for a person's chat and returns its attached-file record.
Result<Json> store_bot_file(const Services& svc, std::string_view user_id,
                            std::string_view agent_id, std::string_view name, std::string_view mime,
                            std::string_view bytes);

}  // namespace korvi::service::uploads
