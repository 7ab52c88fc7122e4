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

TEST(AddBackslash, Cases) {
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("a"), "a\\");
  EXPECT_EQ(AddBackslash("a\\"), "a\\");
  EXPECT_EQ(AddBackslash("C:"), "C:\\");
  EXPECT_EQ(DirectoryPart("C:\\Program Files\\Tavrix\\tavrix.exe"), "C:\\Program Files\\Tavrix\\");
  EXPECT_EQ(DirectoryPart("work.tvr"), "");
}

// Each operation tells the list's observer the rows it changed, once it has
// completed; a hold gathers appended rows into one insertion and anything
// else into one change of all; a copy has no observer.
TEST(DocumentList, TellsItsObserverTheRowsEachOperationChanged) {
  using K = ListChange::Kind;
  DocumentList l;
  l.ClearList();
  for (int i = 0; i < 5; ++i) l.AppendRecord();
  std::vector<ListChange> told;
  l.SetObserver([&](const ListChange& c) { told.push_back(c); });
  struct Case {
    const char* what;
    std::function<void()> op;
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

}  // namespace
}  // namespace tavrix
