#include "app/list_io.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/content_hash.h"
#include "core/list_file.h"
#include "core/version.h"

namespace tavrix {

using forms::Buttons;
using forms::ModalResult;
using forms::MsgKind;

const char* const kNewerVersionNotice =
    "Файл записан более новой версией программы.\n\r"
    "Некоторые данные могут быть потеряны в случае сохранения.";

std::string ReadErrorText(const std::string& path) { return "Невозможно прочитать файл \n\r" + path; }

std::string NoMemoryText(const std::string& path) {
  return "Список из файла \n\r" + path + "\n\rне помещается в памяти.";
}

std::string WriteErrorText(const std::string& path) { return "Ошибка записи файла \n\r" + path; }

std::string OlderFormatQuestion(const std::string& path) {
  return "Указанный файл списка не является совместимым с Orvane Tavrix " TAVRIX_VERSION
         ".\n\r"
         "Если это файл предыдущей версии программы, то он будет загружен,\n\r"
         "но после сохранения - преобразован в новый формат.\n\r"
         "Загрузить файл \"" +
         path + "\"?";
}

namespace {

bool ReadFailed(const std::string& path, ListIoContext& ctx) {
  if (!ctx.setupStart) ctx.ui.MessageDlg(ReadErrorText(path), MsgKind::Error, Buttons::Ok);
  return false;
}

// The file is readable, but its list needs more memory than is left.
bool NoMemory(const std::string& path, ListIoContext& ctx) {
  if (!ctx.setupStart) ctx.ui.MessageDlg(NoMemoryText(path), MsgKind::Error, Buttons::Ok);
  return false;
}

}  // namespace

bool LoadList(DocumentList& list, const std::string& path, ListIoContext& ctx) {
  // A load that fails leaves the open list whole, its folders included: they
  // are written with it at the next save, and its documents are found by them.
  const ListAttributes before = list.Attr;
  struct RestoreOnFailure {
    DocumentList& list;
    const ListAttributes& before;
    bool loaded = false;
    ~RestoreOnFailure() {
      if (!loaded) list.Attr = before;
    }
  } restore{list, before};
  ResetAttributesForLoad(list.Attr);
  // A save of this list that was killed part-way left its temporary file,
  // as large as the list; no save reads it back.
  ctx.files.RemoveSaveLeftover(path);

  // Reading and parsing a large file take a while: the windows go on
  // painting meanwhile (the questions come between the two).
  std::vector<char> bytes;
  enum class Outcome { Done, Failed, NoMemory };
  Outcome read = Outcome::Failed;
  ctx.ui.LongWork([&](forms::Progress&) {
    try {
      read = ctx.files.ReadAll(path, bytes) ? Outcome::Done : Outcome::Failed;
    } catch (const std::bad_alloc&) {  // a file larger than the memory left
      read = Outcome::NoMemory;
    } catch (const std::length_error&) {
      read = Outcome::Failed;
    }
  });
  if (read == Outcome::NoMemory) return NoMemory(path, ctx);
  if (read != Outcome::Done) return ReadFailed(path, ctx);

  if (ctx.contentHash) *ctx.contentHash = HashBytes(std::string_view(bytes.data(), bytes.size()));
  bool older = false;
  switch (ClassifyFirstLine(FirstLine(bytes))) {
    case FirstLineKind::Older: {
      const ModalResult answer = ctx.ui.MessageDlg(OlderFormatQuestion(path), MsgKind::Warning,
                                                   Buttons::YesNoHelp, [&ctx] { ctx.ui.Help(0); });
      if (answer != ModalResult::Yes) return false;
      older = true;
      break;
    }
    case FirstLineKind::Newer:
      ctx.ui.ShowMessage(kNewerVersionNotice);
      break;
    case FirstLineKind::Current:
      break;
  }

  ParsedList parsed;
  Outcome parsedOk = Outcome::Failed;
  ctx.ui.LongWork([&](forms::Progress&) {
    try {
      parsed = ParseListFile(std::move(bytes), older, ctx.formats);
      parsedOk = Outcome::Done;
    } catch (const std::length_error&) {
      parsedOk = Outcome::Failed;
    } catch (const std::bad_alloc&) {
      parsedOk = Outcome::NoMemory;
    }
  });
  if (parsedOk == Outcome::NoMemory) return NoMemory(path, ctx);
  if (parsedOk != Outcome::Done) return ReadFailed(path, ctx);
  ApplyParsedList(list, std::move(parsed));
  list.ListFileName = path;
  restore.loaded = true;
  return true;
}

bool SaveList(const DocumentList& list, const std::string& path, ListIoContext& ctx) {
  bool ok = false;
  ctx.files.RemoveSaveLeftover(path);  // also when this save fails before it writes
  // How far the save has got: the bytes written against the texts held and
  // the line ends of the records (near the file's size).
  const double expected =
      static_cast<double>(list.Records().ArenaBytes()) + 8.0 * static_cast<double>(list.RecordCount()) + 1;
  ctx.ui.LongWork([&](forms::Progress& progress) {
    try {
      // Written as it is made: a save needs no copy of the whole file in memory.
      ContentHasher hash;
      double written = 0;
      ok = ctx.files.WriteSafelyStreamed(path, [&](const platform::Files::ByteWriter& write) {
        try {
          BufferedWriter out(
              [&](const char* data, size_t n) {
                written += static_cast<double>(n);
                progress.Set(std::min(0.99, written / expected));
                if (ctx.contentHash) hash.Add(data, n);
                return write(data, n);
              },
              256u << 10);
          WriteListFile(out, list, ctx.formats);
          if (!out.Flush()) return false;
          if (ctx.beforeReplace && !ctx.beforeReplace()) {
            if (ctx.givenUp) *ctx.givenUp = true;
            return false;
          }
          return true;
        } catch (const std::bad_alloc&) {
          return false;  // the previous file stays as it was
        }
      });
      if (ok && ctx.contentHash) *ctx.contentHash = hash.Value();
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  });
  if (!ok && !(ctx.givenUp && *ctx.givenUp))
    ctx.ui.MessageDlg(WriteErrorText(path), MsgKind::Error, Buttons::Ok);
  return ok;
}

}  // namespace tavrix
