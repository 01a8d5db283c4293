#include "platform/automation/internal/frames.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "platform/automation/internal/readiness.h"
#include "platform/automation/internal/wire.h"

namespace automation {

namespace {

// The four bytes ahead of a payload: its length, little-endian.
std::array<char, 4> lengthOf(std::string_view payload) {
  const auto size = static_cast<uint32_t>(payload.size());
  return {static_cast<char>(size), static_cast<char>(size >> 8), static_cast<char>(size >> 16),
          static_cast<char>(size >> 24)};
}

bool awaitReady(int fd, short events, const AwaitStream& await) {
  if (await) return await(events);
  waitUntilReady(fd, events);
  return true;
}

// Sends first and then second, as one stream of bytes.
bool sendAll(int fd, const AwaitStream& await, std::string_view first, std::string_view second = {}) {
  while (!first.empty() || !second.empty()) {
    iovec parts[] = {{const_cast<char*>(first.data()), first.size()},
                     {const_cast<char*>(second.data()), second.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    const ssize_t n = sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);  // a full socket asks the wait
    if (n > 0) {
      const size_t fromFirst = std::min(first.size(), static_cast<size_t>(n));
      first.remove_prefix(fromFirst);
      second.remove_prefix(static_cast<size_t>(n) - fromFirst);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!awaitReady(fd, POLLOUT, await)) return false;
    } else if (n == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Fills data[0..size) from the stream, or returns false at its end.
bool receiveAll(int fd, char* data, size_t size, const AwaitStream& await) {
  while (size > 0) {
    const ssize_t n = recv(fd, data, size, MSG_DONTWAIT);  // a peer stopped mid-message asks the wait
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!awaitReady(fd, POLLIN, await)) return false;
    } else if (n == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

// The sink lives on the heap: this runs at every depth of nested calls.
bool skip(int fd, size_t size, const AwaitStream& await) {
  if (size == 0) return true;
  std::string sink(std::min<size_t>(size, size_t{64} * 1024), '\0');
  while (size > 0) {
    const size_t n = std::min(size, sink.size());
    if (!receiveAll(fd, sink.data(), n, await)) return false;
    size -= n;
  }
  return true;
}

// What one read takes in; a payload longer than this is read straight into its frame.
constexpr size_t kReadAtOnce = size_t{64} * 1024;

uint32_t sizeOf(const unsigned char* header) {
  uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= uint32_t{header[i]} << (8 * i);
  return size;
}

}  // namespace

bool Frame::oversized() const { return size > wire::maxFrameSize; }

void appendFrame(std::string& frames, std::string_view payload) {
  const auto length = lengthOf(payload);
  frames.append(length.data(), length.size()).append(payload);
}

size_t beginFrame(std::string& frames) {
  const size_t begin = frames.size();
  frames.append(4, '\0');
  return begin;
}

size_t endFrame(std::string& frames, size_t begin) {
  const std::string_view payload = std::string_view(frames).substr(begin + 4);
  const auto length = lengthOf(payload);
  std::copy(length.begin(), length.end(), frames.begin() + static_cast<std::ptrdiff_t>(begin));
  return payload.size();
}

bool writeFrames(int fd, std::string_view frames, const AwaitStream& await) { return sendAll(fd, await, frames); }

std::optional<size_t> writeWithoutWaiting(int fd, std::string_view bytes) {
  for (;;) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno != EINTR) return std::nullopt;
  }
}

bool writeFrame(int fd, std::string_view payload, const AwaitStream& await) {
  // The length goes ahead of the payload in the same write; the payload is not copied.
  const auto length = lengthOf(payload);
  return sendAll(fd, await, {length.data(), length.size()}, payload);
}

bool FrameReader::next(Frame& frame) {
  unsigned char header[4];
  if (!take(reinterpret_cast<char*>(header), sizeof header)) return false;
  frame.size = sizeOf(header);
  const size_t kept = frame.oversized() ? wire::headingSize : frame.size;
  frame.payload.resize(kept);
  return take(frame.payload.data(), kept) && skip(frame.size - kept);
}

// Reads what has arrived, at least one byte. Only take fills, and only once it has taken every
// byte held, so the read starts at the front.
bool FrameReader::fill() {
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kReadAtOnce);
  begin_ = end_ = 0;
  // The read below blocks only when nothing came during the look. What a caller has waited
  // for already is there: looking again would count as a look that found it at once.
  if (!readyNow(fd_, POLLIN)) readySoon(fd_, POLLIN);
  for (;;) {
    const ssize_t n = read(fd_, buffer_.get(), kReadAtOnce);
    if (n > 0) {
      end_ = static_cast<size_t>(n);
      return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!awaitReady(fd_, POLLIN, await_)) return false;
    } else if (n == 0 || errno != EINTR) {
      return false;
    }
  }
}

bool FrameReader::take(char* out, size_t size) {
  for (;;) {
    const size_t n = std::min(size, end_ - begin_);
    std::copy_n(buffer_.get() + begin_, n, out);
    begin_ += n;
    out += n;
    size -= n;
    if (size == 0) return true;
    if (size >= kReadAtOnce) return receiveAll(fd_, out, size, await_);
    if (!fill()) return false;
  }
}

bool FrameReader::skip(size_t size) {
  const size_t n = std::min(size, end_ - begin_);
  begin_ += n;
  return automation::skip(fd_, size - n, await_);
}

}  // namespace automation
