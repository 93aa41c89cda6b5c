// The page of an answer that is still arriving: fed each chunk where the request runs, moved to a
// thread of its own once a large answer's bytes stay in place, finished when the last byte is in,
// and what is not wanted freed where the request ran, so that the window's thread only swaps it in.
//
// Who reads the answer, and until when: from the first Receive until End returns, the answer
// belongs to this object and to the thread that receives it. That thread only appends to it, and
// while a second build thread runs (Receive said its bytes stay in place) it neither moves nor
// frees them; nothing else touches the answer between the last Receive and Finish or End, which
// join that thread before they move or free the answer. Once End returns, nothing of this object
// reads it any more. Receive, Finish and End run on one thread, RowsBuilt on any; what End leaves
// (Page, TooLarge) is read by whoever waited for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/page.h"
#include "model/page_build_thread.h"

namespace tolvane::model {

// Why an answer gave no page although it arrived whole.
struct TTooLarge {
  // The page's cost and the budget it went over; both 0 when memory ran out while it was built.
  uint64_t Cost = 0;
  uint64_t Budget = 0;
};

class TArrivingPage {
 public:
  // Below this an answer is built in a few milliseconds where it arrives: no thread is worth
  // starting for it.
  static constexpr size_t kBuildBesideFrom = 1 << 20;

  TArrivingPage(TPageKind kind, uint64_t budget);
  TArrivingPage(const TArrivingPage&) = delete;
  TArrivingPage& operator=(const TArrivingPage&) = delete;

  // After each chunk: all of the answer so far, whether its bytes stay in place from now on (as
  // the transport's `settled` says), and the flag that stops the request (null when nothing
  // can), the same at every call. Never throws.
  void Receive(std::string_view answerSoFar, bool settled, const std::atomic<bool>* stop);
  // Once the whole answer is in, and only if the request succeeded: builds the rest, taking the
  // answer over when it makes a page. An empty answer makes none. Never throws: the page, or why
  // there is none, is kept for after End.
  void Finish(std::string& answer);
  // Last, whatever the outcome: ends the second thread, and frees the answer and any page when
  // the request failed or was stopped.
  void End(std::string& answer);

  // From any thread while the page is built: the rows made so far, for a progress indication.
  int64_t RowsBuilt() const { return builder_.RowsBuilt(); }

  // After End: the page, if one was built and wanted.
  std::optional<TPage>& Page() { return page_; }
  // After End: set when a whole answer was refused as too large.
  const std::optional<TTooLarge>& TooLarge() const { return tooLarge_; }

 private:
  TPageBuilder builder_;
  // A large answer is built here once its bytes stay in place, so that the receiving thread only
  // receives. Declared after the builder that it feeds, so that it ends first.
  std::optional<TPageBuildThread> beside_;
  const std::atomic<bool>* stop_ = nullptr;
  std::optional<TPage> page_;
  std::optional<TTooLarge> tooLarge_;
};

}  // namespace tolvane::model
