// One request over one TCP connection: send a line, read until the server closes.
// Runs on any thread; the caller may stop it through a cancel flag and watch its progress.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace tolvane::net {

// Every read of a request goes through one buffer of this size: the most that one chunk of an
// answer holds.
inline constexpr size_t kReceiveChunk = 65536;

struct TRequestOptions {
  // Set from another thread to stop the request promptly (name resolution, connect, reads).
  const std::atomic<bool>* Cancel = nullptr;
  // Called on the requesting thread after each chunk with the bytes received so far.
  std::function<void(int64_t)> Progress;
  std::chrono::milliseconds ConnectTimeout{20000};
  // Longest silence between two chunks of the answer.
  std::chrono::milliseconds ReadTimeout{60000};
  // The low-speed limit: fewer than LowSpeedBytes in any LowSpeedTime, counted in windows from
  // the first read, ends the request as an expired read limit does, so that a trickle that
  // never stays silent for long still ends. Zero or less: none.
  int64_t LowSpeedBytes = 64;
  std::chrono::milliseconds LowSpeedTime{60000};
  // The byte count is 32-bit; a longer answer fails instead of overflowing it.
  int64_t MaxBytes = std::numeric_limits<int32_t>::max();
  // When set, takes each chunk as it arrives instead of the answer, with no size limit: a
  // download kept on disk. An error it throws fails the request with the error's message.
  std::function<void(std::string_view chunk)> Spool;
  // When set (and the answer is not spooled), called on the requesting thread after each chunk
  // with all of the answer so far: how its page is built while it arrives. `settled` says that
  // its bytes stay where they are until Fetch returns (room for all that the size limit allows
  // is reserved), so that another thread may read what it was shown while more arrives.
  std::function<void(std::string_view answerSoFar, bool settled)> Received;
};

enum class TFetchStatus { Ok, Failed, Cancelled };

// The message of a Cancelled result, which is also what the status bar says.
inline constexpr char kRequestStopped[] = "Request stopped.";

struct TFetchResult {
  TFetchStatus Status = TFetchStatus::Ok;
  // For Failed: the error's message as the user reads it after "Failed to get data: ",
  // e.g. "Connect to host:70 failed.". For a cut answer: why it was cut, in the same words.
  std::string Message;
  // Ok, but the connection broke (a reset, a receive error) instead of closing: the answer
  // holds only what arrived before, and the caller decides what that is worth.
  bool Cut = false;
  bool Ok() const { return Status == TFetchStatus::Ok; }
};

// The port a connection to `port` reaches: its low 16 bits.
constexpr uint16_t ConnectionPort(int32_t port) {
  return static_cast<uint16_t>(port);
}

// Connects to host and ConnectionPort(port) (IPv4), sends `request` and CR LF, and appends
// everything the server sends until it closes to `answer`. A receive error ends the answer as a
// close does, but the result says it was Cut. On failure or cancel `answer` keeps what had
// arrived.
TFetchResult Fetch(const std::string& host, int32_t port, std::string_view request,
                   std::string& answer, const TRequestOptions& options = {});

}  // namespace tolvane::net
