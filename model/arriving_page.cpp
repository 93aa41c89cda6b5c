#include "model/arriving_page.h"

#include <exception>
#include <system_error>
#include <utility>

namespace tolvane::model {

TArrivingPage::TArrivingPage(TPageKind kind, uint64_t budget) : builder_(kind, budget) {}

void TArrivingPage::Receive(std::string_view answerSoFar, bool settled,
                            const std::atomic<bool>* stop) {
  if (!beside_) {
    stop_ = stop;
    builder_.SetStop(stop);
    if (settled && answerSoFar.size() >= kBuildBesideFrom) {
      try {
        beside_.emplace(builder_);
      } catch (const std::system_error&) {
        // No thread to spare: built here, as a smaller answer is.
      }
    }
  }
  if (beside_)
    beside_->Feed(answerSoFar);
  else
    builder_.Feed(answerSoFar);
}

void TArrivingPage::Finish(std::string& answer) {
  if (beside_) beside_->Finish();
  if (answer.empty()) return;
  try {
    page_ = builder_.Finish(std::move(answer));
  } catch (const TPageTooLarge& error) {
    tooLarge_ = TTooLarge{error.Cost, error.Budget};
  } catch (const TBuildStopped&) {
    // The request was stopped: the caller hears it from the request's result.
  } catch (const std::exception&) {
    // Memory ran out, or the page outgrew what rows can address: either way it is too large.
    page_.reset();
    tooLarge_ = TTooLarge{};
  }
}

void TArrivingPage::End(std::string& answer) {
  if (beside_) beside_->Stop();
  // What a failed or stopped request leaves is freed here, where it ran.
  if (!page_ || (stop_ && stop_->load())) {
    page_.reset();
    std::string().swap(answer);
  }
}

}  // namespace tolvane::model
