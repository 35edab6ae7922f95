#include "stream.hpp"

#include "tulondo/utf.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace tulondo::cli {

TextReader::TextReader(std::FILE *in, std::string name, DivideRule rule, StreamLimits limits,
                       std::FILE *warnings, std::string_view command)
    : in_(in), name_(std::move(name)), rule_(rule), limits_(limits), warnings_(warnings),
      warning_prefix_("tulondo-cli: ") {
  if (!command.empty())
    warning_prefix_.append(command).append(": ");
  if (limits_.read_bytes == 0)
    limits_.read_bytes = 1;
  if (limits_.max_piece_units < 2)
    limits_.max_piece_units = 2; // room for a surrogate pair
}

bool TextReader::next() {
  if (piece_) {
    units_.erase_front(piece_);
    piece_offset_ += piece_;
    piece_ = 0;
    // The search that ended the piece looked at every place after it.
    searched_ = units_.empty() ? 0 : units_.size() - 1;
  }
  while (!failure_) {
    if (at_end_) {
      piece_ = units_.size();
      return piece_ > 0;
    }
    // The last place to divide among those not searched yet. The place after the last unit is
    // not one: what follows it is not known until more text arrives.
    for (std::size_t at = units_.size() ? units_.size() - 1 : 0; at > searched_; --at) {
      if (rule_(units_[at - 1], units_[at])) {
        piece_ = at;
        return true;
      }
    }
    searched_ = units_.empty() ? 0 : units_.size() - 1;
    if (units_.size() >= limits_.max_piece_units) {
      // A run with nowhere to divide it: cut it at the limit, between two code points.
      std::size_t at = limits_.max_piece_units;
      if (units_[at - 1] >= 0xD800 && units_[at - 1] <= 0xDBFF)
        --at;
      piece_ = at;
      if (warnings_)
        std::fprintf(warnings_,
                     "%swarning: %s: no place to divide the text in the %zu code units "
                     "before offset %llu (UTF-16 code units); it was divided there, so the glyphs "
                     "on either side may differ from those of the text whole\n",
                     warning_prefix_.c_str(), name_.c_str(), at,
                     static_cast<unsigned long long>(piece_offset_ + at));
      return true;
    }
    fill();
  }
  return false;
}

bool TextReader::fill() {
  // bytes_ may begin with a sequence the block before left unfinished. The block is read to
  // its end (or the input's), so that an input of one block is checked whole before any of it
  // is written.
  char *block = bytes_.room(limits_.read_bytes);
  std::size_t got = 0;
  while (got < limits_.read_bytes) {
    ssize_t n = ::read(fileno(in_), block + got, limits_.read_bytes - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      failure_ = "cannot read " + name_ + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) {
      at_end_ = true;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  bytes_.commit(block + got);
  // At the end a sequence left unfinished is an error, which decoding reports.
  const std::size_t whole = bytes_.size() - (at_end_ ? 0 : utf8_unfinished_tail(bytes_.view()));
  const std::size_t start = units_.size();
  Utf8Decoding d = decode_utf8(bytes_.view().substr(0, whole), units_.room(whole));
  units_.commit(units_.data() + start + d.units);
  if (d.error) {
    failure_ = name_ + ": invalid UTF-8 at byte offset " +
               std::to_string(bytes_before_ + d.error->offset) + " (" + d.error->reason + ")";
    return false;
  }
  bytes_before_ += whole;
  bytes_.erase_front(whole);
  // A byte-order mark says how the file is encoded; it is not part of the text.
  if (at_start_ && !units_.empty()) {
    if (units_[0] == 0xFEFF)
      units_.erase_front(1);
    at_start_ = false;
  }
  return true;
}

Output::~Output() {
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
  }
}

void Output::write_now(const Buffer<char> &block) {
  if (error_.load(std::memory_order_relaxed))
    return;
  if (!flushed_stream_) {
    // Whatever went through the stream before must come first.
    flushed_stream_ = true;
    errno = 0;
    if (std::fflush(out_) != 0) {
      error_ = errno ? errno : EIO;
      return;
    }
  }
  const int fd = fileno(out_);
  const char *p = block.data();
  std::size_t left = block.size();
  while (left) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      return;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void Output::writer_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return queued_ > 0 || stopping_; });
    if (!queued_)
      return;
    // The filling side never touches the oldest slot while it is queued.
    lock.unlock();
    write_now(slots_[first_]);
    lock.lock();
    first_ = (first_ + 1) % kQueued;
    --queued_;
    changed_.notify_all();
  }
}

void Output::wait_for_writer() {
  if (!writer_.joinable())
    return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queued_ == 0; });
}

void Output::flush() {
  if (buffer_.empty() || failed()) {
    buffer_.clear();
    return;
  }
  if (!writer_.joinable() && !writer_refused_) {
    try {
      writer_ = std::thread([this] { writer_loop(); });
    } catch (const std::system_error &) {
      // The system has no thread to give: every block is written here, as it comes.
      writer_refused_ = true;
    }
  }
  if (!writer_.joinable()) {
    write_now(buffer_);
    buffer_.clear();
    return;
  }
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queued_ < kQueued; });
    slots_[(first_ + queued_) % kQueued].swap(buffer_);
    ++queued_;
  }
  buffer_.clear();
  changed_.notify_all();
}

bool Output::finish(std::string &failure) {
  // The last block is written here: a short output never starts the writer.
  wait_for_writer();
  if (!buffer_.empty())
    write_now(buffer_);
  buffer_.clear();
  errno = 0;
  int error = error_;
  if (!error && (std::fflush(out_) != 0 || std::ferror(out_)))
    error = errno ? errno : EIO;
  error_ = error;
  if (error)
    failure = std::string("cannot write the output: ") + std::strerror(error);
  return !error;
}

} // namespace tulondo::cli
