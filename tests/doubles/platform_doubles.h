// Test doubles of the platform services: they record what was asked and can
// be told to fail. (The registry and DDE doubles have files of their own.)
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/system.h"

namespace tavrix::testing {

// Files in memory, named by their CP1251 paths exactly as given.
class MemoryFiles : public platform::Files {
 public:
  void Put(const std::string& path, const std::string& bytes) {
    files[path].assign(bytes.begin(), bytes.end());
  }
  void Put(const std::string& path, const std::vector<char>& bytes) { files[path] = bytes; }
  bool Has(const std::string& path) const { return files.count(path) != 0; }
  std::string Text(const std::string& path) const;  // "" when missing

  std::map<std::string, std::vector<char>> files;
  std::set<std::string> failRead, failWrite, failDelete;
  std::vector<std::string> reads, writes, deletes, recycles;   // every call, in order (failed ones too)
  std::function<void(const std::string& path)> onReadOrWrite;  // runs at each read and write

  bool ReadAll(const std::string& path, std::vector<char>& out) override;
  bool WriteSafely(const std::string& path, const std::vector<char>& bytes) override;
  bool Delete(const std::string& path) override;
  bool Recycle(const std::string& path) override;  // fails as Delete does
  // A file, or a folder of `folders`.
  bool Exists(const std::string& path) override { return Has(path) || folders.count(path) != 0; }
  // The size, and the time set in `times` (0 unless set); not counted as a read.
  bool Stamp(const std::string& path, platform::FileStamp& out) override {
    auto it = files.find(path);
    if (it == files.end()) return false;
    out = {it->second.size(), times.count(path) ? times.at(path) : 0};
    return true;
  }
  std::map<std::string, int64_t> times;
  // The files whose path is `folder`, a backslash and a name without one.
  std::vector<std::string> FilesIn(const std::string& folder) override;
  // The folders named in `folders` or holding a file, directly inside `folder`.
  std::vector<std::string> FoldersIn(const std::string& folder) override;
  // A file, or a folder of `folders` (named without a trailing backslash);
  // trailing full stops and blanks are dropped as the system drops them.
  platform::Entry Find(const std::string& path) override;
  std::string CurrentFolder() override { return currentFolder; }
  // Deletes the temporary file of a save of `path` unless it is in `liveTemps`.
  bool RemoveSaveLeftover(const std::string& path) override;

  std::set<std::string> folders;
  std::set<std::string> liveTemps;  // temporary files a running save holds open
  std::vector<std::string> leftoverChecks;
  std::string currentFolder = "D:\\Current";
};

class FakeShell : public platform::Shell {
 public:
  struct Call {
    std::string verb, file, params, directory;
    platform::ShowMode show;
    void* owner;  // the owner window when asked
  };
  struct ExecCall {
    std::string commandLine;
    platform::ShowMode show;
  };
  int result = 42;  // what Execute returns (> 32: success)
  std::string programExtensions = ".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC";
  std::vector<Call> calls;
  std::vector<ExecCall> execs;
  std::vector<void*> owners;  // every owner window set, in order

  int Execute(const std::string& verb, const std::string& file, const std::string& params,
              const std::string& directory, platform::ShowMode show) override {
    calls.push_back({verb, file, params, directory, show, owner_});
    return result;
  }
  int Exec(const std::string& commandLine, platform::ShowMode show) override {
    execs.push_back({commandLine, show});
    return platform::shell_result::Started;
  }
  std::string ProgramExtensions() override { return programExtensions; }
  bool ShowInFolder(const std::string& fullPath) override {
    shownInFolder.push_back(fullPath);
    return folderResult;
  }
  bool ShowProperties(const std::string& fullPath) override {
    propertiesShown.push_back(fullPath);
    return propertiesResult;
  }
  std::vector<std::string> shownInFolder, propertiesShown;  // every call, in order
  bool folderResult = true, propertiesResult = true;
  void SetOwnerWindow(void* window) override {
    owner_ = window;
    owners.push_back(window);
  }
  void* OwnerWindow() const override { return owner_; }

 private:
  void* owner_ = nullptr;
};

class MemoryClipboard : public platform::Clipboard {
 public:
  std::string text;  // what was put there last
  int puts = 0;
  bool fail = false;
  bool SetText(const std::string& t) override {
    ++puts;
    if (fail) return false;
    text = t;
    return true;
  }
};

class FixedClock : public platform::Clock {
 public:
  double now = 46000.5;
  double Now() override { return now; }
};

class FixedRegional : public platform::Regional {
 public:
  RegionalFormats formats;  // dd.MM.yyyy and H:mm:ss
  RegionalFormats Formats() override { return formats; }
};

class RecordingHelp : public platform::Help {
 public:
  struct Request {
    std::string file;
    int context;
  };
  std::vector<Request> requests;
  void ShowContext(const std::string& helpFile, int context) override {
    requests.push_back({helpFile, context});
  }
};

class RecordingWeb : public platform::WebLauncher {
 public:
  bool result = true;
  std::vector<std::string> opened;
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return result;
  }
};

}  // namespace tavrix::testing
