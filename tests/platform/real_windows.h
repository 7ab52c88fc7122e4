// The fixture of the platform tests that make real windows: the Win32 backend
// and interaction service under an application configured as the program
// configures the library (its window classes, box texts and keyboard layout),
// titled as the program. Skipped where no window can be made.
#pragma once

#include <gtest/gtest.h>

#include "app/library_config.h"
#include "forms/application.h"
#include "forms/win32/backend.h"
#include "tests/doubles/platform_doubles.h"
#include "tests/platform/platform_util.h"

namespace tavrix::platform_test {

struct RealWindows : ::testing::Test {
  testing::RecordingHelp help;
  forms::win32::Win32Backend backend;
  forms::win32::Win32Interaction ui{help};
  forms::Application app{backend, ui, ProgramLibraryConfig()};

  void SetUp() override {
    if (!CanMakeWindows()) GTEST_SKIP() << "no display to make windows on";
    app.Title = "Orvane Tavrix";
    app.HelpFile = "C:\\prog\\TAVRIX.hlp";
    ui.Attach(app);
  }
};

}  // namespace tavrix::platform_test
