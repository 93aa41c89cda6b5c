// Finding in a page of a million menu rows: a word only the last row holds (the whole page is
// looked through before the one match is known), a word nearly every row holds, and a word with
// a letter beyond ASCII, which every row is converted for.
#include <benchmark/benchmark.h>

#include <QString>
#include <random>
#include <string>

#include "model/gopher_menu.h"
#include "ui/page_search.h"

using namespace tolvane::model;

namespace {

// The rows look like those of the parsing benchmark; the last one holds "Zanzibar".
const TElementList& Rows() {
  static const TElementList rows = [] {
    std::mt19937 random(7);
    const char kinds[] = "iiii11110079Ih3";
    std::string menu;
    menu.reserve(size_t{1000000} * 72);
    for (int i = 0; i < 999999; ++i) {
      const char kind = kinds[random() % (sizeof kinds - 1)];
      menu += kind;
      if (kind == 'i')
        menu += "Welcome to the archive of line " + std::to_string(i) +
                " of the gopher hole\tfake\t(NULL)\t0";
      else
        menu += "Item number " + std::to_string(i) + " in the collection\t/items/" +
                std::to_string(i) + "\tgopher.example.org\t70";
      menu += "\r\n";
    }
    menu += "0The road to Zanzibar\t/last\tgopher.example.org\t70\r\n.\r\n";
    static std::string keep = std::move(menu);
    return ParseGopherCode(keep);
  }();
  return rows;
}

// Steps as the find bar takes them, until every row has been looked at.
void Find(benchmark::State& state, const QString& needle, int64_t wantMatches) {
  const TElementList& rows = Rows();
  size_t matches = 0;
  for (auto _ : state) {
    TPageSearch search(rows, needle, 0);
    while (!search.Step(8192)) {
    }
    matches = search.Matches().size();
    benchmark::DoNotOptimize(matches);
  }
  if (wantMatches >= 0 && matches != static_cast<size_t>(wantMatches))
    state.SkipWithError("unexpected number of matches");
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["matches"] = static_cast<double>(matches);
}

void BM_FindWordInLastRowOnly(benchmark::State& state) {
  Find(state, "zanzibar", 1);
}
BENCHMARK(BM_FindWordInLastRowOnly)->Unit(benchmark::kMillisecond);

void BM_FindWordInNearlyEveryRow(benchmark::State& state) {
  // "the" is in every row, twice in the information rows.
  Find(state, "the", -1);
}
BENCHMARK(BM_FindWordInNearlyEveryRow)->Unit(benchmark::kMillisecond);

void BM_FindWordBeyondAscii(benchmark::State& state) {
  Find(state, QString::fromUtf8("zänzibar"), 0);
}
BENCHMARK(BM_FindWordBeyondAscii)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
