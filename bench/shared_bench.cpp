// What Undo and the shared-list check cost on a large list: the memory of
// many undo steps (measured on the heap, beside the same edits without a
// history), and a save to a real file beside the check made before it and
// the base taken after it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include "bench/list_gen.h"
#include "core/content_hash.h"
#include "core/list_merge.h"
#include "core/undo.h"
#include "platform/files.h"

namespace tavrix::bench {
namespace {

size_t HeapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

// 1,000 Changes of records spread over the list, each in a step of its own
// (with) or with no history at all (without): the difference is the history.
void BM_UndoMemory(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const bool withHistory = state.range(1) != 0;
  constexpr int kSteps = 1000;
  for (auto _ : state) {
    DocumentList list = MakeList(n);
    list.ReserveRecords(0, kSteps * 128);  // the list's own room for the new texts, in both runs
    const size_t before = HeapInUse();
    {
      UndoHistory history(list);
      if (!withHistory) list.SetJournal(nullptr);
      for (int i = 0; i < kSteps; ++i) {
        UndoHistory::Step step(history, UndoKind::Change);
        const int row = 1 + static_cast<int>((static_cast<size_t>(i) * 997) % n);
        list.StoreRecord(row, "\xC8\xE7\xEC\xE5\xED\xB8\xED\xED\xEE\xE5 " + std::to_string(i), "doc.doc",
                         "\xEF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5");  // "Изменённое N", "примечание"
      }
      state.counters["heap_bytes"] = static_cast<double>(HeapInUse() - before);
      state.counters["history_estimate"] = static_cast<double>(history.Bytes());
      state.counters["steps"] = static_cast<double>(history.Depth());
    }
  }
}

std::string TempFile() {
  return (std::filesystem::temp_directory_path() / "tavrix-shared-bench.tvr").string();
}

// A save of the list to a real file. Plain (0): the safe write alone.
// Checked (1): as the program saves its own file now: the bytes hashed as
// they are written, the file on disk read and hashed in a thread beside the
// writing and compared before the new file replaces it, its size and time
// taken afterwards.
void BM_SaveToDisk(benchmark::State& state) {
  const DocumentList list = MakeList(static_cast<size_t>(state.range(0)));
  const bool checked = state.range(1) != 0;
  platform::Files& files = platform::SystemFiles();
  const std::string path = TempFile();
  files.WriteSafely(path, WriteListFile(list, RegionalFormats{}));
  uint64_t remembered = 0;
  {
    std::vector<char> bytes;
    files.ReadAll(path, bytes);
    remembered = HashBytes(std::string_view(bytes.data(), bytes.size()));
  }
  for (auto _ : state) {
    ContentHasher hash;
    std::future<uint64_t> onDisk;
    if (checked)
      onDisk = std::async(std::launch::async, [&] {
        uint64_t h = 0;
        files.ReadView(path, [&h](std::string_view bytes) {
          h = HashBytes(bytes);
          return true;
        });
        return h;
      });
    const bool ok = files.WriteSafelyStreamed(path, [&](const platform::Files::ByteWriter& write) {
      const platform::Files::ByteWriter withHash = [&](const char* d, size_t k) {
        hash.Add(d, k);
        return write(d, k);
      };
      BufferedWriter out(checked ? withHash : write, 256u << 10);
      WriteListFile(out, list, RegionalFormats{});
      if (!out.Flush()) return false;
      return !checked || onDisk.get() == remembered;
    });
    if (!ok) state.SkipWithError("the save failed");
    if (checked) {
      platform::FileStamp stamp;
      files.Stamp(path, stamp);
      remembered = hash.Value();
    }
  }
  std::remove(path.c_str());
}

// What a load adds: the hash of the file's bytes (beside BM_Load, the parse).
void BM_LoadHash(benchmark::State& state) {
  const std::vector<char> bytes = MakeListFile(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(HashBytes(std::string_view(bytes.data(), bytes.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_LoadHash)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMemory)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToDisk)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix::bench
