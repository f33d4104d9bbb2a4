#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cookie_store_impl.hpp"
#include "korvi/common/errno_error.hpp"
#include "korvi/common/file_descriptor.hpp"

namespace korvi::http {
namespace {

void lock_shared(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<CookieStore::Impl*>(user)->locks.at(data).lock();
}

void unlock_shared(CURL*, curl_lock_data data, void* user) {
  static_cast<CookieStore::Impl*>(user)->locks.at(data).unlock();
}

// Cookies are credentials: the file must be readable by its owner only, also when it
// already existed with a wider mode. curl keeps the mode when it replaces the file.
Result<void> create_private_file(const std::string& path) {
  const FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  if (!fd) return errno_error("Can't open the cookie file " + path);
  if (::fchmod(fd.get(), 0600) != 0) return errno_error("Can't protect the cookie file " + path);
  return {};
}

}  // namespace

void CookieStore::Impl::attach(CURL* easy) const {
  curl_easy_setopt(easy, CURLOPT_SHARE, share.get());
  // An empty name switches the cookie engine on without reading a file: the jar already
  // holds the file's cookies and re-reading it could bring back stale values.
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

void CookieStore::Impl::flush() {
  std::lock_guard lock(flush_mutex);
  curl_easy_setopt(jar.get(), CURLOPT_COOKIELIST, "FLUSH");
}

CookieStore::CookieStore(Key, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CookieStore::~CookieStore() {
  impl_->flush();
}

void CookieStore::flush() {
  impl_->flush();
}

Result<std::shared_ptr<CookieStore>> CookieStore::open(const std::string& path) {
  detail::ensure_curl_global();
  if (auto created = create_private_file(path); !created) return created.error();
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->share.reset(curl_share_init());
  impl->jar.reset(curl_easy_init());
  if (!impl->share || !impl->jar) return fail("Can't set up the cookie store");
  CURLSH* share = impl->share.get();
  curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock_shared);
  curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock_shared);
  curl_share_setopt(share, CURLSHOPT_USERDATA, impl.get());
  if (curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK) {
    return fail("Can't set up the cookie store");
  }
  CURL* jar = impl->jar.get();
  curl_easy_setopt(jar, CURLOPT_SHARE, share);
  curl_easy_setopt(jar, CURLOPT_COOKIEFILE, path.c_str());
  curl_easy_setopt(jar, CURLOPT_COOKIEJAR, path.c_str());
  curl_easy_setopt(jar, CURLOPT_COOKIELIST, "RELOAD");
  return std::make_shared<CookieStore>(Key{}, std::move(impl));
}

}  // namespace korvi::http
