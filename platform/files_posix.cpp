// Files on a POSIX system: CP1251 paths are converted to UTF-8.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "platform/files.h"

namespace tavrix::platform {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool Close() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The temporary file of a safe write of `target` (a native path), beside it.
std::string TemporaryPathOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
         SaveTemporaryName(Utf8ToCp1251(base));
}

// Takes the lock of a save on `fd`, opened from `name`: false when another
// save holds it, or when `name` no longer gives that regular file.
bool LockedAsNamed(int fd, const std::string& name) {
  struct stat own {
  }, named{};
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &own) == 0 &&
         ::lstat(name.c_str(), &named) == 0 && own.st_dev == named.st_dev && own.st_ino == named.st_ino &&
         S_ISREG(own.st_mode);
}

class PosixFiles : public Files {
 public:
  bool ReadAll(const std::string& path, std::vector<char>& out) override {
    const std::string native = Cp1251ToUtf8(path);
    FileDescriptor fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    std::vector<char> bytes;
    if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size) + 1);
    size_t used = 0;
    for (;;) {
      if (bytes.capacity() == used) bytes.reserve(used < 65536 ? 65536 : used * 2);
      bytes.resize(bytes.capacity());
      const ssize_t r = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
      if (r < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (r == 0) break;
      used += static_cast<size_t>(r);
    }
    bytes.resize(used);
    out.swap(bytes);
    return true;
  }

  bool ReadView(const std::string& path, const std::function<bool(std::string_view bytes)>& use) override {
    const std::string native = Cp1251ToUtf8(path);
    FileDescriptor fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    if (!S_ISREG(st.st_mode) || st.st_size <= 0) return Files::ReadView(path, use);  // pipes, empty files
    const size_t size = static_cast<size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
    if (map == MAP_FAILED) return Files::ReadView(path, use);
    ::madvise(map, size, MADV_SEQUENTIAL);
    struct Unmap {
      void* p;
      size_t n;
      ~Unmap() { ::munmap(p, n); }
    } unmap{map, size};
    return use(std::string_view(static_cast<const char*>(map), size));
  }

  bool ReadPieces(const std::string& path, PieceSink& sink) override {
    const std::string native = Cp1251ToUtf8(path);
    FileDescriptor fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    for (;;) {
      const std::span<char> room = sink.Room();
      const ssize_t r = ::read(fd.get(), room.data(), room.size());
      if (r < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (r == 0 || !sink.Filled(static_cast<size_t>(r))) return true;
    }
  }

  bool WriteSafely(const std::string& path, const std::vector<char>& bytes) override {
    return WriteSafelyStreamed(
        path, [&bytes](const ByteWriter& write) { return write(bytes.data(), bytes.size()); });
  }

  bool WriteSafelyStreamed(const std::string& path,
                           const std::function<bool(const ByteWriter& write)>& produce) override {
    std::string target = Cp1251ToUtf8(path);
    // Replace the file a symbolic link names, not the link.
    struct stat lst {};
    if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
      char* real = ::realpath(target.c_str(), nullptr);
      if (real) {
        target = real;
        std::free(real);
      }
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return false;
    // A read-only file is not replaced (also not by root, who may write anything).
    if (exists && ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) return false;

    const std::string folder = FolderOf(target);
    // One name in the same folder for every save of this file: a save that
    // was killed leaves at most this one file, which the next save takes over.
    const std::string tmp = TemporaryPathOf(target);
    FileDescriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return false;
    // A second save of the same file fails while this one runs. The lock is
    // taken on the file the name gave; when that is no longer the file the
    // name gives (another save renamed or removed it in between), this save
    // fails too rather than write over what the other one put in place.
    if (!LockedAsNamed(fd.get(), tmp)) return false;
    if (::ftruncate(fd.get(), 0) != 0) {
      ::unlink(tmp.c_str());
      return false;
    }
    const int out = fd.get();
    off_t written = 0, flushed = 0;
    bool ok = produce([out, &written, &flushed](const char* data, size_t n) {
      // Written in slices, and each slice of 8 MiB handed to the disk as soon
      // as it is complete, so that the flush at the end has little left to do.
      constexpr size_t kSlice = 8u << 20;
      while (n > 0) {
        const size_t part = std::min(n, kSlice - static_cast<size_t>(written % kSlice));
        if (!WriteAll(out, data, part)) return false;
        data += part;
        n -= part;
        written += static_cast<off_t>(part);
#ifdef __linux__
        if (written - flushed >= static_cast<off_t>(kSlice)) {
          ::sync_file_range(out, flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
          flushed = written;
        }
#endif
      }
      return true;
    });
    if (ok) {
      // The new file gets the old file's permissions, or the usual ones.
      mode_t mode;
      if (exists) {
        mode = st.st_mode & 07777;
        // Keep the owner too where allowed (root saving another user's list);
        // elsewhere the file simply becomes the saver's.
        const int owned = ::fchown(fd.get(), st.st_uid, st.st_gid);
        (void)owned;
      } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
      }
      ok = ::fchmod(fd.get(), mode) == 0 || !exists;
    }
    ok = ok && ::fsync(fd.get()) == 0;
    // Renamed while still locked, so that no other save can get at the file
    // between its last byte and the rename.
    ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    fd.Close();  // the data was synced before the rename
    if (!ok) return false;
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());  // best effort: makes the rename durable
    return true;
  }

  bool Delete(const std::string& path) override { return ::unlink(Cp1251ToUtf8(path).c_str()) == 0; }

  // No recycle bin here: a regular file is removed.
  bool Recycle(const std::string& path) override {
    const std::string p = Cp1251ToUtf8(path);
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(p.c_str()) == 0;
  }

  std::vector<std::string> FilesIn(const std::string& folder) override { return Listed(folder, false); }
  std::vector<std::string> FoldersIn(const std::string& folder) override { return Listed(folder, true); }

  // The regular files (links followed), or the folders (links not), directly inside `folder`, sorted.
  static std::vector<std::string> Listed(const std::string& folder, bool folders) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    std::vector<std::string> out;
    DIR* d = ::opendir(Cp1251ToUtf8(base).c_str());
    if (!d) return out;
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string full = Cp1251ToUtf8(base) + name;
      struct stat st {};
      if (folders ? ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                  : ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        out.push_back(base + Utf8ToCp1251(name));
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
  }

  bool Exists(const std::string& path) override {
    struct stat st {};
    return ::stat(Cp1251ToUtf8(path).c_str(), &st) == 0;
  }

  Entry Find(const std::string& path) override {
    Entry entry;
    struct stat st {};
    if (::stat(Cp1251ToUtf8(path).c_str(), &st) != 0) return entry;
    if (S_ISDIR(st.st_mode)) {
      entry.kind = Entry::Kind::Folder;
      return entry;
    }
    entry.kind = Entry::Kind::File;
    const size_t slash = path.rfind('/');
    entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
    return entry;
  }

  std::string CurrentFolder() override {
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return {};
    std::string out = Utf8ToCp1251(cwd);
    std::free(cwd);
    return out;
  }

  bool RemoveSaveLeftover(const std::string& path) override {
    const std::string tmp = TemporaryPathOf(Cp1251ToUtf8(path));
    FileDescriptor fd(::open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return false;
    // A running save holds the lock; the file removed is the one locked.
    return LockedAsNamed(fd.get(), tmp) && ::unlink(tmp.c_str()) == 0;
  }

  bool Stamp(const std::string& path, FileStamp& out) override {
    struct stat st {};
    if (::stat(Cp1251ToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = {static_cast<uint64_t>(st.st_size),
           static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return true;
  }
};

}  // namespace

Files& SystemFiles() {
  static PosixFiles files;
  return files;
}

}  // namespace tavrix::platform

#endif  // _WIN32
