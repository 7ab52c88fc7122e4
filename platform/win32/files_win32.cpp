// Files named by CP1251 paths, through the wide-character API.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <new>

#include "core/doc_path.h"
#include "platform/files.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace tavrix::platform {
namespace {

using win32::FileHandle;
using win32::FindHandle;
using win32::Narrow;
using win32::Wide;

bool WriteAllBytes(HANDLE h, const char* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(h, data + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

// Turns `p` into the long form ("\\?\" and the full path), which has no
// length limit short of the system's. False when the full path cannot be had.
bool LongForm(std::wstring& p) {
  const DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
  if (n == 0) return false;
  std::wstring out(n, L'\0');
  const DWORD got = GetFullPathNameW(p.c_str(), n, out.data(), nullptr);
  if (got == 0 || got >= n) return false;
  out.resize(got);
  if (out.rfind(L"\\\\.\\", 0) == 0) return false;  // a device
  if (out.rfind(L"\\\\?\\", 0) != 0)
    out = out.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC\\" + out.substr(2) : L"\\\\?\\" + out;
  p = std::move(out);
  return true;
}

// The name a file is opened by: a path as long as MAX_PATH or longer in the
// long form, where Windows takes it whatever its long-path setting (saves
// and reads alike); a shorter one as it is.
std::wstring FileName(const std::string& path) {
  std::wstring w = Wide(path);
  if (w.size() >= MAX_PATH) LongForm(w);
  return w;
}

// The temporary file of a safe write of `path`, beside it.
std::wstring TemporaryPath(const std::string& path) {
  const std::string folder = DirectoryPart(path, PathSeparators::AlsoSlash);
  return Wide(folder + SaveTemporaryName(path.substr(folder.size())));
}

class Win32Files final : public Files {
 public:
  bool ReadAll(const std::string& path, std::vector<char>& out) override {
    FileHandle h(CreateFileW(FileName(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                             nullptr));
    if (!h) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h.Get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > out.max_size() || size.QuadPart > 0x7FFFFFFFLL)
      return false;
    std::vector<char> bytes;
    bytes.resize(static_cast<size_t>(size.QuadPart));  // std::bad_alloc when it does not fit
    size_t done = 0;
    while (done < bytes.size()) {
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
      DWORD got = 0;
      if (!ReadFile(h.Get(), bytes.data() + done, chunk, &got, nullptr)) return false;
      if (got == 0) break;  // the file shrank while we read it
      done += got;
    }
    bytes.resize(done);
    out.swap(bytes);
    return true;
  }

  bool ReadPieces(const std::string& path, PieceSink& sink) override {
    FileHandle h(CreateFileW(FileName(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                             nullptr));
    if (!h) return false;
    for (;;) {
      const std::span<char> room = sink.Room();
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(room.size(), 1u << 20));
      DWORD got = 0;
      if (!ReadFile(h.Get(), room.data(), chunk, &got, nullptr)) return false;
      if (got == 0 || !sink.Filled(got)) return true;
    }
  }

  bool WriteSafely(const std::string& path, const std::vector<char>& bytes) override {
    return WriteSafelyStreamed(
        path, [&bytes](const ByteWriter& write) { return write(bytes.data(), bytes.size()); });
  }

  bool WriteSafelyStreamed(const std::string& path,
                           const std::function<bool(const ByteWriter& write)>& produce) override {
    std::wstring target = FileName(path);
    const DWORD attrs = GetFileAttributesW(target.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES &&
        (attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
      return false;  // never replace a read-only file or a folder

    // One name in the same folder for every save of this file (the final
    // rename stays on one volume, and a save that was killed leaves at most
    // this one file, which the next save takes over).
    std::wstring temp = TemporaryPath(path);
    if (temp.size() >= MAX_PATH && !(LongForm(target) && LongForm(temp))) return false;

    // No sharing but delete: a second save of the same file cannot open the
    // temporary file until this one has renamed or deleted it, and the
    // rename below works on the open file.
    FileHandle h;
    for (int attempt = 0; attempt < 2 && !h; ++attempt) {
      h.Reset(CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
      // A file left by a killed save that had already given it the
      // target's hidden or system mark cannot be recreated as a normal one.
      if (!h && GetLastError() == ERROR_ACCESS_DENIED && attempt == 0) {
        const DWORD left = GetFileAttributesW(temp.c_str());
        const DWORD marks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        if (left == INVALID_FILE_ATTRIBUTES || (left & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            (left & marks) == 0 || !SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL))
          return false;
      } else if (!h) {
        return false;  // being written by another save, folder missing, no rights, ...
      }
    }
    if (!h) return false;

    const HANDLE out = h.Get();
    bool ok = produce([out](const char* data, size_t n) { return WriteAllBytes(out, data, n); }) &&
              FlushFileBuffers(h.Get()) != FALSE;
    // The new file keeps the old one's hidden, system and archive marks.
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    if (ok && attrs != INVALID_FILE_ATTRIBUTES && (attrs & kept) != 0) {
      FILE_BASIC_INFO info{};
      info.FileAttributes = attrs & kept;
      ok = SetFileInformationByHandle(h.Get(), FileBasicInfo, &info, sizeof info) != FALSE;
    }
    // Renamed while still open, so that no other save can get at the file
    // between its last byte and the rename.
    if (ok)
      ok = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
           FALSE;
    if (!ok) DeleteFileW(temp.c_str());  // goes when the handle closes
    h.Reset();                           // the data was flushed before the rename
    return ok;
  }

  bool Delete(const std::string& path) override { return DeleteFileW(FileName(path).c_str()) != FALSE; }

  bool Recycle(const std::string& path) override {
    // The shell takes patterns and deletes folders whole: only one file goes.
    if (path.find_first_of("*?") != std::string::npos) return false;
    const std::wstring wide = Wide(path);
    const DWORD attrs = GetFileAttributesW(wide.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    // The recycle bin needs the full path; the list ends with a second NUL.
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return false;
    std::wstring from(n + 1, L'\0');
    if (GetFullPathNameW(wide.c_str(), n, from.data(), nullptr) == 0) return false;
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    if (SHFileOperationW(&op) != 0 || op.fAnyOperationsAborted) return false;
    return GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES;
  }

  std::vector<std::string> FilesIn(const std::string& folder) override { return Listed(folder, false); }
  std::vector<std::string> FoldersIn(const std::string& folder) override { return Listed(folder, true); }

  // The files, or the folders but links and the dots, directly inside `folder`, sorted.
  static std::vector<std::string> Listed(const std::string& folder, bool folders) {
    std::string base = folder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    std::vector<std::string> out;
    WIN32_FIND_DATAW fd;
    const FindHandle h(FindFirstFileW(FileName(base + "*").c_str(), &fd));
    if (!h) return out;
    do {
      const bool isFolder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      const bool link = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      const bool dots = fd.cFileName[0] == L'.' &&
                        (fd.cFileName[1] == 0 || (fd.cFileName[1] == L'.' && fd.cFileName[2] == 0));
      if (folders ? isFolder && !link && !dots : !isFolder) out.push_back(base + Narrow(fd.cFileName));
    } while (FindNextFileW(h.Get(), &fd));
    std::sort(out.begin(), out.end());
    return out;
  }

  Entry Find(const std::string& path) override {
    Entry entry;
    if (path.find_first_of("*?") != std::string::npos) return entry;  // a pattern names no one entry
    const std::wstring wide = Wide(path);
    const DWORD attrs = GetFileAttributesW(wide.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return entry;
    if ((attrs & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      entry.kind = Entry::Kind::Folder;
      return entry;
    }
    entry.kind = Entry::Kind::File;
    // The folder lists the file by its long name, whatever form the path gave.
    WIN32_FIND_DATAW fd;
    if (const FindHandle h(FindFirstFileW(wide.c_str(), &fd)); h) entry.name = Narrow(fd.cFileName);
    return entry;
  }

  std::string CurrentFolder() override {
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return {};
    std::wstring out(n, L'\0');
    const DWORD got = GetCurrentDirectoryW(n, out.data());
    if (got == 0 || got >= n) return {};
    out.resize(got);
    return Narrow(out);
  }

  bool RemoveSaveLeftover(const std::string& path) override {
    std::wstring temp = TemporaryPath(path);
    if (temp.size() >= MAX_PATH && !LongForm(temp)) return false;
    // Opened to be deleted and shared with no one: a running save holds the
    // file open for writing, so the open fails then and the file stays. A
    // link of that name goes itself, never what it points to.
    FileHandle h(CreateFileW(temp.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h) return false;
    h.Reset();  // the file goes as it closes
    return GetFileAttributesW(temp.c_str()) == INVALID_FILE_ATTRIBUTES;
  }

  bool Stamp(const std::string& path, FileStamp& out) override {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &d)) return false;
    if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    out = {(uint64_t{d.nFileSizeHigh} << 32) | d.nFileSizeLow,
           static_cast<int64_t>((uint64_t{d.ftLastWriteTime.dwHighDateTime} << 32) |
                                d.ftLastWriteTime.dwLowDateTime)};
    return true;
  }

  bool Exists(const std::string& path) override {
    DWORD attrs = GetFileAttributesW(FileName(path).c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }
};

}  // namespace

Files& SystemFiles() {
  static Win32Files files;
  return files;
}

}  // namespace tavrix::platform
