// Load, save and search costs of lists of 10k, 100k and 1M records, each
// beside a baseline that touches the same bytes in the simplest way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "bench/legacy_store.h"
#include "bench/list_gen.h"
#include "core/text_search.h"

namespace tavrix::bench {
namespace {

const std::vector<char>& FileBytes(size_t n) {
  static std::map<size_t, std::vector<char>> cache;
  auto it = cache.find(n);
  if (it == cache.end()) it = cache.emplace(n, MakeListFile(n)).first;
  return it->second;
}

const DocumentList& Loaded(size_t n) {
  static std::map<size_t, DocumentList> cache;
  auto it = cache.find(n);
  if (it == cache.end()) {
    DocumentList l;
    ApplyParsedList(l, ParseListFile(FileBytes(n), false, RegionalFormats{}));
    it = cache.emplace(n, std::move(l)).first;
  }
  return it->second;
}

void SetBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Load: parse a whole file's bytes into a list (as LoadList after reading).
void BM_Load(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<char>& bytes = FileBytes(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<char> copy = bytes;
    DocumentList list;
    state.ResumeTiming();
    ApplyParsedList(list, ParseListFile(std::move(copy), false, RegionalFormats{}));
    benchmark::DoNotOptimize(list.RowCount());
    state.PauseTiming();
    { DocumentList gone = std::move(list); }
    state.ResumeTiming();
  }
  SetBytes(state, bytes.size());
  // What a loaded list holds against the file's size, from the store's layout
  // (the file's bytes, kept whole, and three spans of 8 bytes a record).
  const double held = static_cast<double>(bytes.size() + n * kColumns * sizeof(RecordStore::Span));
  state.counters["held_per_file_byte"] = held / static_cast<double>(bytes.size());
}

// Baseline: split the same bytes at line ends with memchr.
void BM_BaselineLineSplit(benchmark::State& state) {
  const std::vector<char>& bytes = FileBytes(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    size_t lines = 0, chars = 0;
    while (p < end) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
      if (!cr) cr = end;
      chars += static_cast<size_t>(cr - p);
      ++lines;
      p = cr + 1;
    }
    benchmark::DoNotOptimize(lines);
    benchmark::DoNotOptimize(chars);
  }
  SetBytes(state, bytes.size());
}

// Save: a list written as SaveList writes it, through a buffer of 256 KB
// whose pieces go to the file (here: copied into one piece of memory that is
// used again, as the system copies them into its file cache). The bytes are
// never held whole, so the memory touched is the same at every size.
constexpr size_t kSavePiece = 256u << 10;

void BM_Save(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const DocumentList& list = Loaded(n);
  std::vector<char> sink(kSavePiece);
  for (auto _ : state) {
    size_t written = 0;
    BufferedWriter out(
        [&](const char* p, size_t k) {
          std::memcpy(sink.data(), p, std::min(k, sink.size()));
          written += k;
          return true;
        },
        kSavePiece);
    WriteListFile(out, list, RegionalFormats{});
    out.Flush();
    benchmark::DoNotOptimize(written);
    benchmark::DoNotOptimize(sink.data());
  }
  SetBytes(state, FileBytes(n).size());
}

// Baseline: the file's bytes copied the same way, piece by piece.
void BM_BaselineCopy(benchmark::State& state) {
  const std::vector<char>& bytes = FileBytes(static_cast<size_t>(state.range(0)));
  std::vector<char> sink(kSavePiece);
  for (auto _ : state) {
    for (size_t at = 0; at < bytes.size(); at += kSavePiece)
      std::memcpy(sink.data(), bytes.data() + at, std::min(kSavePiece, bytes.size() - at));
    benchmark::DoNotOptimize(sink.data());
  }
  SetBytes(state, bytes.size());
}

// Search: a text that occurs nowhere, in all three fields of every record.
void BM_Search(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const DocumentList& list = Loaded(n);
  const TextMatcher m("NOWHERE");
  for (auto _ : state) benchmark::DoNotOptimize(FindFirst(list, m, SearchScope::All, SearchDirection::Down));
  SetBytes(state, FileBytes(n).size());
}

// Baseline: a plain byte scan of the file for the same text.
void BM_BaselineByteScan(benchmark::State& state) {
  const std::vector<char>& bytes = FileBytes(static_cast<size_t>(state.range(0)));
  const std::string_view hay(bytes.data(), bytes.size());
  for (auto _ : state) benchmark::DoNotOptimize(hay.find("NOWHERE"));
  SetBytes(state, bytes.size());
}

// A Change on a list just loaded: the three texts of the record in the middle.
// Legacy: the store with one arena that a new text makes grow by copying;
// Blocks: today's store, whose new texts go into an edit block. bytes_added
// is what the Change added to the memory the store holds.
constexpr std::string_view kNewName = "\xCD\xEE\xE2\xEE\xE5 \xE8\xEC\xFF";  // "Новое имя"
constexpr std::string_view kNewPath = "C:\\Archive\\new.doc";
constexpr std::string_view kNewComment = "\xEF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5";  // "примечание"

void BM_ChangeLegacy(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<char>& bytes = FileBytes(n);
  double added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LegacyRecordStore store(bytes);
    store.ReadFields();
    const size_t before = store.ArenaCapacity();
    state.ResumeTiming();
    store.SetField(n / 2, 0, kNewName);
    store.SetField(n / 2, 1, kNewPath);
    store.SetField(n / 2, 2, kNewComment);
    benchmark::DoNotOptimize(store.Field(n / 2, 0).data());
    state.PauseTiming();
    added = static_cast<double>(store.ArenaCapacity() - before);
    { LegacyRecordStore gone = std::move(store); }
    state.ResumeTiming();
  }
  state.counters["bytes_added"] = added;
}

void BM_ChangeBlocks(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<char>& bytes = FileBytes(n);
  double added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DocumentList list;
    ApplyParsedList(list, ParseListFile(bytes, false, RegionalFormats{}));
    const size_t before = list.Records().ArenaBytes();
    state.ResumeTiming();
    list.StoreRecord(static_cast<int>(n / 2) + 1, kNewName, kNewPath, kNewComment);
    benchmark::DoNotOptimize(list.Cell(static_cast<int>(n / 2) + 1, 0).data());
    state.PauseTiming();
    added = static_cast<double>(list.Records().ArenaBytes() - before);
    { DocumentList gone = std::move(list); }
    state.ResumeTiming();
  }
  state.counters["bytes_added"] = added;
}

// The worst case: a 10 MB field searched for a text of 1,000 letters that
// agrees with it at both ends at every position.
constexpr size_t kWorstBytes = 10u << 20;

const DocumentList& WorstList() {
  static const DocumentList list = [] {
    DocumentList l;
    ApplyParsedList(l, ParseListFile(MakeWorstCaseFile(kWorstBytes), false, RegionalFormats{}));
    return l;
  }();
  return list;
}

void BM_WorstCaseSearch(benchmark::State& state) {
  const TextMatcher m(WorstCaseText());
  for (auto _ : state)
    benchmark::DoNotOptimize(FindFirst(WorstList(), m, SearchScope::All, SearchDirection::Down));
  SetBytes(state, kWorstBytes);
}

// Baseline: the same field searched case-sensitively by the standard
// library's Boyer-Moore searcher (linear in the field).
void BM_BaselineWorstCase(benchmark::State& state) {
  const std::string needle = WorstCaseText();
  const std::string_view field = WorstList().Cell(1, 0);
  const std::boyer_moore_searcher searcher(needle.begin(), needle.end());
  for (auto _ : state)
    benchmark::DoNotOptimize(std::search(field.begin(), field.end(), searcher) != field.end());
  SetBytes(state, kWorstBytes);
}

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Load) SIZES;
BENCHMARK(BM_BaselineLineSplit) SIZES;
BENCHMARK(BM_Save) SIZES;
BENCHMARK(BM_BaselineCopy) SIZES;
BENCHMARK(BM_Search) SIZES;
BENCHMARK(BM_BaselineByteScan) SIZES;
#define CHANGE_SIZES ->Arg(1000000)->Arg(5000000)->Iterations(8)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_ChangeLegacy) CHANGE_SIZES;
BENCHMARK(BM_ChangeBlocks) CHANGE_SIZES;
// After the others: the CSV output takes its columns from the first one.
BENCHMARK(BM_WorstCaseSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineWorstCase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix::bench

// `tavrix_bench --generate FILE N` writes a sample list file of N records;
// `--generate-long FILE N` one with longer texts (about 1 KB a record);
// `--generate-worst FILE BYTES` the worst case with a name of BYTES bytes,
// and `--worst-text` prints the text to search it for.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--worst-text") == 0) {
    std::puts(tavrix::bench::WorstCaseText().c_str());
    return 0;
  }
  const bool worst = argc == 4 && std::strcmp(argv[1], "--generate-worst") == 0;
  const bool longer = argc == 4 && std::strcmp(argv[1], "--generate-long") == 0;
  if (worst || longer || (argc == 4 && std::strcmp(argv[1], "--generate") == 0)) {
    const size_t n = std::strtoull(argv[3], nullptr, 10);
    const std::vector<char> bytes = worst    ? tavrix::bench::MakeWorstCaseFile(n)
                                    : longer ? tavrix::bench::MakeLongListFile(n)
                                             : tavrix::bench::MakeListFile(n);
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "tavrix_bench: cannot write %s\n", argv[2]);
      return 2;
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
