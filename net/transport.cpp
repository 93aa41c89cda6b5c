#include "net/transport.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <system_error>

#include "model/huge_pages.h"
#include "net/inet_socket.h"

namespace tolvane::net {

namespace {

// Past this size the answer stops growing by the string's own steps: it moves once into room for
// all that the size limit allows, advised for huge pages.
constexpr size_t kLargeAnswer = 1 << 20;

// Makes room for `count` more bytes, never reserving beyond what the size limit allows.
void MakeRoom(std::string& answer, size_t count, int64_t allowed) {
  if (answer.size() + count <= answer.capacity() || answer.capacity() < kLargeAnswer) return;
  const size_t most = answer.size() + static_cast<size_t>(allowed);
  // Address space only: the system backs a page when a byte first lands on it, so the answer
  // never moves again and is never copied, and memory grows with the bytes received.
  try {
    model::ReserveLarge(answer, most);
    return;
  } catch (const std::bad_alloc&) {
    // No address space for it all (a limit, or strict overcommit): grow in steps instead.
  }
  model::ReserveLarge(answer,
                      std::max(answer.size() + count, std::min(answer.capacity() * 8, most)));
}

// The low-speed limit, counted in windows of LowSpeedTime one after the other from the first read.
class TLowSpeedLimit {
 public:
  using TClock = std::chrono::steady_clock;

  explicit TLowSpeedLimit(const TRequestOptions& options)
      : bytes_(options.LowSpeedBytes),
        time_(options.LowSpeedTime),
        on_(options.LowSpeedBytes > 0 && options.LowSpeedTime.count() > 0),
        end_(on_ ? TClock::now() + time_ : TClock::time_point::max()) {}

  // When the next read must have brought something: the end of the window while it still lacks
  // bytes, else the end of the next one.
  TClock::time_point Deadline() const {
    if (!on_) return TClock::time_point::max();
    return received_ < bytes_ ? end_ : end_ + time_;
  }

  // Counts what a read brought, for the window it was read in; false when a window before it
  // ended with too few bytes.
  bool Count(int64_t count) {
    if (!on_) return true;
    const TClock::time_point now = TClock::now();
    while (now >= end_) {
      if (received_ < bytes_) return false;
      received_ = 0;
      end_ += time_;
    }
    received_ += count;
    return true;
  }

 private:
  const int64_t bytes_;
  const std::chrono::milliseconds time_;
  const bool on_;
  TClock::time_point end_;
  int64_t received_ = 0;
};

// Why an answer was cut, in the words of the read limit's message.
std::string CutMessage(const TInetSocket& socket) {
  return "Read from " + socket.Peer() +
         " failed: " + std::system_category().message(socket.Failure()) + ".";
}

}  // namespace

TFetchResult Fetch(const std::string& host, int32_t port, std::string_view request,
                   std::string& answer, const TRequestOptions& options) {
  TFetchResult result;
  try {
    TSocketOptions socketOptions;
    socketOptions.Cancel = options.Cancel;
    socketOptions.ConnectTimeout = options.ConnectTimeout;
    socketOptions.ReadTimeout = options.ReadTimeout;
    TInetSocket socket(host, port, socketOptions);

    std::string line;
    line.reserve(request.size() + 2);
    line.append(request).append("\r\n");
    socket.Write(line);

    auto buffer = std::make_unique<char[]>(kReceiveChunk);
    int64_t total = 0;
    TLowSpeedLimit lowSpeed(options);
    for (;;) {
      std::ptrdiff_t count = socket.Read(buffer.get(), kReceiveChunk, lowSpeed.Deadline());
      // A close and a receive error alike end the answer; the error is told below.
      if (count < 1) break;
      if (!lowSpeed.Count(count)) throw TSocketError("Read from " + socket.Peer() + " timed out.");
      if (options.Spool) {
        options.Spool(std::string_view(buffer.get(), static_cast<size_t>(count)));
        total += count;
        if (options.Progress) options.Progress(total);
        continue;
      }
      if (total + count > options.MaxBytes) {
        throw TSocketError("Answer from " + socket.Peer() + " is larger than " +
                           std::to_string(options.MaxBytes) + " bytes.");
      }
      MakeRoom(answer, static_cast<size_t>(count), options.MaxBytes - total);
      answer.append(buffer.get(), static_cast<size_t>(count));
      total += count;
      if (options.Received) {
        const bool settled =
            answer.capacity() - answer.size() >= static_cast<size_t>(options.MaxBytes - total);
        options.Received(answer, settled);
      }
      if (options.Progress) options.Progress(total);
    }
    if (socket.Failure() != 0) {
      result.Cut = true;
      result.Message = CutMessage(socket);
    }
  } catch (const TRequestCancelled&) {
    result.Status = TFetchStatus::Cancelled;
    result.Message = kRequestStopped;
  } catch (const TSocketError& error) {
    result.Status = TFetchStatus::Failed;
    result.Message = error.Message();
  } catch (const std::exception& error) {
    // Connection errors, and any other such as exhausted memory, with their own message.
    result.Status = TFetchStatus::Failed;
    result.Message = error.what();
  }
  return result;
}

}  // namespace tolvane::net
