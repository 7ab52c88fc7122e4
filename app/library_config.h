// The program's configuration of the forms library: its Russian error texts,
// the captions of its message boxes, the names of its window classes (the
// setup program looks for the "TavrixForm" windows) and the Russian layout
// for mnemonics by a key's place.
#pragma once

#include "forms/config.h"

namespace tavrix {

forms::LibraryConfig ProgramLibraryConfig();

}  // namespace tavrix
