#include "korvi/common/file_descriptor.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "korvi/common/errno_error.hpp"

namespace korvi {
namespace {

bool is_open(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

int open_null() {
  return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(FileDescriptor, ClosesExactlyOnceWhateverPathItTakes) {
  int raw = -1;
  {
    const FileDescriptor fd(open_null());
    raw = fd.get();
    ASSERT_TRUE(fd.valid());
  }
  EXPECT_FALSE(is_open(raw));

  // Moving hands the descriptor over; the moved-from side no longer closes it.
  std::optional<FileDescriptor> second;
  {
    FileDescriptor first(open_null());
    raw = first.get();
    second.emplace(std::move(first));
  }
  EXPECT_EQ(second->get(), raw);
  EXPECT_TRUE(is_open(raw));

  // Assigning over a held descriptor closes the old one.
  FileDescriptor third(open_null());
  const int replaced = third.get();
  third = std::move(*second);
  EXPECT_FALSE(is_open(replaced));
  EXPECT_EQ(third.get(), raw);

  // Released descriptors are the caller's to close.
  const int released = third.release();
  EXPECT_FALSE(third.valid());
  EXPECT_TRUE(is_open(released));
  EXPECT_EQ(::close(released), 0);
}

TEST(FileDescriptor, CloseNowReportsTheResultAndLeavesNothingToCloseLater) {
  FileDescriptor fd(open_null());
  const int raw = fd.get();
  EXPECT_EQ(fd.close_now(), 0);
  EXPECT_FALSE(fd.valid());
  EXPECT_FALSE(is_open(raw));

  const FileDescriptor failed(::open("/nonexistent/korvi", O_RDONLY | O_CLOEXEC));
  EXPECT_FALSE(failed);
}

TEST(ErrnoError, NamesWhatFailedAndTheSystemsReason) {
  errno = ENOENT;
  EXPECT_EQ(errno_error("Can't read /x").message, "Can't read /x: No such file or directory");
  // A number saved before later calls changed errno wins over errno.
  errno = 0;
  EXPECT_EQ(errno_error("Can't protect f", EACCES).message, "Can't protect f: Permission denied");
}

}  // namespace
}  // namespace korvi
