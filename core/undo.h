// The undo history of a document list: each command that changes the list
// becomes one step that keeps only what the command changed (the texts a row
// had and has, a removed or added record, the attributes), never a copy of
// the list. It hears of the changes as the list's journal, so a command only
// opens a step around its work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/document_list.h"

namespace tavrix {

// The commands a step can stand for.
enum class UndoKind { Add, Change, Remove, Drop, ListProperties, Merge, Order, AddFolder, Relink };

class UndoHistory : public ListJournal {
 public:
  // `pendingRow` (may be null): the row of the pending new record as its
  // owner keeps it; a step restores it with PendingNewRecord.
  explicit UndoHistory(DocumentList& list, int* pendingRow = nullptr);
  ~UndoHistory() override;
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  // Open while a command changes the list: every change made meanwhile, and
  // a change of the list's attributes or pending record, becomes one step
  // when it ends. A step in which nothing changed is not kept.
  class Step {
   public:
    Step(UndoHistory& history, UndoKind kind);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    // The removed record's document went to the recycle bin (for the undo to say so).
    void NoteRecycled(std::string file);
    // The list's records are replaced by `records` (a merge), as one change
    // the step keeps the previous records for. `order`, when given: the
    // records are the list's own in a new order, record i of `records` being
    // the list's record order[i] (from 0); an undo or redo then tells where
    // each record went (Done::Moved).
    void ExchangeRecords(RecordStore records, std::vector<uint32_t> order = {});

   private:
    UndoHistory& h_;
  };

  bool CanUndo() const { return pos_ > 0; }
  bool CanRedo() const { return pos_ < steps_.size(); }
  UndoKind NextUndo() const { return steps_[pos_ - 1].kind; }  // CanUndo() only
  UndoKind NextRedo() const { return steps_[pos_].kind; }      // CanRedo() only
  size_t Depth() const { return steps_.size(); }

  // What an undo or redo did, for the window to show.
  struct Done {
    UndoKind kind{};
    int row = 0;               // the row to show: the one changed first (0 for none)
    std::string recycledFile;  // an undone Remove whose document went to the recycle bin
    // A step that reordered the records: the row record `row` moved to (the
    // same row when it did not move).
    int Moved(int row) const;
    std::vector<uint32_t> order;  // the step's order
    bool undone = false;
  };
  // Take back / do again one step. Throws std::bad_alloc with the list and
  // the history unchanged when the room for it cannot be had.
  Done Undo();
  Done Redo();

  // The saved state: the list as its file holds it. Modified() is whether
  // the list differs from it as far as the history knows.
  void MarkSaved() { savedAt_ = pos_; }
  void ForgetSaved() { savedAt_ = kNone; }  // no step leads back to the file
  bool AtSaved() const { return savedAt_ == pos_; }
  // The hashes of the records of the saved state (RecordHash of each), made
  // from those of the list as it is by going back along the steps; false
  // when no step leads to it. Throws std::bad_alloc.
  bool SavedRecordHashes(std::vector<uint64_t>& hashes) const;
  bool Modified() const { return !AtSaved(); }
  // Forgets every step (a list opened or started anew); `saved`: the list
  // is what its file holds.
  void Clear(bool saved);

  // Memory the steps hold, their texts included.
  size_t Bytes() const;
  // The most steps and bytes kept; older steps are dropped beyond them
  // (the newest step is always kept).
  size_t maxSteps = 10000;
  // Told after every change of the history (a step kept, undone, redone, forgotten).
  std::function<void()> onChange;
  size_t maxBytes = size_t{64} << 20;

  // ListJournal.
  void Stored(const DocumentList& list, int row, DocumentRecord before) noexcept override;
  void Inserted(const DocumentList& list, int row) noexcept override;
  void Removing(const DocumentList& list, int row) noexcept override;
  void Replacing(const DocumentList& list) noexcept override;

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct SetAction {
    int row;
    DocumentRecord before, after;
  };
  struct InsertAction {
    int row;
    DocumentRecord record;
  };
  struct RemoveAction {
    int row;
    DocumentRecord record;
  };
  struct AttrAction {
    ListAttributes before, after;
  };
  struct ExchangeAction {
    std::unique_ptr<RecordStore> records;  // the other side's records
    std::vector<uint32_t> order;           // a reordering: the records before it, in the order after it
  };
  using Action = std::variant<SetAction, InsertAction, RemoveAction, AttrAction, ExchangeAction>;
  struct Pending {
    bool on = false;
    int row = -1;
  };
  struct StepData {
    UndoKind kind{};
    Pending before, after;
    std::vector<Action> actions;
    std::string recycledFile;
    size_t bytes = 0;
  };

  Pending CurrentPending() const;
  void SetPending(const Pending& p);
  void Begin(UndoKind kind);
  void End();
  void Add(Action a) noexcept;
  void Keep(const std::function<Action()>& make) noexcept;
  void Apply(StepData& s, bool undo);
  static size_t BytesOf(const StepData& s);
  void Trim();

  DocumentList& list_;
  int* pendingRow_;
  std::vector<StepData> steps_;
  size_t pos_ = 0;  // steps before it are done, from it on undone
  size_t savedAt_ = 0;
  size_t bytes_ = 0;
  std::unique_ptr<StepData> open_;  // the step being recorded
  ListAttributes attrBefore_;
  bool broken_ = false;  // a change could not be kept: the history no longer matches
};

}  // namespace tavrix
