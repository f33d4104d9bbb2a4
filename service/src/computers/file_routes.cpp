// A workspace's computer folder: listing, folders, deleting and moving, and raw transfers.
#include "computers/access.hpp"
#include "computers/computers.hpp"
#include "computers/files.hpp"
#include "computers/routes.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "http/body.hpp"
#include "http/query.hpp"

namespace korvi::service::computers {
namespace {

Reply refused(const FileError& error) {
  return fail(error.status, error.code, error.message);
}

Json entry_json(const FileEntry& entry) {
  return {{"name", entry.name},
          {"path", entry.path},
          {"dir", entry.dir},
          {"size", entry.size},
          {"modified", iso_time(entry.modified_ms)}};
}

// The path a call names; a listing without one shows the folder itself.
std::string path_param(const Ctx& ctx, std::string_view fallback = "") {
  auto it = ctx.req.query.find("path");
  return it == ctx.req.query.end() ? std::string(fallback) : it->second;
}

std::string last_name(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::vector<Route> file_routes(Computers& computers) {
  // Files are the workspace's members' to use whether the computer runs or not: they are only
  // kept on disk, and the computer's folder is made when first used.
  auto with_folder = [&computers](auto body) {
    return [&computers, body](Ctx& ctx) -> Reply {
      Entry entry;
      if (auto refusal =
              refuse_entry(ctx.svc, computers, ctx.user().user_id, ctx.param("org"), entry)) {
        return *refusal;
      }
      return body(ctx, ComputerFolder(computers.of(ctx.param("org"))->files_folder()));
    };
  };

  auto list = with_folder([](Ctx& ctx, const ComputerFolder& folder) {
    auto entries = folder.list(path_param(ctx, "/"));
    if (!entries) return refused(entries.error());
    Json out = Json::array();
    for (const auto& entry : *entries) out.push_back(entry_json(entry));
    return ok({{"entries", std::move(out)}});
  });
  auto make_folder = with_folder([](Ctx& ctx, const ComputerFolder& folder) {
    auto made = folder.make_folder(path_param(ctx));
    if (!made) return refused(made.error());
    return ok(Json::object(), 201);
  });
  auto remove = with_folder([](Ctx& ctx, const ComputerFolder& folder) {
    auto removed = folder.remove(path_param(ctx));
    if (!removed) return refused(removed.error());
    return ok(Json::object());
  });
  auto rename = with_folder([](Ctx& ctx, const ComputerFolder& folder) {
    BodyReader in(ctx.req, true);
    auto to = in.text("to");
    if (in.failed()) return in.problem();
    auto moved = folder.rename(path_param(ctx), to);
    if (!moved) return refused(moved.error());
    return ok(Json::object());
  });
  auto download = with_folder([](Ctx& ctx, const ComputerFolder& folder) {
    const auto path = path_param(ctx);
    auto bytes = folder.read(path);
    if (!bytes) return refused(bytes.error());
    Reply reply{200, std::move(*bytes), "application/octet-stream", {}};
    reply.headers.emplace_back("Content-Disposition",
                               "attachment; filename*=UTF-8''" + percent_encode(last_name(path)));
    // The files come from bots and the web: never sniffed, never run as a page of this origin.
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    reply.headers.emplace_back("Content-Security-Policy", "sandbox; default-src 'none'");
    reply.headers.emplace_back("Cache-Control", "private, no-store");
    return reply;
  });
  auto upload = with_folder([](Ctx& ctx, const ComputerFolder& folder) {
    auto written = folder.write(path_param(ctx), ctx.req.body);
    if (!written) return refused(written.error());
    return ok({{"size", ctx.req.body.size()}});
  });

  return {
      {Method::kGet, "/api/v1/computers/{org}/files", Access::kUser, list},
      {Method::kDelete, "/api/v1/computers/{org}/files", Access::kUser, remove},
      {Method::kPost, "/api/v1/computers/{org}/files/folder", Access::kUser, make_folder},
      {Method::kPost, "/api/v1/computers/{org}/files/rename", Access::kUser, rename},
      {Method::kGet, "/api/v1/computers/{org}/files/raw", Access::kUser, download},
      // An upload's body is the whole file.
      {Method::kPut, "/api/v1/computers/{org}/files/raw", Access::kUser, upload,
       kFileTransferLimit},
  };
}

}  // namespace korvi::service::computers
