// The signed storage addresses: the bytes of an upload arrive here, and downloads leave from here.
// They carry no bearer token, so the signature and its expiry are the whole of the check.
#include "core/services.hpp"
#include "core/text.hpp"
#include "db/database.hpp"
#include "http/query.hpp"
#include "uploads/files.hpp"
#include "uploads/routes.hpp"
#include "uploads/storage.hpp"

namespace korvi::service::uploads {
namespace {

Reply address_refused() {
  return fail(403, "UPLOAD_URL_INVALID", "this address is not valid or has expired");
}

Reply put_content(Ctx& ctx) {
  // The id's shape is checked before the signature, so nothing malformed reaches verify or the
  // database.
  const auto& id = ctx.param("file");
  if (!generated_id(id) || !verify(ctx.svc, Grant::kPut, id, text_param(ctx.req, "expires"),
                                   text_param(ctx.req, "sig"))) {
    return address_refused();
  }
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto f = find_file(**conn, id);
  if (!f) return internal(f.error());
  if (!*f) return fail(404, "FILE_NOT_FOUND", "that file isn't there anymore");
  // Only a pending file takes content; once complete has marked it ready, further PUTs are
  // refused.
  if ((*f)->state != "pending") {
    return fail(409, "FILE_ALREADY_UPLOADED", "this file's content has already arrived");
  }
  const auto size = static_cast<std::int64_t>(ctx.req.body.size());
  // The body must equal the declared size exactly. For a declared 1000 bytes, a 1200-byte body
  // gets 413 and an 800-byte body gets 400.
  if (size > (*f)->size) {
    return fail(413, "UPLOAD_TOO_LARGE", "the content is larger than the upload said");
  }
  if (size != (*f)->size) {
    return fail(400, "FILE_SIZE_MISMATCH", "the content is smaller than the upload said");
  }
  // While the file stays pending, a repeated PUT overwrites the earlier content. The state itself
  // changes only in complete.
  if (auto written = write_content(ctx.svc, id, ctx.req.body); !written) {
    return internal(written.error());
  }
  return ok(Json::object());
}

Reply get_content(Ctx& ctx) {
  const auto& id = ctx.param("file");
  const auto disposition = text_param(ctx.req, "disposition");
  // The grant is derived before validation, but any disposition other than the two accepted values
  // is refused in the next check.
  const auto grant = disposition == "inline" ? Grant::kInline : Grant::kAttachment;
  if (!generated_id(id) || (disposition != "inline" && disposition != "attachment") ||
      !verify(ctx.svc, grant, id, text_param(ctx.req, "expires"), text_param(ctx.req, "sig"))) {
    return address_refused();
  }
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto f = find_file(**conn, id);
  if (!f) return internal(f.error());
  // Pending files are refused, even with a valid signature.
  if (!*f || (*f)->state != "ready") {
    return fail(404, "FILE_NOT_FOUND", "that file isn't there anymore");
  }
  auto bytes = read_content(ctx.svc, id);
  // A ready row whose content is missing on disk also reads as not found.
  if (!bytes) return fail(404, "FILE_NOT_FOUND", "that file isn't there anymore");
  Reply reply{200,
              std::move(*bytes),
              (*f)->mime.empty() ? std::string("application/octet-stream") : (*f)->mime,
              {}};
  // The name is sent percent-encoded as UTF-8 in the filename* form, so any characters
  // check_new_file accepted survive in the header.
  reply.headers.emplace_back("Content-Disposition",
                             disposition + "; filename*=UTF-8''" + percent_encode((*f)->name));
  // Files come from people and bots: never sniffed, never run as a page of this origin.
  reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
  // The sandbox directive makes browsers treat the response as a unique origin with scripts
  // disabled, even if it is opened directly.
  reply.headers.emplace_back("Content-Security-Policy", "sandbox; default-src 'none'");
  reply.headers.emplace_back("Cache-Control", "private, no-store");
  return reply;
}

}  // namespace

// Both routes are public: the signature checked inside each handler is their only gate.
std::vector<Route> storage_routes() {
  return {
      // An upload's body is the whole file.
      {Method::kPut, "/storage/uploads/{file}", Access::kPublic, put_content,
       static_cast<std::uint64_t>(kMaxFileSize)},
      {Method::kGet, "/storage/files/{file}", Access::kPublic, get_content},
  };
}

}  // namespace korvi::service::uploads
