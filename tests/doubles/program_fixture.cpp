/*
 * Wires the doubles into the services handed to the program and prepares what it finds at start. A
 * test fills the registry and files first and then calls Start; Main and Dde need the program that
 * Start makes.
 */
#include "tests/doubles/program_fixture.h"

#include <gtest/gtest.h>

#include "core/list_file.h"
#include "core/version.h"
#include "settings/registry_keys.h"

namespace tavrix::testing {

using platform::RootKey;

ProgramHarness::ProgramHarness() {
  // The services hold plain pointers to members of this harness, so it must stay in place while
  // the program runs.
  services.files = &files;
  services.registry = &registry;
  services.shell = &shell;
  services.makeDdeClient = [this] {
    auto d = std::make_unique<RecordingDde>();
    // The pointer is noted before ownership passes on, as d is empty after the move. It is valid
    // only while the client's owner keeps it.
    ddeClients.push_back(d.get());
    return std::unique_ptr<platform::DdeClient>(std::move(d));
  };
  services.clock = &clock;
  services.regional = &regional;
  services.help = &help;
  services.web = &web;
  services.clipboard = &clipboard;
}

// The program goes first, while the doubles it points to are still alive.
ProgramHarness::~ProgramHarness() { program.reset(); }

void ProgramHarness::Installed() {
  registry.SetString(RootKey::LocalMachine, kVersionKey, "", kVersion);
  registry.MakeKey(RootKey::LocalMachine, kProgramKey);
}

void ProgramHarness::NoStartList() {
  const std::string key = kProgramKey;
  registry.SetDWord(RootKey::LocalMachine, key, "FHeight", 397);
  registry.SetDWord(RootKey::LocalMachine, key, "FWidth", 558);
  registry.SetDWord(RootKey::LocalMachine, key, "FLeft", 582);
  registry.SetDWord(RootKey::LocalMachine, key, "FTop", 141);
  registry.SetString(RootKey::LocalMachine, key, "deffile", "default.tvr");
  registry.SetDWord(RootKey::LocalMachine, key, "enabledeffile", 0);
}

void ProgramHarness::PutList(const std::string& path, const std::vector<DocumentRecord>& records,
                             const ListAttributes& attr) {
  DocumentList list;
  list.ClearList();
  list.Attr = attr;
  for (const DocumentRecord& r : records) {
    list.AppendRecord();
    list.StoreRecord(list.RowCount() - 1, r.Name, r.Path, r.Comment);
  }
  // The dates and times follow the formats set at this moment, so a test changes regional before
  // calling this.
  files.Put(path, WriteListFile(list, regional.formats));
}

bool ProgramHarness::Start(std::vector<std::string> args, bool show) {
  args.insert(args.begin(), kProgramPath);
  // On a second Start the new program is built before the old one is destroyed.
  program = std::make_unique<TavrixProgram>(app, services, std::move(args));
  if (!program->Create()) return false;
  if (show) program->Show();
  return true;
}

RecordingDde* ProgramHarness::Dde() { return static_cast<RecordingDde*>(Main().Dde()); }

LoadedProgram::LoadedProgram(int n) {
  Installed();
  std::vector<DocumentRecord> recs;
  for (int i = 1; i <= n; ++i)
    recs.push_back({"Документ " + std::to_string(i), "doc" + std::to_string(i) + ".rtf",
                    "Примечание " + std::to_string(i)});
  PutList(kListPath, recs);
  Start({kListPath});
  // EXPECT marks the test as failed but lets the constructor finish.
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(Main().List().ListFileName, kListPath);
}

}  // namespace tavrix::testing
