#include "app/documents.h"

#include "core/cp1251.h"
#include "core/doc_path.h"

namespace tavrix {

namespace shell_result = platform::shell_result;
using forms::Buttons;
using forms::ModalResult;
using forms::MsgKind;
using platform::Entry;

namespace {

constexpr const char* kTooLongName = "Слишком длинное имя файла:\n\r";
// A document opened for the user is shown: started hidden, its program would
// run with no window the user could see or close.
constexpr platform::ShowMode kOpenDocumentShow = platform::ShowMode::Normal;
constexpr const char* kDefaultDirectory = "C:\\";

// The entry the full path names, or the shell's failure code when there is
// none: "file not found" inside an existing folder, "path not found" else.
struct Found {
  Entry entry;
  int failure = 0;
};

Found FindEntry(const std::string& full, const DocumentContext& ctx) {
  Found found{ctx.files.Find(full)};
  if (found.entry.kind == Entry::Kind::None)
    found.failure = ctx.files.Find(DirectoryPart(full, PathSeparators::AlsoSlash)).kind == Entry::Kind::Folder
                        ? shell_result::FileNotFound
                        : shell_result::PathNotFound;
  return found;
}

// What both commands check before the shell is called: the name fits the
// shell's buffer, can be a file's name at all and names an existing entry.
// False after the message that says why not.
bool Checked(const std::string& full, const std::string& shellName, std::string (*message)(int),
             const DocumentContext& ctx, Found& found) {
  if (CharCount(shellName) > kShellBufferChars) {
    ctx.ui.ShowMessage(kTooLongName + full);
    return false;
  }
  // A control character would cut the name the system sees short of the one
  // checked here, and no file has a double quote in its name.
  if (!IsPossibleFileName(full)) {
    ctx.ui.ShowMessage(message(shell_result::FileNotFound));
    return false;
  }
  found = FindEntry(full, ctx);
  if (found.failure != 0) {
    ctx.ui.ShowMessage(message(found.failure));
    return false;
  }
  return true;
}

}  // namespace

std::string OpenFailureMessage(int r) {
  switch (r) {
    case shell_result::OutOfResources:
      return "Недостаточно ресурсов для запуска программы";
    case shell_result::FileNotFound:
      return "Указанный файл не найден";
    case shell_result::PathNotFound:
      return "Указанный путь не найден";
    case shell_result::AccessDenied:
    case shell_result::SharingViolation:
      return "Windows не разрешает доступ к файлу.\n\rВозможно, файл уже открыт другой программой.";
    case shell_result::AssociationIncomplete:
      return "Файл указанного типа неверно ассоциирован.";
    case shell_result::NoAssociation:
      return "Для файла указанного типа отсутствует ассоциированная программа.\n\r"
             "Проверьте наличие программы для просмотра файлов указанного типа.";
    default:
      return "Системная ошибка при загрузке файла";
  }
}

std::string PrintFailureMessage(int r) {
  switch (r) {
    case shell_result::OutOfResources:
      return "Недостаточно ресурсов для запуска файла на печать";
    case shell_result::FileNotFound:
      return "Указанный файл не найден";
    case shell_result::PathNotFound:
      return "Указанный путь не найден";
    case shell_result::SharingViolation:
      return "Нет доступа к файлу";
    case shell_result::NoAssociation:
      return "Для файла указанного типа отсутствует ассоциированная программа.\n\r"
             "Проверьте наличие программы, печатающую файл указанного типа.";
    default:
      return "Системная ошибка при загрузке файла на принтер";
  }
}

std::string DocumentFullPath(const DocumentList& list, std::string_view location,
                             const DocumentContext& ctx) {
  return FullPathOf(ResolveDocumentPath(location, list.Attr.MainDir, list.Attr.DefDir, ctx.programDir),
                    ctx.files.CurrentFolder());
}

std::string ExistingDocument(const DocumentList& list, std::string_view location,
                             const DocumentContext& ctx) {
  const std::string full = DocumentFullPath(list, location, ctx);
  Found found;
  return Checked(full, full, OpenFailureMessage, ctx, found) ? full : std::string();
}

void OpenDocument(const DocumentList& list, std::string_view location, const DocumentContext& ctx) {
  const std::string full = DocumentFullPath(list, location, ctx);
  const std::string shellName = ShellExactName(full);
  Found found;
  if (!Checked(full, shellName, OpenFailureMessage, ctx, found)) return;
  if (found.entry.kind == Entry::Kind::File && LowerExtension(full) == ".txt") {
    const std::string cmd = "notepad.exe \"" + full + "\"";
    if (CharCount(cmd) > kShellBufferChars) {
      ctx.ui.ShowMessage(kTooLongName + full);
      return;
    }
    ctx.shell.Exec(cmd, platform::ShowMode::Restore);
    return;
  }
  const int r = ctx.shell.Execute("open", shellName, "", kDefaultDirectory, kOpenDocumentShow);
  if (!shell_result::Succeeded(r)) ctx.ui.ShowMessage(OpenFailureMessage(r));
}

void PrintDocument(const DocumentList& list, std::string_view location, const DocumentContext& ctx) {
  const std::string full = DocumentFullPath(list, location, ctx);
  const std::string shellName = ShellExactName(full);
  Found found;
  if (!Checked(full, shellName, PrintFailureMessage, ctx, found)) return;
  // A folder is no document: its print verb opens a file window.
  if (found.entry.kind == Entry::Kind::Folder) {
    ctx.ui.ShowMessage(PrintFailureMessage(shell_result::FileNotFound));
    return;
  }
  // Printing a program would start it: no program prints one. Judged on the
  // name given and on the file's own (long) name.
  const std::string extensions = ctx.shell.ProgramExtensions();
  if (IsProgramFile(full, extensions) || IsProgramFile(found.entry.name, extensions)) {
    ctx.ui.ShowMessage(PrintFailureMessage(shell_result::NoAssociation));
    return;
  }
  const int r = ctx.shell.Execute("print", shellName, "", kDefaultDirectory, platform::ShowMode::Hide);
  if (!shell_result::Succeeded(r)) ctx.ui.ShowMessage(PrintFailureMessage(r));
}

std::string OfferToRecycleDocument(const DocumentList& list, std::string_view location,
                                   const DocumentContext& ctx) {
  const std::string file = DocumentFullPath(list, location, ctx);
  if (!IsPossibleFileName(file)) {
    ctx.ui.ShowMessage(OpenFailureMessage(shell_result::FileNotFound));
    return {};
  }
  const ModalResult keep =
      ctx.ui.MessageDlg("Оставить файл \"" + file + "\"\n\rна диске?", MsgKind::Confirmation, Buttons::YesNo);
  if (keep != ModalResult::No) return {};  // Yes, or the box closed without an answer: keep it
  if (!ctx.files.Recycle(file)) {
    ctx.ui.ShowMessage("Невозможно удалить файл\n\r" + file);
    return {};
  }
  return file;
}

DocumentLauncher::DocumentLauncher(const DocumentList& list, const forms::Table& table, DocumentContext ctx)
    : list_(list), table_(table), ctx_(ctx) {}

void DocumentLauncher::OpenCurrent() const {
  const int row = table_.Row();
  if (row > 0 && row < list_.RowCount()) OpenDocument(list_, list_.Cell(row, 1), ctx_);
}

void DocumentLauncher::PrintCurrent() const {
  const int row = table_.Row();
  if (row > 0 && row < list_.RowCount()) PrintDocument(list_, list_.Cell(row, 1), ctx_);
}

std::string DocumentLauncher::OfferToRecycle(std::string_view location) const {
  return OfferToRecycleDocument(list_, location, ctx_);
}

}  // namespace tavrix
