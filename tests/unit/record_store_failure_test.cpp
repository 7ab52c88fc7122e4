// The document list under memory exhaustion: every operation either completes
// or throws std::bad_alloc and leaves the list exactly as it was.
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "core/document_list.h"
#include "core/list_file.h"

namespace tavrix {
namespace {

std::vector<DocumentRecord> Rows(const DocumentList& l) {
  std::vector<DocumentRecord> r;
  for (int i = 1; i < l.RowCount(); ++i) r.push_back(l.Record(i));
  return r;
}

// A list read from a file: its fields point into the file's bytes.
DocumentList Loaded(int records) {
  std::string bytes =
      "@TVR2\r\n\r\n\r\n\r\n\r\n[RECORDSNUM]=0\r\n[DEFDIR]=template\\\r\n[MAINDIR]=\r\n[CHANGED]=\r\n[]=\r\n";
  for (int i = 0; i < records; ++i)
    bytes += "Документ " + std::to_string(i) + "\r\ndoc" + std::to_string(i) + ".txt\r\nкомментарий\r\n\r\n";
  DocumentList l;
  ApplyParsedList(l, ParseListFile(std::vector<char>(bytes.begin(), bytes.end()), false, RegionalFormats{}));
  return l;
}

// A loaded list with edits: some texts in the file's bytes, some stored later.
DocumentList Edited() {
  DocumentList l = Loaded(6);
  l.StoreRecord(2, "Изменён", "changed.doc", "");
  l.AppendRecord();
  l.StoreRecord(7, "Добавлен", "", "новый");
  return l;
}

// One edit away from compaction: the next change of record 1 or its removal
// leaves more than half of the stored bytes unused.
DocumentList NearCompaction() {
  DocumentList l = Loaded(3);
  l.StoreRecord(1, std::string(600'000, 'a'), "a.doc", "");
  l.StoreRecord(1, std::string(600'000, 'b'), "a.doc", "");
  return l;
}

// A loaded list whose record table is full: the next record makes it grow.
DocumentList Full() {
  DocumentList l = Loaded(6);
  while (l.Records().Count() < l.Records().CapacityRecords()) l.AppendRecord();
  return l;
}

enum Start : unsigned { kLoaded = 1, kEdited = 2, kNearCompaction = 4, kFull = 8, kAll = 15 };

struct Operation {
  const char* name;
  std::function<void(DocumentList&)> run;
  // The start lists on which it can fail. A removal asks for memory only to
  // compact, and a failed compaction is skipped: it never fails.
  unsigned failsOn;
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> ops = {
      {"store three new texts", [](DocumentList& l) { l.StoreRecord(1, "Новое имя", "new.doc", "Новый"); },
       kAll},
      {"store one changed field",
       [](DocumentList& l) { l.StoreRecord(3, l.Cell(3, 0), "other.doc", l.Cell(3, 2)); }, kAll},
      {"store texts of other records",
       [](DocumentList& l) { l.StoreRecord(1, l.Cell(3, 0), l.Cell(2, 1), l.Cell(3, 0)); }, kAll},
      {"store a text of its own block",
       [](DocumentList& l) { l.StoreRecord(2, std::string(9 << 20, 'z'), "big.doc", ""); }, kAll},
      {"store the same texts",
       [](DocumentList& l) { l.StoreRecord(2, l.Record(2).Name, l.Record(2).Path, l.Record(2).Comment); }, 0},
      {"append a record", [](DocumentList& l) { l.AppendRecord(); }, kFull},
      {"reserve room", [](DocumentList& l) { l.ReserveRecords(100000, 1 << 20); }, kAll},
      {"remove the first record", [](DocumentList& l) { l.RemoveRecord(1); }, 0},
      {"clear the list", [](DocumentList& l) { l.ClearList(); }, 0},
      {"replace the records", [](DocumentList& l) { l.ReplaceRecords(RecordStore()); }, 0},
  };
  return ops;
}

TEST(DocumentListUnderMemoryExhaustion, EveryOperationCompletesOrLeavesTheListAsItWas) {
  const struct {
    const char* name;
    Start start;
    std::function<DocumentList()> make;
  } starts[] = {
      {"loaded", kLoaded, [] { return Loaded(6); }},
      {"edited", kEdited, Edited},
      {"near compaction", kNearCompaction, NearCompaction},
      {"full table", kFull, Full},
  };
  for (const auto& [startName, start, make] : starts) {
    for (const Operation& op : Operations()) {
      SCOPED_TRACE(std::string(startName) + ": " + op.name);
      DocumentList expected = make();
      op.run(expected);
      const std::vector<DocumentRecord> after = Rows(expected);
      int failures = 0;
      // The n-th request for memory fails, for n = 0, 1, ... until the
      // operation makes fewer requests than that.
      for (int skip = 0;; ++skip) {
        DocumentList l = make();
        const std::vector<DocumentRecord> before = Rows(l);
        test_seam::FailRecordStoreAllocation(skip);
        bool threw = false;
        try {
          op.run(l);
        } catch (const std::bad_alloc&) {
          threw = true;
        }
        const bool pending = test_seam::RecordStoreFailurePending();
        test_seam::CancelRecordStoreFailure();
        if (threw) {
          ++failures;
          EXPECT_EQ(Rows(l), before) << "failure at request " << skip;
        } else {
          EXPECT_EQ(Rows(l), after) << "failure at request " << skip;
        }
        // The list works on after the failure.
        if (l.RowCount() > 1) {
          l.StoreRecord(1, "после", "after.doc", "");
          EXPECT_EQ(l.Record(1), (DocumentRecord{"после", "after.doc", ""}));
        }
        if (pending || skip > 20) break;
      }
      EXPECT_EQ(failures > 0, (op.failsOn & start) != 0);
    }
  }
}

TEST(DocumentListUnderMemoryExhaustion, AFailedCompactionIsSkipped) {
  DocumentList l = NearCompaction();
  const size_t held = l.Records().ArenaBytes();
  // Request 0 stores the new name, request 1 is the compaction.
  test_seam::FailRecordStoreAllocation(1);
  l.StoreRecord(1, "short", "a.doc", "");
  EXPECT_FALSE(test_seam::RecordStoreFailurePending());
  EXPECT_EQ(l.Record(1), (DocumentRecord{"short", "a.doc", ""}));
  EXPECT_GE(l.Records().ArenaBytes(), held);  // nothing was packed
  // A failed compaction is not retried at once, and a later one still packs.
  l.StoreRecord(2, "x", "", "");
  EXPECT_GE(l.Records().ArenaBytes(), held);
  for (int i = 0; i < 3; ++i) l.StoreRecord(1, std::string(700'000, static_cast<char>('c' + i)), "a.doc", "");
  EXPECT_LT(l.Records().ArenaBytes(), 800'000u);  // the last long text and the short ones
  EXPECT_EQ(l.Record(1).Name, std::string(700'000, 'e'));
  l.StoreRecord(1, "short", "a.doc", "");
  EXPECT_EQ(l.Record(1), (DocumentRecord{"short", "a.doc", ""}));
  EXPECT_EQ(l.Record(2).Name, "x");
  EXPECT_EQ(l.Record(3).Name, "Документ 2");
}

TEST(DocumentListUnderMemoryExhaustion, ReservedRoomCannotFail) {
  DocumentList l = Loaded(4);
  l.ReserveRecords(2, 40);
  // Every request would fail now; the reserved steps make none.
  test_seam::FailRecordStoreAllocation(0);
  l.StoreRecord(4, "Запись", "zapis.doc", "двадцать байт");  // 35 bytes
  l.AppendRecord();
  l.AppendRecord();
  EXPECT_TRUE(test_seam::RecordStoreFailurePending());
  EXPECT_THROW(l.StoreRecord(5, "ещё одна запись", "", ""), std::bad_alloc);
  test_seam::CancelRecordStoreFailure();
  EXPECT_EQ(l.RowCount(), 7);
  EXPECT_EQ(l.Record(4), (DocumentRecord{"Запись", "zapis.doc", "двадцать байт"}));
  EXPECT_EQ(l.Record(5), DocumentRecord{});
  // A reservation that cannot be had changes nothing.
  test_seam::FailRecordStoreAllocation(0);
  EXPECT_THROW(l.ReserveRecords(1'000'000), std::bad_alloc);
  test_seam::CancelRecordStoreFailure();
  EXPECT_EQ(l.RowCount(), 7);

  // A compaction between the reserved steps keeps the room.
  DocumentList w = NearCompaction();
  w.ReserveRecords(0, 100);
  w.StoreRecord(1, "short", "a.doc", "");  // leaves more than half of the bytes unused
  test_seam::FailRecordStoreAllocation(0);
  w.StoreRecord(2, "Другая запись", "other.doc", "");
  EXPECT_TRUE(test_seam::RecordStoreFailurePending());
  test_seam::CancelRecordStoreFailure();
  EXPECT_EQ(w.Record(2), (DocumentRecord{"Другая запись", "other.doc", ""}));
  EXPECT_EQ(w.Record(1), (DocumentRecord{"short", "a.doc", ""}));
}

TEST(DocumentListUnderMemoryExhaustion, AnEditOfALoadedListCostsItsTextsNotACopy) {
  DocumentList l = Loaded(100'000);
  const size_t held = l.Records().ArenaBytes();
  for (int r = 1; r <= 50; ++r) l.StoreRecord(r * 1000, "Новое имя " + std::to_string(r), "new.doc", "");
  EXPECT_LE(l.Records().ArenaBytes() - held, 8192u);
  EXPECT_EQ(l.Record(50'000).Name, "Новое имя 50");
  EXPECT_EQ(l.Record(50'001).Name, "Документ 50000");
}

}  // namespace
}  // namespace tavrix
