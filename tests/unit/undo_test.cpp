/*
 * Runs UndoHistory against a real DocumentList and compares the list's rows before a step, after
 * it, after Undo and after Redo. A test builds a list, attaches a history to it, then opens a Step
 * in its own scope, edits the list directly inside that scope and lets the scope end before asking
 * the history anything. Modified() is checked against the position of the last save, which can lie
 * behind or ahead of the current state. The later tests cover edits outside steps, whole-store
 * exchanges, the step limit, failed allocation and memory cost.
 */
#include "core/undo.h"

#include <gtest/gtest.h>

#include "core/list_merge.h"

#include <new>
#include <string>
#include <vector>

namespace tavrix {
namespace {

// Copies the records out so that they can be compared after the list has changed. Row 0 is skipped
// because records start at row 1: a list of one record has RowCount() 2 and gives one entry here.
std::vector<DocumentRecord> Rows(const DocumentList& l) {
  std::vector<DocumentRecord> r;
  for (int i = 1; i < l.RowCount(); ++i) r.push_back(l.Record(i));
  return r;
}

// Texts are numbered by row, so a record that comes back in the wrong place shows up in a
// comparison. ListOf(2) holds "r1"/"p1" and "r2"/"p2".
DocumentList ListOf(int n) {
  DocumentList l;
  l.ClearList();
  for (int i = 1; i <= n; ++i) {
    l.AppendRecord();
    l.StoreRecord(i, "r" + std::to_string(i), "p" + std::to_string(i), "");
  }
  return l;
}

// Each command's elementary operations, run inside one step.
struct Command {
  const char* name;
  UndoKind kind;
  // The row of the pending record belongs to the caller, so a command that opens or drops such a
  // record must update it through this reference.
  std::function<void(DocumentList&, int& pendingRow)> run;
};

// Order matters here: the saved-hashes test picks entries 0, 1 and 3 by index, so a new command
// belongs at the end.
const Command kCommands[] = {
    {"change", UndoKind::Change, [](DocumentList& l, int&) { l.StoreRecord(1, "new", "new.txt", "c"); }},
    {"remove middle", UndoKind::Remove, [](DocumentList& l, int&) { l.RemoveRecord(2); }},
    {"remove last", UndoKind::Remove, [](DocumentList& l, int&) { l.RemoveRecord(l.RowCount() - 1); }},
    {"add", UndoKind::Add,
     [](DocumentList& l, int& pending) {
       l.AppendRecord();
       l.PendingNewRecord = true;
       pending = l.RowCount() - 1;
     }},
    {"add committing the pending record", UndoKind::Add,
     [](DocumentList& l, int& pending) {
       // The last row is filled before the next one is appended, so one step holds both the typed
       // record and the new empty one. In a state without a pending record this rewrites the last
       // ordinary record instead.
       l.StoreRecord(l.RowCount() - 1, "typed", "typed.txt", "");
       l.AppendRecord();
       l.PendingNewRecord = true;
       pending = l.RowCount() - 1;
     }},
    {"drop", UndoKind::Drop,
     [](DocumentList& l, int& pending) {
       // The pending mark and its row are given up together, before the two dropped files are
       // appended, and undo has to restore both.
       l.PendingNewRecord = false;
       pending = -1;
       for (const char* f : {"a", "b"}) {
         l.AppendRecord();
         l.StoreRecord(l.RowCount() - 1, f, std::string("C:\\") + f, "");
       }
     }},
    {"list properties", UndoKind::ListProperties,
     [](DocumentList& l, int&) {
       l.Attr.MainDir = "D:\\Docs\\";
       l.Attr.DefDir = "";
     }},
};

// Every command in every list state: undo gives the list, its attributes
// and its pending record back; redo does the command again; the saved state
// is found again on the way.
TEST(UndoHistory, EveryCommandUndoesAndRedoesInEveryState) {
  struct State {
    const char* name;
    int records;
    bool pending;
    bool saved;
  };
  const State states[] = {{"after load", 3, false, true},
                          {"pending record", 3, true, false},
                          {"single record", 1, false, true},
                          {"modified", 4, false, false}};
  for (const State& st : states) {
    for (const Command& c : kCommands) {
      SCOPED_TRACE(std::string(st.name) + ": " + c.name);
      DocumentList l = ListOf(st.records);
      int pendingRow = -1;
      UndoHistory h(l, &pendingRow);
      h.Clear(st.saved);
      if (st.pending) {
        // The pending record is itself added in a step, so the history already holds one step when
        // the command under test runs.
        UndoHistory::Step s(h, UndoKind::Add);
        l.AppendRecord();
        l.PendingNewRecord = true;
        pendingRow = l.RowCount() - 1;
      }
      // Removing the middle record needs a row 2, so the single-record state runs no remove
      // commands.
      if (c.kind == UndoKind::Remove && l.RecordCount() < 2) continue;
      // The snapshot is taken after the state is set up, so one Undo must lead exactly here and
      // not to the freshly built list.
      const auto before = Rows(l);
      const ListAttributes attrBefore = l.Attr;
      const bool pendingBefore = l.PendingNewRecord;
      const int pendingRowBefore = pendingRow;
      const bool modifiedBefore = h.Modified();
      {
        // The braces end the step before the checks below; the history is asked about it once it
        // is complete.
        UndoHistory::Step s(h, c.kind);
        c.run(l, pendingRow);
      }
      const auto after = Rows(l);
      const ListAttributes attrAfter = l.Attr;
      const bool pendingAfter = l.PendingNewRecord;
      ASSERT_TRUE(h.CanUndo());
      EXPECT_EQ(h.NextUndo(), c.kind);
      EXPECT_TRUE(h.Modified());

      const UndoHistory::Done d = h.Undo();
      EXPECT_EQ(d.kind, c.kind);
      EXPECT_EQ(Rows(l), before);
      EXPECT_EQ(l.Attr.MainDir, attrBefore.MainDir);
      EXPECT_EQ(l.Attr.DefDir, attrBefore.DefDir);
      EXPECT_EQ(l.PendingNewRecord, pendingBefore);
      EXPECT_EQ(pendingRow, pendingRowBefore);
      EXPECT_EQ(h.Modified(), modifiedBefore);
      // The reported row must exist in the list as it is after the undo, since the undone command
      // may have changed the number of rows.
      EXPECT_GE(d.row, 0);
      EXPECT_LT(d.row, l.RowCount());

      ASSERT_TRUE(h.CanRedo());
      h.Redo();
      EXPECT_EQ(Rows(l), after);
      EXPECT_EQ(l.Attr.MainDir, attrAfter.MainDir);
      EXPECT_EQ(l.PendingNewRecord, pendingAfter);
      EXPECT_TRUE(h.Modified());
    }
  }
}

TEST(UndoHistory, ManyStepsBackToTheSavedStateAndForward) {
  DocumentList l = ListOf(5);
  UndoHistory h(l);
  h.Clear(true);
  // seen[k] is the list after k steps, with seen[0] the saved start, so undoing step i must give
  // seen[i - 1].
  std::vector<std::vector<DocumentRecord>> seen{Rows(l)};
  for (int i = 0; i < 50; ++i) {
    UndoHistory::Step s(h, i % 3 == 0 ? UndoKind::Remove : UndoKind::Change);
    // Steps 0, 3, 6 and 9 shrink the list from five records to one. From step 12 on the guard
    // keeps the last record, so a step of kind Remove then holds a store instead.
    if (i % 3 == 0 && l.RecordCount() > 1)
      l.RemoveRecord(1 + i % l.RecordCount());
    else
      l.StoreRecord(1 + i % l.RecordCount(), "v" + std::to_string(i), "p", "");
    seen.push_back(Rows(l));
  }
  for (int i = 50; i > 0; --i) {
    EXPECT_TRUE(h.Modified());
    h.Undo();
    ASSERT_EQ(Rows(l), seen[static_cast<size_t>(i - 1)]) << "undo to step " << i - 1;
  }
  EXPECT_FALSE(h.Modified());  // back where the file is
  EXPECT_FALSE(h.CanUndo());
  for (int i = 1; i <= 50; ++i) {
    h.Redo();
    ASSERT_EQ(Rows(l), seen[static_cast<size_t>(i)]);
  }
  EXPECT_FALSE(h.CanRedo());
}

TEST(UndoHistory, SavedStateFollowsSavesAndANewCommandCutsRedo) {
  DocumentList l = ListOf(2);
  UndoHistory h(l);
  h.Clear(true);
  auto change = [&](const char* text) {
    UndoHistory::Step s(h, UndoKind::Change);
    l.StoreRecord(1, text, "p", "");
  };
  change("a");
  // The save now sits at position 1 of the history: "b" moves to position 2, the first Undo
  // returns to 1 and the second goes to 0.
  h.MarkSaved();  // a save after the first change
  EXPECT_FALSE(h.Modified());
  change("b");
  h.Undo();
  EXPECT_FALSE(h.Modified());
  h.Undo();  // before the save: differs from the file again
  EXPECT_TRUE(h.Modified());
  change("c");  // the saved state was on the redo side: no way back to it
  EXPECT_FALSE(h.CanRedo());
  EXPECT_TRUE(h.Modified());
  h.Undo();
  EXPECT_TRUE(h.Modified());
  // A list started anew without saving: no state of it is the file.
  h.Clear(false);
  EXPECT_TRUE(h.Modified());
}

TEST(UndoHistory, AStepWithoutChangesIsNotKeptAndChangesOutsideStepsForgetTheHistory) {
  DocumentList l = ListOf(2);
  UndoHistory h(l);
  h.Clear(true);
  { UndoHistory::Step s(h, UndoKind::Change); }
  // An opened and closed step that touched nothing must not become an undo entry, or the user
  // would undo with no visible effect.
  EXPECT_FALSE(h.CanUndo());
  {
    UndoHistory::Step s(h, UndoKind::Change);
    l.StoreRecord(1, "x", "y", "");
  }
  EXPECT_TRUE(h.CanUndo());
  l.RemoveRecord(1);  // not through a command: the steps no longer fit the list
  EXPECT_FALSE(h.CanUndo());
  EXPECT_TRUE(h.Modified());
  l.ReplaceRecords(RecordStore());  // a load
  EXPECT_FALSE(h.CanUndo());
}

TEST(UndoHistory, ExchangedRecordsComeBackWhole) {
  DocumentList l = ListOf(3);
  UndoHistory h(l);
  h.Clear(true);
  const auto before = Rows(l);
  RecordStore merged;
  merged.AddRecord("m", "m.txt", "");
  {
    UndoHistory::Step s(h, UndoKind::Merge);
    // The step takes over the new store by move, and undo must then bring back the three old
    // records as a whole.
    s.ExchangeRecords(std::move(merged));
  }
  EXPECT_EQ(Rows(l), (std::vector<DocumentRecord>{{"m", "m.txt", ""}}));
  h.Undo();
  EXPECT_EQ(Rows(l), before);
  h.Redo();
  EXPECT_EQ(Rows(l), (std::vector<DocumentRecord>{{"m", "m.txt", ""}}));
}

// The base of a merge: the saved list's record hashes, found from the list
// as it is and the steps on either side of the save.
TEST(UndoHistory, SavedRecordHashesComeFromTheStepsOnEitherSide) {
  DocumentList l = ListOf(4);
  UndoHistory h(l);
  h.Clear(false);
  auto run = [&](const Command& c) {
    // The pending row is thrown away after the call, because this history was built without a
    // pointer to one.
    int pending = -1;
    UndoHistory::Step s(h, c.kind);
    c.run(l, pending);
  };
  run(kCommands[0]);
  run(kCommands[1]);
  h.MarkSaved();
  const std::vector<uint64_t> saved = RecordHashes(l.Records());
  // The steps after the save take the list from three records through removals, additions and
  // drops to five, so its current rows say little about the saved ones.
  for (const Command& c : kCommands) run(c);
  RecordStore other;
  other.AddRecord("m", "m", "");
  {
    UndoHistory::Step s(h, UndoKind::Merge);
    s.ExchangeRecords(std::move(other));
  }
  run(kCommands[3]);
  std::vector<uint64_t> got;
  ASSERT_TRUE(h.SavedRecordHashes(got));
  EXPECT_EQ(got, saved);
  while (h.CanUndo()) h.Undo();  // now the saved state lies ahead
  ASSERT_TRUE(h.SavedRecordHashes(got));
  EXPECT_EQ(got, saved);
  h.ForgetSaved();
  EXPECT_FALSE(h.SavedRecordHashes(got));
}

TEST(UndoHistory, RecycledDocumentIsToldWithTheUndoneRemove) {
  DocumentList l = ListOf(2);
  UndoHistory h(l);
  {
    UndoHistory::Step s(h, UndoKind::Remove);
    l.RemoveRecord(1);
    s.NoteRecycled("C:\\doc.txt");
  }
  EXPECT_EQ(h.Undo().recycledFile, "C:\\doc.txt");
  EXPECT_EQ(h.Redo().recycledFile, "");
}

TEST(UndoHistory, OldestStepsGoBeyondTheLimits) {
  DocumentList l = ListOf(1);
  UndoHistory h(l);
  h.Clear(true);
  h.maxSteps = 10;
  for (int i = 0; i < 25; ++i) {
    UndoHistory::Step s(h, UndoKind::Change);
    l.StoreRecord(1, "v" + std::to_string(i), "p", "");
  }
  EXPECT_EQ(h.Depth(), 10u);
  while (h.CanUndo()) h.Undo();
  // Steps "v0" to "v24" ran and the last ten, "v15" to "v24", are kept. Undoing "v15" leaves the
  // text of the step before it, "v14".
  EXPECT_EQ(l.Cell(1, 0), "v14");
  EXPECT_TRUE(h.Modified());  // the saved state was dropped with the oldest steps
}

TEST(UndoHistory, UndoWithoutMemoryLeavesListAndHistoryAsTheyWere) {
  DocumentList l = ListOf(3);
  const std::string longText(9u << 20, 'x');  // a block of its own: taking it back needs new room
  l.StoreRecord(1, longText, "p1", "");
  const auto original = Rows(l);
  UndoHistory h(l);
  {
    UndoHistory::Step s(h, UndoKind::Remove);
    // Two edits go into one step, so a failure halfway through the undo would show as a list with
    // one of them reversed.
    l.StoreRecord(1, "short", "p1", "");
    l.RemoveRecord(2);
  }
  const auto before = Rows(l);
  test_seam::FailRecordStoreAllocation(0);
  EXPECT_THROW(h.Undo(), std::bad_alloc);
  // The failure is switched off before the retry, which must succeed from the untouched history.
  test_seam::CancelRecordStoreFailure();
  EXPECT_EQ(Rows(l), before);
  ASSERT_TRUE(h.CanUndo());
  h.Undo();
  EXPECT_EQ(Rows(l), original);
}

// One Change on a list of a million records keeps its own texts only.
TEST(UndoHistory, AChangeStepCostsItsTextsNotTheList) {
  DocumentList l;
  l.ClearList();
  RecordStore big;
  big.ReserveRecords(1000000);
  for (int i = 0; i < 1000000; ++i) big.AddRecord("Документ номер " + std::to_string(i), "doc.rtf", "");
  l.ReplaceRecords(std::move(big));
  UndoHistory h(l);
  h.Clear(true);
  for (int i = 0; i < 1000; ++i) {
    UndoHistory::Step s(h, UndoKind::Change);
    // The rows are 997 apart, so the thousand changes hit different records; the last is row 1 +
    // 999 * 997 = 996004, still inside the list.
    l.StoreRecord(1 + i * 997, "Изменённое название документа", "изменённый путь.rtf", "примечание");
  }
  EXPECT_LT(h.Bytes() / 1000, 1024u);
}

}  // namespace
}  // namespace tavrix
