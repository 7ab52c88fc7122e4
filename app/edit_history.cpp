/*
 * Keeps the undo history of the list in step with the menu, the editor and the list's file on
 * disk. Undo and Redo run through Step and Show, which bring the changed row in front of the user.
 * Loading and saving store a stamp and a hash of the file in file_. Save goes through Write, which
 * compares the file's present hash with the stored one before the new file replaces it; on a
 * mismatch the user may choose Merge, and the write is tried again. Activated uses the same stored
 * state to offer a reload, so changes are noticed once Loaded or Saved has remembered the file.
 */
#include "app/edit_history.h"

#include <future>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "app/list_io.h"
#include "app/list_commands.h"
#include "app/record_editor.h"
#include "core/content_hash.h"
#include "core/cp1251.h"
#include "core/list_file.h"
#include "core/list_merge.h"

namespace tavrix {

using forms::Buttons;
using forms::ModalResult;
using forms::MsgKind;

namespace {

// The command in the accusative, as the menu names it after "Отменить" / "Вернуть".
const char* CommandWord(UndoKind k) {
  switch (k) {
    case UndoKind::Add:
      return "добавление";
    case UndoKind::Change:
      return "изменение";
    case UndoKind::Remove:
      return "удаление";
    case UndoKind::Drop:
      return "добавление файлов";
    case UndoKind::ListProperties:
      return "изменение свойств списка";
    case UndoKind::Merge:
      return "объединение";
    case UndoKind::Order:
      return "упорядочение";
    case UndoKind::AddFolder:
      return "добавление папки";
    case UndoKind::Relink:
      return "поиск перемещённых файлов";
  }
  // Reached by a value outside the cases above; the caption then ends after the verb and its
  // space.
  return "";
}

}  // namespace

// `kind` counts when `can` is true: Remove then gives "&Отменить удаление". Otherwise the bare
// "&Отменить" comes back whatever the kind, so a caller may pass a default one.
std::string UndoCaption(bool can, UndoKind kind) {
  return can ? std::string("&Отменить ") + CommandWord(kind) : std::string("&Отменить");
}

std::string RedoCaption(bool can, UndoKind kind) {
  return can ? std::string("&Вернуть ") + CommandWord(kind) : std::string("&Вернуть");
}

std::string FileChangedQuestion(const std::string& path) {
  return "Файл списка \"" + path +
         "\"\n\rизменён другой программой после того, как список был загружен или сохранён.\n\r"
         "Объединить его изменения с вашими?\n\r"
         "Да - объединить, Нет - записать ваш список поверх файла, Отмена - не сохранять.";
}

std::string MergeReport(int taken, int dropped, int conflicts) {
  std::string s =
      "Изменения из файла объединены с вашими.\n\rДобавлено или изменено записей: " + std::to_string(taken) +
      "\n\rУдалено записей: " + std::to_string(dropped);
  // With 3 taken, 1 dropped and 0 conflicts the report holds the two counts and the hint about
  // undoing, without a line on conflicts.
  if (conflicts > 0)
    s += "\n\rКонфликтов: " + std::to_string(conflicts) +
         " (где запись изменили оба, ваша версия оставлена, а версия из файла добавлена после неё)";
  return s + "\n\rОтменить объединение можно командой \"Отменить объединение\" (Ctrl+Z).";
}

std::string ReloadQuestion(const std::string& path) {
  return "Файл списка \"" + path + "\"\n\rизменён другой программой.\n\rЗагрузить его заново?";
}

std::string RecycledNotice(const std::string& file) {
  return "Запись возвращена в список.\n\rЕё файл \"" + file +
         "\"\n\rбыл перемещён в Корзину: восстановите его оттуда.";
}

bool SameFileName(const std::string& a, const std::string& b) { return SameIgnoringCase(a, b); }

EditHistory::EditHistory(forms::Application& app, platform::Services& services, DocumentList& list,
                         forms::Table& table, const CommandControls& commands, ListStatus& status,
                         RecordEditor& editor, ListFileCommands& listFiles, const bool& setupStart)
    : app_(app),
      services_(services),
      list_(list),
      table_(table),
      status_(status),
      editor_(editor),
      listFiles_(listFiles),
      setupStart_(setupStart),
      undoItem_(commands.Item("MUndo")),
      redoItem_(commands.Item("MRedo")),
      change_(commands.Of("MChange")),
      remove_(commands.Of("MRemove")),
      undo_(list, editor.PendingRowSlot()) {
  // The callback holds `this`, which stays valid because the class cannot be copied and undo_ is
  // its own member.
  undo_.onChange = [this] { UpdateCommands(); };
}

void EditHistory::UpdateCommands() {
  if (undoItem_) {
    // NextUndo is asked just when there is a step to undo; otherwise a default kind fills the
    // argument, which UndoCaption ignores.
    undoItem_->SetCaption(UndoCaption(undo_.CanUndo(), undo_.CanUndo() ? undo_.NextUndo() : UndoKind{}));
    undoItem_->SetEnabled(undo_.CanUndo());
  }
  if (redoItem_) {
    redoItem_->SetCaption(RedoCaption(undo_.CanRedo(), undo_.CanRedo() ? undo_.NextRedo() : UndoKind{}));
    redoItem_->SetEnabled(undo_.CanRedo());
  }
}

void EditHistory::Show(const UndoHistory::Done& d) {
  status_.SetModified(undo_.Modified());
  // Undoing a removal can bring records back to an empty list, so the two commands that need a
  // record are switched on again.
  if (list_.RecordCount() > 0) {
    change_.SetEnabled(true);
    remove_.SetEnabled(true);
  }
  // The row the step changed becomes current and fills the editor; after
  // a new order, the current record stays current wherever it went.
  const int row = d.row > 0 && d.row < list_.RowCount() ? d.row : d.Moved(table_.Row());
  // When the row is already current there is no change of row to make, so the editor is filled
  // directly: the record in that row may hold other values after the step.
  if (row != table_.Row())
    table_.SetRow(row);
  else
    editor_.ShowCurrentRecord();
  table_.SetFocus();
}

void EditHistory::Undo() {
  if (undo_.CanUndo()) Step(true);
}

void EditHistory::Redo() {
  if (undo_.CanRedo()) Step(false);
}

void EditHistory::Step(bool undo) {
  // Declared before the try so that Show runs outside it: an exception from Show is not reported
  // as a lack of memory.
  UndoHistory::Done d;
  try {
    d = undo ? undo_.Undo() : undo_.Redo();
  } catch (const std::exception&) {  // no memory for it: the list and the history stay as they were
    app_.UI().ShowMessage(undo ? "Недостаточно памяти для отмены." : "Недостаточно памяти для повтора.");
    return;
  }
  Show(d);
  if (!d.recycledFile.empty()) app_.UI().ShowMessage(RecycledNotice(d.recycledFile));
}

void EditHistory::Remember(const std::string& path, uint64_t hash) {
  // Cleared first, so when the file cannot be stamped the path stays empty, which Save and
  // Activated take as nothing known. For the same reason `path` must not refer to file_.path: it
  // would be empty by the time it is read below.
  file_ = FileState{};
  platform::Files& files = *services_.files;
  if (!files.Stamp(path, file_.stamp)) return;
  file_.path = path;
  file_.hash = hash;
  file_.defDir = list_.Attr.DefDir;
  file_.mainDir = list_.Attr.MainDir;
}

void EditHistory::Loaded(const std::string& path, uint64_t hash) {
  undo_.Clear(true);
  Remember(path, hash);
}

void EditHistory::Started() {
  // Modified is read here, so the list has to be cleared before this call, as
  // ListFileCommands::New does.
  undo_.Clear(!list_.Modified);
  file_ = FileState{};
}

namespace {
// The hash of what the file holds now; none when it is gone or cannot be read.
std::optional<uint64_t> HashOfFile(platform::Files& files, const std::string& path) {
  uint64_t h = 0;
  try {
    if (files.ReadView(path, [&h](std::string_view bytes) {
          h = HashBytes(bytes);
          return true;
        }))
      return h;
  } catch (const std::bad_alloc&) {
  }
  // Reached both when the file cannot be read and when memory runs out; callers cannot tell the
  // two apart.
  return std::nullopt;
}
}  // namespace

bool EditHistory::HashOnDisk(const std::string& path, uint64_t& hash) {
  std::optional<uint64_t> h;
  app_.UI().Busy([&] { h = HashOfFile(*services_.files, path); });
  // On failure the caller's `hash` keeps its old value, so the result has to be tested first.
  if (h) hash = *h;
  return h.has_value();
}

bool EditHistory::Write(const std::string& path, bool check, bool& changed) {
  uint64_t hash = 0;
  bool givenUp = false;
  // The context carries the address of `hash`, so the hash of what was written comes back for
  // Saved without reading the file again.
  ListIoContext ctx{app_.UI(), *services_.files, services_.regional->Formats(), setupStart_, &hash};
  ctx.givenUp = &givenUp;
  // The file on disk is read and hashed beside the writing of the new one,
  // both under the busy cursor.
  std::future<std::optional<uint64_t>> onDisk;
  bool ok = false;
  app_.UI().Busy([&] {
    if (check) {
      // Gone or unreadable: nothing of it to keep.
      auto read = [files = services_.files, path] { return HashOfFile(*files, path); };
      try {
        onDisk = std::async(std::launch::async, read);
      } catch (const std::system_error&) {
        // Deferred work runs on the thread that first calls get or wait, so the check still takes
        // place.
        onDisk = std::async(std::launch::deferred, read);  // no thread to be had: after the writing
      }
      // get waits for the reading to end and empties the future. True lets the new file take the
      // old one's place: there is no readable file, or its hash is still the remembered one.
      ctx.beforeReplace = [&] {
        const std::optional<uint64_t> h = onDisk.get();
        return !h || *h == file_.hash;
      };
    }
    ok = SaveList(list_, path, ctx);
    // The future is still valid if SaveList ended without calling beforeReplace; the reading is
    // then waited for under the busy cursor. After get it is no longer valid, and wait must not be
    // called on it.
    if (onDisk.valid()) onDisk.wait();
  });
  changed = givenUp;
  if (ok) Saved(path, hash);
  return ok;
}

bool EditHistory::Save(const std::string& path) {
  // A path other than the remembered one is written without the check, since no earlier hash of it
  // is known.
  bool check = !file_.path.empty() && SameFileName(path, file_.path);
  // Say the remembered hash is A and the disk holds B. Write gives up, and on Yes Merge sets the
  // remembered hash to B, so the next round matches and writes. If the file has turned to C by
  // then, the question comes again. After No the check is off, and the next round either writes or
  // fails.
  for (;;) {
    bool changed = false;
    if (Write(path, check, changed)) return true;
    if (!changed) return false;  // the write failed and said so
    const ModalResult a =
        app_.UI().MessageDlg(FileChangedQuestion(path), MsgKind::Warning, Buttons::YesNoCancelHelp,
                             [this] { app_.Help(kUndoHelpContext); });
    if (a == ModalResult::No) {
      check = false;  // written over, as the user chose
    } else if (a != ModalResult::Yes || !Merge(path)) {
      return false;
    }
  }
}

bool EditHistory::Merge(const std::string& path) {
  platform::Files& files = *services_.files;
  // Reading, parsing and merging work on local values up to the end of the try block, so a return
  // from there leaves the list's records and folders as they were.
  MergeResult merged;
  ListAttributes theirsAttr = list_.Attr;
  uint64_t theirsHash = 0;
  try {
    std::vector<char> bytes;
    if (!files.ReadAll(path, bytes)) {
      app_.UI().MessageDlg("Невозможно прочитать файл \n\r" + path, MsgKind::Error, Buttons::Ok);
      return false;
    }
    const bool older = ClassifyFirstLine(FirstLine(bytes)) == FirstLineKind::Older;
    // Hashed before the bytes are moved into the parser, after which they can no longer be relied
    // on.
    theirsHash = HashBytes(std::string_view(bytes.data(), bytes.size()));
    ParsedList theirs = ParseListFile(std::move(bytes), older, services_.regional->Formats());
    ResetAttributesForLoad(theirsAttr);
    ApplyListHeader(theirsAttr, theirs);
    // The list as it was loaded or saved, from the list as it is and the
    // steps since; without them every record of both sides is kept.
    std::vector<uint64_t> base;
    if (!undo_.SavedRecordHashes(base)) base.clear();
    merged = MergeLists(base, list_.Records(), theirs.records);
  } catch (const std::bad_alloc&) {
    app_.UI().ShowMessage("Недостаточно памяти для объединения списков.");
    return false;
  } catch (const std::length_error&) {
    app_.UI().ShowMessage("Недостаточно памяти для объединения списков.");
    return false;
  }
  {
    // The step lives to the end of this block, so it is closed before the status, the editor and
    // the report follow.
    auto step = Record(UndoKind::Merge);
    // The folders as the other side set them, unless the user changed them too.
    if (list_.Attr.DefDir == file_.defDir && list_.Attr.MainDir == file_.mainDir) {
      list_.Attr.DefDir = theirsAttr.DefDir;
      list_.Attr.MainDir = theirsAttr.MainDir;
    }
    step.ExchangeRecords(std::move(merged.records));
    editor_.DropPendingRecord();  // the rows are others now
  }
  status_.SetModified(true);
  if (list_.RecordCount() > 0) {
    change_.SetEnabled(true);
    remove_.SetEnabled(true);
  }
  editor_.ShowCurrentRecord();
  app_.UI().MessageDlg(MergeReport(merged.taken, merged.dropped, merged.conflicts), MsgKind::Information,
                       Buttons::Ok);
  file_.hash = theirsHash;  // what the merge took in: the save goes on unless the file changes again
  return true;
}

void EditHistory::Saved(const std::string& path, uint64_t hash) {
  if (!SameFileName(path, list_.ListFileName)) return;  // a copy elsewhere
  undo_.MarkSaved();
  // Remember builds file_ anew, so the stamp of a declined reload is carried across it.
  const platform::FileStamp declined = file_.declined;
  Remember(path, hash);
  file_.declined = declined;
}

void EditHistory::Activated() {
  // asking_ stops a second question when the box itself leads to another activation. A changed
  // list is not offered a reload, which would lose its changes; Save deals with the file then.
  if (asking_ || list_.Modified || file_.path.empty() || !SameFileName(list_.ListFileName, file_.path))
    return;
  platform::FileStamp now;
  // The stamp is the cheap test: the file is read and hashed just when its stamp is neither the
  // remembered nor the declined one.
  if (!services_.files->Stamp(file_.path, now) || now == file_.stamp || now == file_.declined) return;
  uint64_t hash = 0;
  if (!HashOnDisk(file_.path, hash)) return;
  if (hash == file_.hash) {
    // With the new stamp taken over, the next activation stops at the stamp test and does not read
    // the file again.
    file_.stamp = now;  // written again as it was
    return;
  }
  asking_ = true;
  const ModalResult a =
      app_.UI().MessageDlg(ReloadQuestion(file_.path), MsgKind::Confirmation, Buttons::YesNo);
  asking_ = false;
  if (a == ModalResult::Yes && !list_.Modified) {
    // A copy, because OpenList leads through Load and Loaded to Remember, which clears file_
    // before it reads the path it was given.
    const std::string path = file_.path;
    if (listFiles_.OpenList(path)) return;
  }
  // Reached after No and after a failed load. This stamp is not asked about again, while a later
  // write with another stamp and other contents brings a new question.
  file_.declined = now;
}

}  // namespace tavrix
