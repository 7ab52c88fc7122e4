// Read-only file mappings for tvrtool on POSIX systems.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/cp1251.h"
#include "tools/tvrtool/cli.h"

namespace tavrix::tvrtool {

namespace {

// Owns one read-only mapping and unmaps it on destruction, so text taken from Bytes() must not
// outlive the view. A null base stands for an empty file.
class PosixView : public FileView {
 public:
  PosixView(void* base, size_t size) : base_(base), size_(size) {}
  ~PosixView() override {
    if (base_) ::munmap(base_, size_);
  }
  std::string_view Bytes() const override {
    return base_ ? std::string_view(static_cast<const char*>(base_), size_) : std::string_view();
  }

 private:
  void* base_;
  size_t size_;
};

}  // namespace

// Returns null when the file can't be opened, examined or mapped, or isn't a regular file.
std::unique_ptr<FileView> MapFile(const std::string& cpPath) {
  const int fd = ::open(Cp1251ToUtf8(cpPath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  std::unique_ptr<FileView> view;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const size_t size = static_cast<size_t>(st.st_size);
    // mmap rejects a zero length, so an empty file gets a view without a mapping, which callers
    // can tell from failure.
    if (size == 0) {
      view = std::make_unique<PosixView>(nullptr, 0);
    } else {
      void* base = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (base != MAP_FAILED) {
        ::madvise(base, size, MADV_SEQUENTIAL);
        view = std::make_unique<PosixView>(base, size);
      }
    }
  }
  ::close(fd);
  // The mapping stays valid after its descriptor is closed.
  return view;
}

}  // namespace tavrix::tvrtool

#endif  // _WIN32
