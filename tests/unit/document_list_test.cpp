#include "core/document_list.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavrix
