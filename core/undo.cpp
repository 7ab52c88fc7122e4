/*
 * Records the changes of a document list and takes them back or does them again. A Step opens and
 * closes recording through Begin and End; in between, the list reports its changes through the
 * journal methods, and each becomes an action of the open step. Done steps lie before pos_, undone
 * ones from it on, and Apply plays a step's actions backwards or forwards. If a change cannot be
 * recorded, Clear drops the whole history, because the row numbers in the other steps would no
 * longer fit the list.
 */
#include "core/undo.h"

#include <algorithm>
#include <new>

#include "core/content_hash.h"
#include "core/list_merge.h"

namespace tavrix {

namespace {

// Up to 15 characters usually lie inside the std::string object, which its holder's size covers; a
// longer text counts with its final zero, so capacity 31 makes 32 bytes.
size_t TextBytes(const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; }

size_t RecordBytes(const DocumentRecord& r) {
  return TextBytes(r.Name) + TextBytes(r.Path) + TextBytes(r.Comment);
}

size_t RecordTexts(const DocumentRecord& r) { return r.Name.size() + r.Path.size() + r.Comment.size(); }

// The journal is silent while the history itself changes the list.
class Silence {
 public:
  // Otherwise the calls made by Apply would be reported as new changes and, with no step open,
  // clear the history being replayed.
  explicit Silence(DocumentList& list) : list_(list), j_(list.Journal()) { list_.SetJournal(nullptr); }
  ~Silence() { list_.SetJournal(j_); }
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

 private:
  DocumentList& list_;
  ListJournal* j_;
};

}  // namespace

UndoHistory::UndoHistory(DocumentList& list, int* pendingRow) : list_(list), pendingRow_(pendingRow) {
  list_.SetJournal(this);
}

UndoHistory::~UndoHistory() {
  if (list_.Journal() == this) list_.SetJournal(nullptr);
}

UndoHistory::Step::Step(UndoHistory& history, UndoKind kind) : h_(history) { h_.Begin(kind); }

UndoHistory::Step::~Step() { h_.End(); }

void UndoHistory::Step::NoteRecycled(std::string file) {
  if (h_.open_) h_.open_->recycledFile = std::move(file);
}

void UndoHistory::Step::ExchangeRecords(RecordStore records, std::vector<uint32_t> order) {
  auto keep = std::make_unique<RecordStore>();  // may throw: nothing has changed yet
  // Reserved before the list changes, so that Add needs no new room once the old records are out.
  if (h_.open_) h_.open_->actions.reserve(h_.open_->actions.size() + 1);
  *keep = h_.list_.ExchangeRecords(std::move(records));
  h_.Add(ExchangeAction{std::move(keep), std::move(order)});
}

// order maps a new place to an old one, so an undo looks up and a redo searches. With order {2, 0,
// 1} an undone step sends row 1 to row 3, a redone one row 3 to row 1.
int UndoHistory::Done::Moved(int row) const {
  const size_t n = order.size();
  if (row < 1 || static_cast<size_t>(row) > n) return row;
  if (undone) return static_cast<int>(order[static_cast<size_t>(row - 1)]) + 1;  // back where it came from
  for (size_t i = 0; i < n; ++i)
    if (order[i] == static_cast<uint32_t>(row - 1)) return static_cast<int>(i) + 1;
  return row;
}

UndoHistory::Pending UndoHistory::CurrentPending() const {
  return {list_.PendingNewRecord, pendingRow_ ? *pendingRow_ : -1};
}

void UndoHistory::SetPending(const Pending& p) {
  list_.PendingNewRecord = p.on;
  if (pendingRow_) *pendingRow_ = p.row;
}

void UndoHistory::Begin(UndoKind kind) {
  if (open_) return;  // a command inside another: one step
  open_ = std::make_unique<StepData>();
  open_->kind = kind;
  open_->before = CurrentPending();
  // No journal call reports a change of the attributes, so End finds it by comparing with this
  // copy.
  attrBefore_ = list_.Attr;
  broken_ = false;
}

void UndoHistory::End() {
  if (!open_) return;
  // The destructor tells onChange on every way out below, when open_ is empty and the steps and
  // the position are final.
  struct Tell {
    UndoHistory& h;
    ~Tell() {
      if (h.onChange) h.onChange();
    }
  } tell{*this};
  std::unique_ptr<StepData> s = std::move(open_);
  try {
    const ListAttributes& a = list_.Attr;
    if (a.DefDir != attrBefore_.DefDir || a.MainDir != attrBefore_.MainDir ||
        a.Changed != attrBefore_.Changed)
      s->actions.push_back(AttrAction{attrBefore_, a});
    s->after = CurrentPending();
    const bool pendingChanged = s->after.on != s->before.on || s->after.row != s->before.row;
    if (broken_) {
      Clear(false);
      return;
    }
    if (s->actions.empty() && !pendingChanged) return;
    if (pos_ < steps_.size()) {
      // A new step cuts off the undone ones, and a saved state among them goes out of reach: with
      // pos_ 3, savedAt_ 4 becomes kNone while savedAt_ 3 stays.
      if (savedAt_ != kNone && savedAt_ > pos_) savedAt_ = kNone;
      for (size_t i = pos_; i < steps_.size(); ++i) bytes_ -= steps_[i].bytes;
      steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(pos_), steps_.end());
    }
    s->bytes = BytesOf(*s);
    steps_.push_back(std::move(*s));
    bytes_ += steps_.back().bytes;
    ++pos_;
    Trim();
  } catch (const std::bad_alloc&) {
    Clear(false);  // the change stands; only the way back is lost
  }
}

// A failure is only noted here, since the journal must not throw; End sees broken_ and clears the
// history. With no step open there is no End to wait for, so the clearing is done at once.
void UndoHistory::Add(Action a) noexcept {
  if (!open_) {
    broken_ = true;
    Clear(false);
    return;
  }
  try {
    open_->actions.push_back(std::move(a));
  } catch (const std::bad_alloc&) {
    broken_ = true;
  }
}

void UndoHistory::Keep(const std::function<Action()>& make) noexcept {
  if (!open_) return Clear(false);  // a change outside a command: the steps no longer fit
  try {
    Add(make());
  } catch (const std::bad_alloc&) {
    broken_ = true;
  }
}

void UndoHistory::Stored(const DocumentList& list, int row, DocumentRecord before) noexcept {
  Keep([&] { return Action(SetAction{row, std::move(before), list.Record(row)}); });
}

void UndoHistory::Inserted(const DocumentList& list, int row) noexcept {
  Keep([&] { return Action(InsertAction{row, list.Record(row)}); });
}

// Has to run while the row still holds the record, whose texts are copied here.
void UndoHistory::Removing(const DocumentList& list, int row) noexcept {
  Keep([&] { return Action(RemoveAction{row, list.Record(row)}); });
}

void UndoHistory::Replacing(const DocumentList&) noexcept {
  if (open_) broken_ = true;
  Clear(false);
}

void UndoHistory::Clear(bool saved) {
  steps_.clear();
  pos_ = 0;
  bytes_ = 0;
  // An empty history is at position 0, so savedAt_ = 0 makes the list count as saved.
  savedAt_ = saved ? 0 : kNone;
  if (onChange && !open_) {
    try {
      onChange();
    } catch (...) {  // called from the journal, which must not throw
    }
  }
}

size_t UndoHistory::Bytes() const { return bytes_ + steps_.capacity() * sizeof(StepData); }

// The figure is stored in the step and later subtracted as stored, so bytes_ stays the sum over
// the kept steps.
size_t UndoHistory::BytesOf(const StepData& s) {
  size_t n = s.actions.capacity() * sizeof(Action) + TextBytes(s.recycledFile);
  for (const Action& a : s.actions) {
    if (const auto* x = std::get_if<SetAction>(&a)) n += RecordBytes(x->before) + RecordBytes(x->after);
    if (const auto* x = std::get_if<InsertAction>(&a)) n += RecordBytes(x->record);
    if (const auto* x = std::get_if<RemoveAction>(&a)) n += RecordBytes(x->record);
    if (const auto* x = std::get_if<AttrAction>(&a))
      n += TextBytes(x->before.DefDir) + TextBytes(x->before.MainDir) + TextBytes(x->after.DefDir) +
           TextBytes(x->after.MainDir);
    if (const auto* x = std::get_if<ExchangeAction>(&a))
      n += sizeof(RecordStore) + x->records->ArenaBytes() + x->records->Count() * kColumns * 8 +
           x->order.capacity() * sizeof(uint32_t);
  }
  return n;
}

void UndoHistory::Trim() {
  size_t drop = 0;
  size_t bytes = bytes_;
  while (steps_.size() - drop > 1 && (steps_.size() - drop > maxSteps || bytes > maxBytes))
    bytes -= steps_[drop++].bytes;
  if (drop == 0) return;
  steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
  bytes_ = bytes;
  pos_ -= drop;
  // After a drop of 1, savedAt_ 1 becomes 0; a savedAt_ of 0 lay before the first kept step and is
  // lost.
  savedAt_ = savedAt_ == kNone || savedAt_ < drop ? kNone : savedAt_ - drop;
}

void UndoHistory::Apply(StepData& s, bool undo) {
  // Room first: every operation below then cannot fail.
  int inserts = 0;
  size_t texts = 0;
  for (const Action& a : s.actions) {
    if (const auto* x = std::get_if<SetAction>(&a)) texts += RecordTexts(undo ? x->before : x->after);
    if (const auto* x = std::get_if<InsertAction>(&a); x && !undo) ++inserts, texts += RecordTexts(x->record);
    if (const auto* x = std::get_if<RemoveAction>(&a); x && undo) ++inserts, texts += RecordTexts(x->record);
  }
  list_.ReserveRecords(inserts, texts);
  Silence quiet(list_);
  // An exchange swaps the step's records with the list's, so the same action then serves the other
  // direction.
  auto one = [&](Action& a) {
    if (auto* x = std::get_if<SetAction>(&a)) {
      const DocumentRecord& r = undo ? x->before : x->after;
      list_.StoreRecord(x->row, r.Name, r.Path, r.Comment);
    } else if (auto* x = std::get_if<InsertAction>(&a)) {
      if (undo)
        list_.RemoveRecord(x->row);
      else
        list_.InsertRecord(x->row, x->record.Name, x->record.Path, x->record.Comment);
    } else if (auto* x = std::get_if<RemoveAction>(&a)) {
      if (undo)
        list_.InsertRecord(x->row, x->record.Name, x->record.Path, x->record.Comment);
      else
        list_.RemoveRecord(x->row);
    } else if (auto* x = std::get_if<AttrAction>(&a)) {
      list_.Attr = undo ? x->before : x->after;
    } else if (auto* x = std::get_if<ExchangeAction>(&a)) {
      *x->records = list_.ExchangeRecords(std::move(*x->records));
    }
  };
  // A row number holds for the moment of its own change, so undoing needs the reverse order. After
  // an insert at row 3 and one at row 1 the first record stands at row 4; taking out row 3 first
  // would remove another.
  if (undo)
    for (auto it = s.actions.rbegin(); it != s.actions.rend(); ++it) one(*it);
  else
    for (Action& a : s.actions) one(a);
  SetPending(undo ? s.before : s.after);
}

// Replays the actions on hashes alone, row r being element r - 1. At most one of the two loops
// runs: with pos_ 5 and savedAt_ 3 the first goes back over steps_[4] and steps_[3].
bool UndoHistory::SavedRecordHashes(std::vector<uint64_t>& h) const {
  if (savedAt_ == kNone || open_) return false;
  h = RecordHashes(list_.Records());
  auto hash = [](const DocumentRecord& r) { return RecordHash(r.Name, r.Path, r.Comment); };
  auto at = [&h](int row) { return h.begin() + (row - 1); };
  // Back over the steps done since the save...
  for (size_t i = pos_; i > savedAt_; --i) {
    const StepData& s = steps_[i - 1];
    for (auto it = s.actions.rbegin(); it != s.actions.rend(); ++it) {
      if (const auto* x = std::get_if<SetAction>(&*it)) *at(x->row) = hash(x->before);
      if (const auto* x = std::get_if<InsertAction>(&*it)) h.erase(at(x->row));
      if (const auto* x = std::get_if<RemoveAction>(&*it)) h.insert(at(x->row), hash(x->record));
      // In a done step the action holds the records from before the exchange, in an undone one
      // those from after it.
      if (const auto* x = std::get_if<ExchangeAction>(&*it)) h = RecordHashes(*x->records);
    }
  }
  // ...or forward over those undone since it.
  for (size_t i = pos_; i < savedAt_; ++i) {
    for (const Action& a : steps_[i].actions) {
      if (const auto* x = std::get_if<SetAction>(&a)) *at(x->row) = hash(x->after);
      if (const auto* x = std::get_if<InsertAction>(&a)) h.insert(at(x->row), hash(x->record));
      if (const auto* x = std::get_if<RemoveAction>(&a)) h.erase(at(x->row));
      if (const auto* x = std::get_if<ExchangeAction>(&a)) h = RecordHashes(*x->records);
    }
  }
  return true;
}

UndoHistory::Done UndoHistory::Undo() {
  StepData& s = steps_[pos_ - 1];
  Apply(s, true);
  // Moved only after Apply returns, so an exception from it leaves the position as it was.
  --pos_;
  Done d{s.kind, 0, s.recycledFile, {}, true};
  for (const Action& a : s.actions)
    if (const auto* x = std::get_if<ExchangeAction>(&a)) d.order = x->order;
  if (onChange) onChange();
  for (const Action& a : s.actions) {
    if (const auto* x = std::get_if<SetAction>(&a)) d.row = x->row;
    // The record is gone, so the row that took its place is shown, or the last one: with four
    // records left, row 5 becomes 4.
    if (const auto* x = std::get_if<InsertAction>(&a)) d.row = std::min(x->row, list_.RowCount() - 1);
    if (const auto* x = std::get_if<RemoveAction>(&a)) d.row = x->row;
    if (d.row) break;
  }
  return d;
}

UndoHistory::Done UndoHistory::Redo() {
  StepData& s = steps_[pos_];
  Apply(s, false);
  ++pos_;
  Done d{s.kind, 0, {}, {}, false};
  for (const Action& a : s.actions)
    if (const auto* x = std::get_if<ExchangeAction>(&a)) d.order = x->order;
  if (onChange) onChange();
  for (const Action& a : s.actions) {
    if (const auto* x = std::get_if<SetAction>(&a)) d.row = x->row;
    if (const auto* x = std::get_if<InsertAction>(&a)) d.row = x->row;
    // A list left empty gives 0 here, and the loop goes on to the next action.
    if (const auto* x = std::get_if<RemoveAction>(&a)) d.row = std::min(x->row, list_.RowCount() - 1);
    if (d.row) break;
  }
  return d;
}

}  // namespace tavrix
