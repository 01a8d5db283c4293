#pragma once
// Frames on a connected stream socket: a 32-bit little-endian length, then that many bytes.
// Reading and writing block until the whole frame has passed (waiting in poll when the
// descriptor is non-blocking); the peer always sends whole frames.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace automation {

struct Frame {
  uint32_t size = 0;
  // The whole payload; of a frame longer than wire::maxFrameSize only its heading, the rest
  // is read and dropped so that the stream stays framed.
  std::string payload;

  bool oversized() const;
};

// How reading or writing a frame waits once the stream would block: false gives up, and the
// stream counts as ended. Without one the wait lasts until the stream is ready.
using AwaitStream = std::function<bool(short events)>;

// False when the peer has gone.
bool writeFrame(int fd, std::string_view payload, const AwaitStream& await = {});
// Frames gathered to go in one write: the payload framed at the end of frames.
void appendFrame(std::string& frames, std::string_view payload);
// A frame built in place at the end of frames, its payload appended between the two: where it
// begins, and then its length written ahead of the payload; the payload's size.
size_t beginFrame(std::string& frames);
size_t endFrame(std::string& frames, size_t begin);
bool writeFrames(int fd, std::string_view frames, const AwaitStream& await = {});
// Writes what the stream takes of bytes at once, without waiting: how many it took, nothing
// when the peer has gone.
std::optional<size_t> writeWithoutWaiting(int fd, std::string_view bytes);

// Reads the frames of one stream through a buffer: one system call takes in as many small
// frames as have arrived (a peer that posts calls sends thousands at once). Large payloads
// go from the stream straight into their frame.
class FrameReader {
 public:
  explicit FrameReader(int fd, AwaitStream await = {}) : fd_(fd), await_(std::move(await)) {}
  // Reads the next frame into frame, into the room its payload has already: a reader of
  // thousands of frames allocates for few of them. False when the stream has ended or failed,
  // also in the middle of a frame.
  bool next(Frame& frame);
  // Whether bytes of the next frame have arrived already: next() needs no wait to begin.
  bool holdsBytes() const { return begin_ < end_; }

 private:
  bool fill();
  bool take(char* out, size_t size);
  bool skip(size_t size);

  int fd_;
  AwaitStream await_;
  // Made once and never cleared: a read takes what has arrived into it as it is.
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;  // where the unread bytes begin
  size_t end_ = 0;    // and end
};

}  // namespace automation
