// A page built while its answer arrives, cut into chunks as the input says, against the page built
// from the whole answer: the same rows, page source and refusal. The first byte picks the page
// kind and whether the budget is the cost or one byte short of it, the second seeds the chunks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "model/page.h"

using namespace tolvane::model;

namespace {

std::string Describe(const TPage& page) {
  std::string out;
  for (size_t i = 0; i < page.Rows.size(); ++i) {
    const TElement row = page.Rows[i];
    out += std::to_string(row.ElementType) + "@" + std::to_string(row.Top) + ":";
    out.append(row.Text);
    for (size_t f = 0; f < row.Fields.size(); ++f) out.append("|").append(row.Fields[f]);
    out += '\n';
  }
  return out + "source:" + page.Source.SavedBytes() + "text:" + std::string(page.Source.Text());
}

std::string Outcome(TPageKind kind, const std::string& answer, uint64_t budget, uint32_t seed,
                    bool chunked) {
  try {
    if (!chunked) return Describe(BuildPage(kind, std::string(answer), budget));
    TPageBuilder builder(kind, budget);
    std::string received;
    size_t at = 0;
    while (at < answer.size()) {
      seed = seed * 1103515245u + 12345u;
      const size_t chunk = 1 + (seed >> 16) % 64;
      received.append(answer, at, chunk);
      at += chunk;
      builder.Feed(received);
    }
    return Describe(builder.Finish(std::move(received)));
  } catch (const TPageTooLarge& error) {
    return "too large " + std::to_string(error.Cost) + " " + std::to_string(error.Budget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const TPageKind kinds[] = {TPageKind::GopherMenu, TPageKind::GopherText, TPageKind::Spartan};
  const TPageKind kind = kinds[data[0] % 3];
  const std::string answer(reinterpret_cast<const char*>(data) + 2, size - 2);
  const uint64_t cost = PageCost(kind, answer);
  const uint64_t budget = data[0] & 0x80 ? cost - 1 : cost;
  FUZZ_CHECK(Outcome(kind, answer, budget, data[1], true) ==
             Outcome(kind, answer, budget, data[1], false));
  return 0;
}
