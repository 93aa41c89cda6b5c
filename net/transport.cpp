#include "net/transport.h"

#include <algorithm>
#include <memory>
#include <new>

#include "model/huge_pages.h"
#include "net/inet_socket.h"

namespace tolvane::net {

namespace {

// Every read of a call goes through this one buffer.
constexpr size_t kReceiveBufferSize = 65536;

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

    auto buffer = std::make_unique<char[]>(kReceiveBufferSize);
    int64_t total = 0;
    for (;;) {
      std::ptrdiff_t count = socket.Read(buffer.get(), kReceiveBufferSize);
      // A close and a receive error alike end the answer.
      if (count < 1) break;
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
      if (options.Progress) options.Progress(total);
    }
  } catch (const TRequestCancelled& stopped) {
    result.Status = TFetchStatus::Cancelled;
    result.Message = stopped.what();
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
