#include "piece_workers.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tulondo::cli {

namespace {

struct Job {
  Buffer<char16_t> piece;
  std::uint64_t offset = 0;
  Buffer<char> out;
  bool converted = false;
};

class Pipeline {
public:
  Pipeline(Output &output, ConvertPiece convert, unsigned workers)
      : output_(output), convert_(convert), jobs_(2 * std::size_t{std::max(workers, 1u)}),
        workers_(std::max(workers, 1u)) {}

  ~Pipeline() {
    {
      std::lock_guard lock(mutex_);
      reading_ = false;
    }
    changed_.notify_all();
    for (std::thread &t : threads_)
      t.join();
  }

  void submit(std::u16string_view piece, std::uint64_t offset) {
    if (submitted_ - written_ == jobs_.size())
      write_oldest();
    // A free job is seen by no worker until it is counted as submitted.
    Job &job = jobs_[submitted_ % jobs_.size()];
    job.piece.clear();
    job.piece.append(piece);
    job.offset = offset;
    job.out.clear();
    job.converted = false;
    {
      std::lock_guard lock(mutex_);
      ++submitted_;
    }
    changed_.notify_all();
    // A single piece (a short input) is converted here, without a thread: workers start once a
    // second piece waits.
    if (!refused_ && submitted_ > 1 && threads_.size() < workers_ &&
        submitted_ - taken() > threads_.size()) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error &) {
        // The system has no more threads to give: those started, or else this one, convert.
        refused_ = true;
      }
    }
    while (written_ < submitted_ && converted(written_))
      write_oldest();
  }

  // Writes every piece submitted.
  void drain() {
    while (written_ < submitted_)
      write_oldest();
  }

private:
  std::size_t taken() {
    std::lock_guard lock(mutex_);
    return taken_;
  }

  bool converted(std::size_t seq) {
    std::lock_guard lock(mutex_);
    return jobs_[seq % jobs_.size()].converted;
  }

  void write_oldest() {
    Job &job = jobs_[written_ % jobs_.size()];
    if (threads_.empty())
      convert_here();
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return job.converted; });
    }
    // A piece's output goes to the output whole when nothing waits there (its empty buffer
    // comes back), and after what waits otherwise; it is handed on once it holds a block.
    if (output_.buffer().empty())
      output_.buffer().swap(job.out);
    else
      output_.buffer().append(job.out.view());
    output_.flush_if_full();
    ++written_;
  }

  // With no worker, the oldest piece not taken is converted on this thread.
  void convert_here() {
    std::unique_lock lock(mutex_);
    if (taken_ < submitted_)
      convert_next(lock, scratch_);
  }

  void work() {
    PieceScratch scratch;
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return taken_ < submitted_ || !reading_; });
      if (taken_ == submitted_)
        return;
      convert_next(lock, scratch);
      changed_.notify_all();
    }
  }

  // Takes the oldest piece not taken and converts it, with the lock let go meanwhile.
  void convert_next(std::unique_lock<std::mutex> &lock, PieceScratch &scratch) {
    Job &job = jobs_[taken_++ % jobs_.size()];
    lock.unlock();
    convert_(job.piece.view(), job.offset, job.out, scratch);
    lock.lock();
    job.converted = true;
  }

  Output &output_;
  ConvertPiece convert_;
  std::vector<Job> jobs_; // job k % size holds piece k
  unsigned workers_;
  bool refused_ = false; // no more threads could be started
  PieceScratch scratch_; // for pieces converted on the calling thread
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Pieces handed in, taken by a worker and written; the first two are shared with the workers.
  std::size_t submitted_ = 0, taken_ = 0, written_ = 0;
  bool reading_ = true;
};

// The end of the part of `text` that begins at `from`: the place the rule allows nearest before
// from + `units`, else the nearest after it, else the end.
std::size_t part_end(std::u16string_view text, std::size_t from, std::size_t units,
                     DivideRule rule) {
  if (text.size() - from <= units)
    return text.size();
  for (std::size_t at = from + units; at > from; --at)
    if (rule(text[at - 1], text[at]))
      return at;
  for (std::size_t at = from + units + 1; at < text.size(); ++at)
    if (rule(text[at - 1], text[at]))
      return at;
  return text.size();
}

} // namespace

std::size_t convert_pieces(TextReader &reader, Output &output, ConvertPiece convert,
                           unsigned workers, std::size_t part_units) {
  Pipeline pipeline(output, convert, workers);
  std::size_t parts = 0;
  while (!output.failed() && reader.next()) {
    const std::u16string_view piece = reader.piece();
    if (!part_units) {
      pipeline.submit(piece, reader.piece_offset());
      ++parts;
      continue;
    }
    for (std::size_t from = 0; from < piece.size() && !output.failed(); ++parts) {
      const std::size_t end = part_end(piece, from, part_units, reader.rule());
      pipeline.submit(piece.substr(from, end - from), reader.piece_offset() + from);
      from = end;
    }
  }
  pipeline.drain();
  return parts;
}

unsigned piece_workers() {
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp(processors > 1 ? processors - 1 : 1u, 1u, 3u);
}

} // namespace tulondo::cli
