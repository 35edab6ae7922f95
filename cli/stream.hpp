// Text in and out in pieces, so that memory stays bounded whatever the size of the input.
//
// The input is UTF-8, decoded strictly; a leading byte-order mark is not part of the text. It is
// read a block at a time and handed out in pieces cut only where the command's rule allows (for
// the tokeniser: at white space and wherever no spelling, coda, accent or apostrophe looks
// across), so that handling the pieces one after the other gives the output of the whole input.
// A run longer than `max_piece_units` with no such place is cut at its end anyway, at a code point
// boundary, with a warning: only there can the output differ from that of the input whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace tulondo::cli {

// A growable array that is written through a pointer and never cleared to zeros first, unlike
// a resized std::string: the converters fill every byte they make room for.
template <typename T> class Buffer {
public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T *data() { return data_.get(); }
  const T *data() const { return data_.get(); }
  T operator[](std::size_t i) const { return data_[i]; }
  std::basic_string_view<T> view() const { return {data_.get(), size_}; }
  // Room for `n` more elements after the end; the pointer holds until the next call.
  T *room(std::size_t n) {
    if (capacity_ - size_ < n) {
      std::size_t capacity = std::max(size_ + n, 2 * capacity_);
      std::unique_ptr<T[]> bigger(new T[capacity]);
      if (size_)
        std::memcpy(bigger.get(), data_.get(), size_ * sizeof(T));
      data_ = std::move(bigger);
      capacity_ = capacity;
    }
    return data_.get() + size_;
  }
  // Ends the array at `end`, a pointer into the last room().
  void commit(T *end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  void append(std::basic_string_view<T> s) {
    T *p = room(s.size());
    if (!s.empty())
      std::memcpy(p, s.data(), s.size() * sizeof(T));
    size_ += s.size();
  }
  void erase_front(std::size_t n) {
    std::memmove(data_.get(), data_.get() + n, (size_ - n) * sizeof(T));
    size_ -= n;
  }
  void clear() { size_ = 0; }
  void swap(Buffer &other) {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

private:
  std::unique_ptr<T[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

struct StreamLimits {
  std::size_t read_bytes = 1 << 18;      // asked of the input at a time
  std::size_t max_piece_units = 1 << 20; // the longest piece, in UTF-16 code units
};

// May the text be divided between these two units?
using DivideRule = bool (*)(char16_t before, char16_t after);

class TextReader {
public:
  // Warnings go to `warnings` (none when null), begun with the command's name when there is one.
  TextReader(std::FILE *in, std::string name, DivideRule rule, StreamLimits limits,
             std::FILE *warnings, std::string_view command = {});
  TextReader(const TextReader &) = delete;
  TextReader &operator=(const TextReader &) = delete;

  // Moves on to the next piece; false at the end of the input or on a failure (see failure()).
  bool next();
  std::u16string_view piece() const { return units_.view().substr(0, piece_); }
  // Where the text may be divided, as the reader cuts it.
  DivideRule rule() const { return rule_; }
  // UTF-16 code units of the text before the piece.
  std::uint64_t piece_offset() const { return piece_offset_; }
  // Why reading stopped early: the input could not be read, or was not UTF-8 (with the byte
  // offset of the first bad sequence).
  const std::optional<std::string> &failure() const { return failure_; }

private:
  bool fill(); // reads and decodes one block; false on a failure

  std::FILE *in_;
  std::string name_;
  DivideRule rule_;
  StreamLimits limits_;
  std::FILE *warnings_;
  std::string warning_prefix_;     // "tulondo-cli: " and the command's name with ": ", if any
  Buffer<char> bytes_;             // an unfinished sequence from the block before, if any
  std::uint64_t bytes_before_ = 0; // input bytes before bytes_
  Buffer<char16_t> units_;         // decoded text not handed out yet; the piece begins it
  std::size_t piece_ = 0;
  std::uint64_t piece_offset_ = 0;
  std::size_t searched_ = 0; // units_ before this point hold no place to divide
  bool at_start_ = true;
  bool at_end_ = false;
  std::optional<std::string> failure_;
};

// Buffered output that remembers the first failed write. Full blocks are written by a thread
// of their own while the next ones are filled, so that the copy into the system's files overlaps
// the work that makes the output; a few blocks may wait for it, so that a writer that is slow to
// be scheduled holds nothing up. Bytes go to the stream's descriptor with one write call each,
// past the stream's own buffer.
class Output {
public:
  explicit Output(std::FILE *out) : out_(out) {}
  Output(const Output &) = delete;
  Output &operator=(const Output &) = delete;
  ~Output();
  Buffer<char> &buffer() { return buffer_; }
  void append(std::string_view s) { buffer_.append(s); }
  // Hands the buffer to the writer once it holds a good block.
  void flush_if_full() {
    if (buffer_.size() >= kBlock)
      flush();
  }
  void flush();
  // Writes everything; answers whether every write succeeded, else sets the failure text.
  bool finish(std::string &failure);
  // A failed write is seen a few blocks late: those after it are made for nothing.
  bool failed() const { return error_.load(std::memory_order_relaxed) != 0; }

private:
  static constexpr std::size_t kBlock = 1 << 17;
  static constexpr std::size_t kQueued = 4; // blocks handed over and not written yet, at most
  void write_now(const Buffer<char> &block); // on the calling thread; sets error_ on a failure
  void wait_for_writer();
  void writer_loop();

  std::FILE *out_;
  Buffer<char> buffer_; // being filled
  // slots_[first_] to the next `queued_` slots (round) are with the writer, oldest first.
  std::array<Buffer<char>, kQueued> slots_;
  std::size_t first_ = 0, queued_ = 0;
  std::atomic<int> error_{0};
  bool flushed_stream_ = false;
  bool writer_refused_ = false; // no thread could be started for the writer
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
};

} // namespace tulondo::cli
