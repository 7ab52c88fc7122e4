// Files named by CP1251 paths, through the wide-character API.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "platform/files.h"
#include "platform/win32/wide.h"

namespace tavrix::platform {
namespace {

using win32::Wide;

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return h_; }
  bool Close() {
    if (!Valid()) return true;
    BOOL ok = CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok != FALSE;
  }

 private:
  HANDLE h_;
};

bool WriteAllBytes(HANDLE h, const std::vector<char>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

class Win32Files final : public Files {
 public:
  bool ReadAll(const std::string& path, std::vector<char>& out) override {
    Handle h(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!h.Valid()) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h.Get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > out.max_size() ||
        size.QuadPart > 0x7FFFFFFFLL)
      return false;
    std::vector<char> bytes;
    try {
      bytes.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
      return false;
    }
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

  bool WriteSafely(const std::string& path, const std::vector<char>& bytes) override {
    const std::wstring target = Wide(path);
    DWORD attrs = GetFileAttributesW(target.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES &&
        (attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
      return false;  // never replace a read-only file or a folder

    // A fresh name in the same folder, so that the final rename stays on one volume.
    static std::atomic<unsigned> counter{0};
    std::wstring temp;
    HANDLE raw = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && raw == INVALID_HANDLE_VALUE; ++attempt) {
      temp = target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"_" +
             std::to_wstring(counter.fetch_add(1)) + L".tmp";
      raw = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (raw == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
          GetLastError() != ERROR_ALREADY_EXISTS)
        return false;  // folder missing, no rights, ...
    }
    if (raw == INVALID_HANDLE_VALUE) return false;

    Handle h(raw);
    bool ok = WriteAllBytes(h.Get(), bytes) && FlushFileBuffers(h.Get()) != FALSE;
    ok = h.Close() && ok;
    // The new file keeps the old one's hidden, system and archive marks.
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    if (ok && attrs != INVALID_FILE_ATTRIBUTES && (attrs & kept) != 0)
      ok = SetFileAttributesW(temp.c_str(), attrs & kept) != FALSE;
    if (ok)
      ok = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
  }

  bool Delete(const std::string& path) override { return DeleteFileW(Wide(path).c_str()) != FALSE; }

  bool Exists(const std::string& path) override {
    DWORD attrs = GetFileAttributesW(Wide(path).c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }
};

}  // namespace

Files& SystemFiles() {
  static Win32Files files;
  return files;
}

}  // namespace tavrix::platform
