#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp1251.h"

namespace tavrix::platform {

// Takes a file's bytes piece by piece, in order: Room gives where the next
// bytes go (at least one byte of room), Filled tells how many went there and
// returns false when the rest of the file is not wanted.
class PieceSink {
 public:
  virtual ~PieceSink() = default;
  virtual std::span<char> Room() = 0;
  virtual bool Filled(size_t n) = 0;
};

// What a path names, as the system finds it.
struct Entry {
  enum class Kind { None, File, Folder };
  Kind kind = Kind::None;
  // A file's own name as its folder lists it (the long name, also when the
  // path gave the short one), without the folder; empty for a folder.
  std::string name;
};

// A file's size and time of its last writing (in the system's own units).
struct FileStamp {
  uint64_t size = 0;
  int64_t time = 0;
  bool operator==(const FileStamp&) const = default;
};

// Files named by CP1251 paths (converted to the system's form by the implementation).
class Files {
 public:
  virtual ~Files() = default;
  // The file's size and time; false when there is no such file. This
  // version reads the file for its size and gives no time.
  virtual bool Stamp(const std::string& path, FileStamp& out) {
    std::vector<char> bytes;
    if (!ReadAll(path, bytes)) return false;
    out = {bytes.size(), 0};
    return true;
  }
  // Reads the whole file; false when it cannot be opened or read. Throws
  // std::bad_alloc when its bytes do not fit in the memory left.
  virtual bool ReadAll(const std::string& path, std::vector<char>& out) = 0;
  // Reads the file from its start into `sink` until its end or until the sink
  // wants no more, holding no more of it than a piece; false when it cannot
  // be opened or read (the sink may have had part of it by then). This
  // version reads the whole file first.
  virtual bool ReadPieces(const std::string& path, PieceSink& sink) {
    std::vector<char> bytes;
    if (!ReadAll(path, bytes)) return false;
    for (size_t done = 0; done < bytes.size();) {
      const std::span<char> room = sink.Room();
      const size_t n = std::min(room.size(), bytes.size() - done);
      std::memcpy(room.data(), bytes.data() + done, n);
      done += n;
      if (!sink.Filled(n)) break;
    }
    return true;
  }
  // Writes `bytes` to a temporary file in the same folder and puts it in
  // place of `path` only after it is complete and closed. On failure the
  // previous file is left exactly as it was and false is returned.
  // The temporary file's name is SaveTemporaryName of the target's name: a
  // save killed part-way leaves that one file at most, and the next save of
  // the same file reuses it. While one save of a file is running, another
  // save of it (from another process) fails.
  virtual bool WriteSafely(const std::string& path, const std::vector<char>& bytes) = 0;
  // Calls `use` once with the whole file's bytes, which stay valid during
  // the call (where the system can, the file is mapped rather than copied:
  // another program that shortens the file meanwhile ends this one); false
  // when the file cannot be opened or read, or when `use` returns false.
  // This version reads the whole file.
  virtual bool ReadView(const std::string& path, const std::function<bool(std::string_view bytes)>& use) {
    std::vector<char> bytes;
    return ReadAll(path, bytes) && use(std::string_view(bytes.data(), bytes.size()));
  }
  // WriteSafely for bytes that are made as they are written: `produce` is
  // called once with a writer to the temporary file and returns false to
  // give up. The file is put in place only when `produce` returned true and
  // every write, the flush to the disk and the rename succeeded; otherwise
  // the previous file is left exactly as it was and false is returned. The
  // temporary file and the exclusion of a second save are WriteSafely's.
  // This version collects the bytes first.
  using ByteWriter = std::function<bool(const char* data, size_t n)>;
  virtual bool WriteSafelyStreamed(const std::string& path,
                                   const std::function<bool(const ByteWriter& write)>& produce) {
    std::vector<char> bytes;
    const ByteWriter collect = [&bytes](const char* data, size_t n) {
      bytes.insert(bytes.end(), data, data + n);
      return true;
    };
    return produce(collect) && WriteSafely(path, bytes);
  }
  virtual bool Delete(const std::string& path) = 0;
  // Moves one file to the system's recycle bin, silently, so that the user can
  // still bring it back; false when the path names no file (a folder, a
  // pattern of names, nothing) or the file cannot be moved. Where the system
  // has no recycle bin the file is deleted.
  virtual bool Recycle(const std::string& path) = 0;
  // Whether a file or folder of that name exists. May be called from any
  // thread (the check of the documents asks from threads of its own), and
  // may take long for a network folder that does not answer.
  virtual bool Exists(const std::string& path) = 0;
  // The files directly inside a folder (no folders), as full paths sorted by
  // name; empty when `folder` names no folder. `folder` may end with a backslash.
  virtual std::vector<std::string> FilesIn(const std::string& folder) = 0;
  // The folders directly inside a folder, as full paths sorted by name; empty
  // when `folder` names no folder. Links to folders elsewhere (junctions,
  // symbolic links) are left out, so a walk down the folders ends. This
  // version finds none.
  virtual std::vector<std::string> FoldersIn(const std::string&) { return {}; }
  // The file or folder `path` names exactly (no pattern, no extension added).
  virtual Entry Find(const std::string& path) = 0;
  // The process's current folder as a full path.
  virtual std::string CurrentFolder() = 0;
  // Deletes the temporary file a safe write of `path` that was killed
  // part-way left behind (see WriteSafely), unless a save is writing it now:
  // a running save holds it open, and a file held open is never touched.
  // True when a leftover was deleted.
  virtual bool RemoveSaveLeftover(const std::string& path) = 0;
};

// The temporary file name of a safe write of a file named `fileName` (no
// folder): "~tvr", eight hexadecimal digits of a hash of the name in lower
// case (file names differ in case only on some systems), ".tmp". It is short
// whatever the length of the name, so the temporary path is at most a few
// characters longer than the folder.
inline std::string SaveTemporaryName(std::string_view fileName) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const char c : fileName) {
    h ^= LowerCp1251(static_cast<unsigned char>(c));
    h *= 16777619u;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "~tvr";
  for (int shift = 28; shift >= 0; shift -= 4) name += kHex[(h >> shift) & 0xF];
  return name + ".tmp";
}

// The native implementation for the build's system (POSIX or Win32).
Files& SystemFiles();

}  // namespace tavrix::platform
