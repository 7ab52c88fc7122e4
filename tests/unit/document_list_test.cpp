/*
 * Puts a DocumentList through its edits and checks the rows left behind, the notices its observer
 * gets and where a tracked record ends up. Row 0 is the heading and records start at row 1, so the
 * newest record sits at RowCount() - 1. A new list already has a thousand rows, so tests that need
 * known records call ClearList first and then pair AppendRecord with StoreRecord. Notices go to
 * the callback given to SetObserver, and a HoldNotices object delays them until its scope ends.
 */
#include "core/document_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace tavrix {
namespace {

std::vector<DocumentRecord> Rows(const DocumentList& l) {
  std::vector<DocumentRecord> r;
  for (int i = 1; i < l.RowCount(); ++i) r.push_back(l.Record(i));
  return r;
}

TEST(DocumentList, StartStateHasThousandRowsAndDefaultAttributes) {
  DocumentList l;
  EXPECT_EQ(l.RowCount(), 1000);
  EXPECT_EQ(l.RecordCount(), 999);
  EXPECT_TRUE(l.HeadingFixed());
  EXPECT_EQ(l.Attr.DefDir, "template\\");
  EXPECT_EQ(l.Attr.MainDir, "");
  EXPECT_EQ(l.Attr.Changed, 0);
  EXPECT_TRUE(l.ListFileName.empty());
  EXPECT_FALSE(l.Modified);
  EXPECT_FALSE(l.PendingNewRecord);
  EXPECT_EQ(l.Cell(999, 2), "");
}

TEST(DocumentList, ClearAppendStoreRemove) {
  DocumentList l;
  l.SetHeading(0, "Name");
  l.Attr.MainDir = "D:\\";
  l.ClearList();
  // The heading row and its text outlive the clearing, but HeadingFixed turns false until a record
  // exists again.
  EXPECT_EQ(l.RowCount(), 1);
  EXPECT_FALSE(l.HeadingFixed());
  EXPECT_EQ(l.Cell(0, 0), "Name");
  EXPECT_EQ(l.Attr.MainDir, "D:\\");  // attributes stay
  for (const char* n : {"a", "b", "c"}) {
    l.AppendRecord();
    EXPECT_EQ(l.Cell(l.RowCount() - 1, 0), "");
    l.StoreRecord(l.RowCount() - 1, n, std::string(n) + ".txt", "");
  }
  EXPECT_TRUE(l.HeadingFixed());
  // Removing row 2 moves "c" up from row 3, so the second RemoveRecord(2) takes "c" and leaves "a"
  // for the last call.
  l.RemoveRecord(2);
  EXPECT_EQ(Rows(l), (std::vector<DocumentRecord>{{"a", "a.txt", ""}, {"c", "c.txt", ""}}));
  l.RemoveRecord(2);
  l.RemoveRecord(1);
  EXPECT_EQ(l.RowCount(), 1);
  EXPECT_FALSE(l.Modified);
}

TEST(DocumentList, ManyEditsKeepEveryRecordIntact) {
  // Repeated stores make garbage in the arena; compaction must keep the texts.
  DocumentList l;
  l.ClearList();
  for (int i = 0; i < 200; ++i) l.AppendRecord();
  // Each round rewrites 29 rows (1, 8, ... 197) with 20,000 characters and more, so 120 rounds
  // store about 70 MB, of which less than 1 MB is still in use at the end.
  std::string big(20000, 'x');
  for (int round = 0; round < 120; ++round)
    for (int r = 1; r <= 200; r += 7) l.StoreRecord(r, big + std::to_string(round), std::to_string(r), "c");
  for (int r = 1; r <= 200; ++r) {
    if ((r - 1) % 7 == 0) {
      EXPECT_EQ(l.Cell(r, 0), big + "119");
      EXPECT_EQ(l.Cell(r, 1), std::to_string(r));
    } else {
      EXPECT_EQ(l.Cell(r, 0), "");
    }
  }
}

// Each operation tells the list's observer the rows it changed, once it has
// completed; a hold gathers appended rows into one insertion and anything
// else into one change of all; a copy has no observer.
TEST(DocumentList, TellsItsObserverTheRowsEachOperationChanged) {
  using K = ListChange::Kind;
  DocumentList l;
  l.ClearList();
  // Filled before the observer is set, so these five appends are not told. The cases share this
  // list and run in order: the first append lands on row 6, and the held appends start at row 1
  // because "clear" ran before them.
  for (int i = 0; i < 5; ++i) l.AppendRecord();
  std::vector<ListChange> told;
  l.SetObserver([&](const ListChange& c) { told.push_back(c); });
  struct Case {
    const char* what;
    std::function<void()> op;
    // {{}} is one default-made ListChange, the change of all; {} means that no notice came.
    std::vector<ListChange> expected;
  };
  const Case cases[] = {
      {"append", [&] { l.AppendRecord(); }, {{K::Inserted, 6, 1}}},
      {"store", [&] { l.StoreRecord(3, "n", "p", "c"); }, {{K::Cells, 3, 1}}},
      {"heading", [&] { l.SetHeading(1, "H"); }, {{K::Cells, 0, 1}}},
      {"remove", [&] { l.RemoveRecord(2); }, {{K::Removed, 2, 1}}},
      {"replace", [&] { l.ReplaceRecords(RecordStore()); }, {{}}},
      {"clear", [&] { l.ClearList(); }, {{}}},
      {"appended and filled under a hold",
       [&] {
         DocumentList::HoldNotices hold(l);
         for (int i = 0; i < 3; ++i) {
           l.AppendRecord();
           l.StoreRecord(l.RowCount() - 1, "n", "p", "");
         }
         // Has to be checked inside the lambda, since the hold tells its notice when it is
         // destroyed at the closing brace.
         EXPECT_TRUE(told.empty()) << "nothing told while held";
       },
       {{K::Inserted, 1, 3}}},
      {"held: a change and a removal",
       [&] {
         DocumentList::HoldNotices hold(l);
         l.StoreRecord(1, "x", "y", "");
         l.RemoveRecord(3);
       },
       {{}}},
      {"held: nothing changed", [&] { DocumentList::HoldNotices hold(l); }, {}},
      {"a failed store tells nothing",
       [&] {
         test_seam::FailRecordStoreAllocation(0);
         EXPECT_THROW(l.StoreRecord(1, std::string(5000, 'a'), "p", ""), std::bad_alloc);
         test_seam::CancelRecordStoreFailure();
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    c.op();
    EXPECT_EQ(told, c.expected);
  }
  told.clear();
  DocumentList copy = l;
  copy.AppendRecord();
  DocumentList moved = std::move(copy);
  moved.AppendRecord();
  EXPECT_TRUE(told.empty());
}

// A tracked record keeps its identity: its row follows the removals before
// it, and it is gone once it is removed itself or the list is replaced.
TEST(TrackedRecord, FollowsItsRecordThroughTheOperations) {
  struct Case {
    const char* what;
    std::function<void(DocumentList&)> op;
    int row;  // the row of the record first at row 3; 0: gone
  };
  const Case cases[] = {
      {"an earlier record removed", [](DocumentList& l) { l.RemoveRecord(1); }, 2},
      {"a later record removed", [](DocumentList& l) { l.RemoveRecord(4); }, 3},
      {"the record removed", [](DocumentList& l) { l.RemoveRecord(3); }, 0},
      {"a record appended", [](DocumentList& l) { l.AppendRecord(); }, 3},
      {"its texts stored", [](DocumentList& l) { l.StoreRecord(3, "x", "y", "z"); }, 3},
      {"the list cleared", [](DocumentList& l) { l.ClearList(); }, 0},
      {"the list replaced", [](DocumentList& l) { l.ReplaceRecords(RecordStore(l.Records())); }, 0},
  };
  for (const Case& c : cases) {
    DocumentList l;
    l.ClearList();
    for (int i = 1; i <= 4; ++i) {
      l.AppendRecord();
      l.StoreRecord(i, "r" + std::to_string(i), "", "");
    }
    TrackedRecord t(l, 3);
    const uint64_t before = l.Generation();
    c.op(l);
    EXPECT_EQ(t.Row(), c.row) << c.what;
    if (t.Row() > 0) {
      // Row 3 is also the answer when a later record goes or one is appended, so the case's name
      // picks out the store, the one case where the text becomes "x".
      EXPECT_EQ(l.Cell(t.Row(), 0), c.row == 3 && std::string(c.what) == "its texts stored" ? "x" : "r3")
          << c.what;
    }
    // The generation grows even when the tracked row stays where it was.
    EXPECT_GT(l.Generation(), before) << c.what;
  }
  // A copy of the list has trackers of its own.
  DocumentList l;
  l.ClearList();
  l.AppendRecord();
  TrackedRecord t(l, 1);
  DocumentList copy = l;
  copy.RemoveRecord(1);
  EXPECT_EQ(t.Row(), 1);
}

}  // namespace
}  // namespace tavrix
