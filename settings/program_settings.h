// The settings the program holds in memory for the whole run.
#pragma once

#include <string>

namespace tavrix {

struct ProgramSettings {
  std::string deffile = "default.tvr";  // the list file loaded at start
  bool enabledeffile = true;            // whether it is loaded
  int ScrollInterval = 1000;            // auto-scroll step, ms (stored as "int")
};

}  // namespace tavrix
