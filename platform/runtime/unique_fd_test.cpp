/*
 * Checks, by asking the kernel about the raw number, that UniqueFd closes its descriptor at scope
 * end and on reset but not after a move or a release, and that ScopeExit runs its action during
 * unwinding.
 */
#include "platform/runtime/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "platform/runtime/scope_exit.h"

namespace vb {
namespace {

bool isOpenDescriptor(int fd) { return fcntl(fd, F_GETFD) != -1; }

int newDescriptor() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFd, ClosesWhatItOwnsOnceWhicheverWayItEnds) {
  int fd = newDescriptor();
  { const UniqueFd owner(fd); }
  EXPECT_FALSE(isOpenDescriptor(fd));

  fd = newDescriptor();
  UniqueFd moved;
  {
    UniqueFd first(fd);
    moved = std::move(first);
  }
  EXPECT_TRUE(isOpenDescriptor(fd)) << "the moved-from owner closed what it handed on";
  // Opened while fd is still open, so it gets a different number, and the check on fd after the
  // reset cannot mistake one for the other.
  const int other = newDescriptor();
  moved.reset(other);
  EXPECT_FALSE(isOpenDescriptor(fd));
  EXPECT_EQ(moved.get(), other);

  const int released = moved.release();
  EXPECT_FALSE(moved.isOpen());
  EXPECT_TRUE(isOpenDescriptor(released));
  ::close(released);
}

TEST(ScopeExit, UndoesWhenTheScopeIsLeftByAnException) {
  int count = 1;
  try {
    const ScopeExit undo([&] { --count; });
    throw 1;
  } catch (int) {}
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace vb
