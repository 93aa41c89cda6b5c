// Throughput of the menu parser and the text converters on large generated pages, and the
// memory that a loaded menu holds.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "model/gopher_menu.h"
#include "model/huge_pages.h"
#include "model/page.h"
#include "model/page_source.h"
#include "model/text_page.h"

using namespace tolvane::model;

namespace {

// A realistic menu: mostly info and menu lines, some text, binary, image, search and web items.
std::string MakeMenu(size_t lines) {
  std::mt19937 random(7);
  const char kinds[] = "iiii11110079Ih3";
  std::string menu;
  menu.reserve(lines * 72);
  for (size_t i = 0; i < lines; ++i) {
    char kind = kinds[random() % (sizeof kinds - 1)];
    menu += kind;
    if (kind == 'i') {
      menu += "Welcome to the archive of line " + std::to_string(i) +
              " of the gopher hole\tfake\t(NULL)\t0";
    } else if (kind == 'h') {
      menu += "A web page\tURL:https://example.org/page/" + std::to_string(i) +
              "\tgopher.example.org\t70";
    } else {
      menu += "Item number " + std::to_string(i) + " of this directory\t/archive/" +
              std::to_string(i % 977) + "/item" + std::to_string(i) + "\tgopher.example.org\t70";
    }
    menu += "\r\n";
  }
  menu += ".\r\n";
  return menu;
}

// A document of long prose lines, some with TABs and some short.
std::string MakeDocument(size_t bytes) {
  std::mt19937 random(11);
  std::string doc;
  doc.reserve(bytes + 1024);
  const std::string words[] = {"gopher", "hole ", "the ", "menu\t", "of ", "a ", "plain ", "text "};
  while (doc.size() < bytes) {
    size_t length = 20 + random() % 400;
    for (size_t n = 0; n < length;) {
      const std::string& w = words[random() % 8];
      doc += w;
      n += w.size();
    }
    doc += "\r\n";
  }
  return doc;
}

const std::string& Menu() {
  static const std::string menu = MakeMenu(1000000);
  return menu;
}
const std::string& Document() {
  static const std::string doc = MakeDocument(100 << 20);
  return doc;
}
// Shared as a page holds them, so that the rows view them instead of copying.
std::shared_ptr<const std::string> SharedMenu() {
  static const auto menu = std::make_shared<const std::string>(Menu());
  return menu;
}
std::shared_ptr<const std::string> SharedDocument() {
  static const auto doc = std::make_shared<const std::string>(Document());
  return doc;
}

void BM_ParseMenu(benchmark::State& state) {
  const std::string& menu = Menu();
  const auto shared = SharedMenu();
  for (auto _ : state) {
    TElementList rows = ParseGopherCode(shared);
    benchmark::DoNotOptimize(rows.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * menu.size()));
}
BENCHMARK(BM_ParseMenu)->Unit(benchmark::kMillisecond)->MinTime(2);

// What a loaded menu keeps: its page source (which adopts the answer) and its rows.
void BM_MenuMemory(benchmark::State& state) {
  const std::string& menu = Menu();
  size_t held = 0;
  size_t rowBytes = 0;
  for (auto _ : state) {
    TPageSource source;
    source.AddText(std::string(menu));
    TElementList rows = ParseGopherCode(source.SharedText());
    rowBytes = rows.CapacityBytes();
    held = source.CapacityBytes() + rowBytes;
    benchmark::DoNotOptimize(held);
  }
  state.counters["answer_MB"] = static_cast<double>(menu.size()) / 1e6;
  state.counters["held_MB"] = static_cast<double>(held) / 1e6;
  state.counters["rows_MB"] = static_cast<double>(rowBytes) / 1e6;
  state.counters["bytes_per_answer_byte"] = static_cast<double>(held) / menu.size();
}
BENCHMARK(BM_MenuMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

// A flood of empty lines: what each of its rows costs, page source included.
void BM_EmptyLinesMemory(benchmark::State& state) {
  const std::string flood(20000000, '\n');
  size_t held = 0;
  size_t rows = 0;
  for (auto _ : state) {
    TPageSource source;
    source.AddText(std::string(flood));
    TElementList list = ParseGopherCode(source.SharedText());
    rows = list.size();
    held = source.CapacityBytes() + list.CapacityBytes();
    benchmark::DoNotOptimize(held);
  }
  state.counters["held_MB"] = static_cast<double>(held) / 1e6;
  state.counters["bytes_per_row"] = static_cast<double>(held) / static_cast<double>(rows);
}
BENCHMARK(BM_EmptyLinesMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PageSource(benchmark::State& state) {
  const std::string& menu = Menu();
  for (auto _ : state) {
    TPageSource source;
    source.AddText(std::string_view(menu));
    benchmark::DoNotOptimize(source.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * menu.size()));
}
BENCHMARK(BM_PageSource)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_GopherTextPage(benchmark::State& state) {
  const std::string& doc = Document();
  const auto shared = SharedDocument();
  for (auto _ : state) {
    TElementList rows = GopherTextRows(shared);
    benchmark::DoNotOptimize(rows.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_GopherTextPage)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SpartanPage(benchmark::State& state) {
  const std::string& doc = Document();
  const auto shared = SharedDocument();
  for (auto _ : state) {
    TElementList rows = SpartanTextRows(shared);
    benchmark::DoNotOptimize(rows.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_SpartanPage)->Unit(benchmark::kMillisecond)->MinTime(2);

// The two-step form, converted text then parsed, for comparison.
void BM_GopherTextPipeline(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) {
    TElementList rows = ParseGopherCode(ConvertGopherCode(doc));
    benchmark::DoNotOptimize(rows.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_GopherTextPipeline)->Unit(benchmark::kMillisecond)->MinTime(2);

// What is left to do once the last byte of an answer is in. After the close: the whole page is
// built, as a page that waits for the end is. While arriving: the answer was fed to a builder in
// the transport's 64 KiB chunks as it came (not timed), and only the finish is timed.
const std::string& LfFlood() {
  static const std::string flood(20000000, '\n');
  return flood;
}

void BuildAfterClose(benchmark::State& state, TPageKind kind, const std::string& answer) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = answer;
    state.ResumeTiming();
    TPage page = BuildPage(kind, std::move(copy));
    benchmark::DoNotOptimize(page.Rows.size());
    state.PauseTiming();
    page = TPage();
    state.ResumeTiming();
  }
}

void FinishWhileArriving(benchmark::State& state, TPageKind kind, const std::string& answer) {
  constexpr size_t kChunk = 65536;
  size_t held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TPageBuilder builder(kind);
    std::string received;
    for (size_t at = 0; at < answer.size(); at += kChunk) {
      received.append(answer, at, kChunk);
      builder.Feed(received);
    }
    state.ResumeTiming();
    TPage page = builder.Finish(std::move(received));
    benchmark::DoNotOptimize(page.Rows.size());
    state.PauseTiming();
    // The answer counted once, as the transport holds it, whatever room its string grew.
    held = page.Rows.CapacityBytes() + page.Source.CapacityBytes() -
           page.Source.SharedText()->capacity() + answer.size();
    page = TPage();
    state.ResumeTiming();
  }
  state.counters["bytes_per_answer_byte"] = static_cast<double>(held) / answer.size();
}

void BM_LastByteToPageMenuAfterClose(benchmark::State& state) {
  BuildAfterClose(state, TPageKind::GopherMenu, Menu());
}
BENCHMARK(BM_LastByteToPageMenuAfterClose)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LastByteToPageMenuWhileArriving(benchmark::State& state) {
  FinishWhileArriving(state, TPageKind::GopherMenu, Menu());
}
BENCHMARK(BM_LastByteToPageMenuWhileArriving)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LastByteToPageLfAfterClose(benchmark::State& state) {
  BuildAfterClose(state, TPageKind::GopherMenu, LfFlood());
}
BENCHMARK(BM_LastByteToPageLfAfterClose)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LastByteToPageLfWhileArriving(benchmark::State& state) {
  FinishWhileArriving(state, TPageKind::GopherMenu, LfFlood());
}
BENCHMARK(BM_LastByteToPageLfWhileArriving)->Unit(benchmark::kMillisecond)->Iterations(5);

// The cost of building while arriving, all chunks together: the worker's time, spread over the
// transfer.
void BM_FeedAllChunksMenu(benchmark::State& state) {
  const std::string& answer = Menu();
  for (auto _ : state) {
    state.PauseTiming();
    std::string received;
    // Room as the transport makes it, on huge pages: first touch is not the builder's cost.
    ReserveLarge(received, answer.size());
    TPageBuilder builder(TPageKind::GopherMenu);
    state.ResumeTiming();
    for (size_t at = 0; at < answer.size(); at += 65536) {
      received.append(answer, at, 65536);
      builder.Feed(received);
    }
    benchmark::DoNotOptimize(builder.RowsBuilt());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_FeedAllChunksMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

// The builder's own part of that: the answer is in place already, as the transport leaves it.
void BM_FeedOnlyMenu(benchmark::State& state) {
  const std::string_view answer = Menu();
  for (auto _ : state) {
    TPageBuilder builder(TPageKind::GopherMenu);
    for (size_t at = 65536; at < answer.size() + 65536; at += 65536)
      builder.Feed(answer.substr(0, at));
    benchmark::DoNotOptimize(builder.RowsBuilt());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_FeedOnlyMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
