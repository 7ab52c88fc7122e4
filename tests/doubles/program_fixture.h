// The whole program, headless: the three windows on the headless backend,
// the scripted interaction and every platform service as a double.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/library_config.h"
#include "app/startup.h"
#include "app/umainfrm.h"
#include "core/document_list.h"
#include "forms/application.h"
#include "forms/print_layout.h"
#include "platform/services.h"
#include "tests/doubles/memory_registry.h"
#include "tests/doubles/platform_doubles.h"
#include "tests/doubles/recording_dde.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix::testing {

inline constexpr char kProgramPath[] = "C:\\Program Files\\Tavrix\\tavrix.exe";
inline constexpr char kProgramDir[] = "C:\\Program Files\\Tavrix\\";

// The scripted interaction, counting the busy-cursor spans and what ran in them.
struct HarnessInteraction : ScriptedInteraction {
  int busyCalls = 0;
  bool busy = false;
  void Busy(const std::function<void()>& work) override {
    ++busyCalls;
    busy = true;
    work();
    busy = false;
  }
  // A table to print: after the scripted print dialog (ExpectPrint), what it
  // would print is kept, and the print ends with `printOutcome`.
  forms::PrintOutcome printOutcome = forms::PrintOutcome::Printed;
  forms::TablePrint printed;
  std::vector<std::vector<std::string>> printedCells;  // by row and column, as asked for
  forms::PrintOutcome PrintTable(const forms::TablePrint& table) override {
    if (!PrintDialog([](void*) {})) return forms::PrintOutcome::NotPrinted;
    printed = table;
    printedCells.clear();
    for (size_t r = 0; r < table.rows; ++r) {
      printedCells.emplace_back();
      for (int c = 0; c < static_cast<int>(table.widths.size()); ++c)
        printedCells.back().emplace_back(table.cell(r, c));
    }
    return printOutcome;
  }
};

struct ProgramHarness {
  ProgramHarness();
  ~ProgramHarness();

  // Registry content of a program that has run and closed before: the
  // installed version (this one) and the Program key (with no values).
  void Installed();
  // Stored settings of the designed window with enabledeffile false: no list at start.
  void NoStartList();
  // A list file with these records (name, path, comment), written by the
  // program's own writer.
  void PutList(const std::string& path, const std::vector<DocumentRecord>& records,
               const ListAttributes& attr = {});

  // Makes the windows (start steps 1 to 4); with show, shows the main window too.
  // args without the program path: {"-rk731"} or {"D:\\x.tvr"}.
  bool Start(std::vector<std::string> args = {}, bool show = true);
  TMainFrm& Main() { return *program->Main(); }
  // The main window's DDE client as the recording double.
  RecordingDde* Dde();

  MemoryRegistry registry;
  MemoryFiles files;
  FakeShell shell;
  FixedClock clock;
  FixedRegional regional;
  RecordingHelp help;
  RecordingWeb web;
  MemoryClipboard clipboard;
  std::vector<RecordingDde*> ddeClients;  // every DDE client made, owned by its window

  forms::HeadlessBackend backend;
  HarnessInteraction ui;
  forms::Application app{backend, ui, ProgramLibraryConfig()};
  platform::Services services;
  std::unique_ptr<TavrixProgram> program;
};

// A started program with an open list of `n` records named "Документ 1" ...,
// paths "doc1.rtf" ..., comments "Примечание 1" ..., from "D:\\Lists\\work.tvr".
struct LoadedProgram : ProgramHarness {
  explicit LoadedProgram(int n = 3);
  static constexpr const char* kListPath = "D:\\Lists\\work.tvr";
};

}  // namespace tavrix::testing
