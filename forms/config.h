// What a program tells the forms library about itself: the texts of the
// boxes the library shows, the names of its own window classes and window
// properties, and a second keyboard layout for mnemonics. The program hands
// one to its Application when it starts; the defaults are English, with no
// second layout.
#pragma once

#include <array>
#include <string>

namespace tavrix::forms {

struct LibraryConfig {
  // The error box the event barrier shows (MessageDlg, Error, OK), by what
  // stopped the command. CP1251, as every text of the library.
  struct ErrorTexts {
    std::string outOfMemory = "There is not enough memory to carry out the command.";
    std::string tooLarge = "There is too much data to carry out the command.";
    std::string internalError = "Internal error. The command was not carried out.";
  };
  ErrorTexts errors;

  // Captions of the message boxes by their kind, and of their buttons.
  struct MessageBoxTexts {
    std::string warning = "Warning", error = "Error", information = "Information", confirmation = "Confirm";
    std::string yes = "&Yes", no = "&No", cancel = "Cancel", ok = "OK", help = "&Help";
  };
  MessageBoxTexts boxes;

  // Our window classes and window properties are named this prefix and what
  // they are ("Form", "Panel", "Message", "Timers"; "Dialog", "Tips",
  // "BoxState"). Another program (a setup program) may look for the windows
  // by these names. Fixed once the library has made its first window.
  std::string windowClassPrefix = "Forms";

  // Mnemonics by a key's place: the letters (CP1251) that the three letter
  // rows of the Latin (QWERTY) layout carry on a second layout, each row from
  // its first key ("qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./"). A letter
  // that no control has as typed reaches the control whose caption has the
  // letter of the same key on the other layout. Empty: only the Latin places.
  std::array<std::string, 3> secondLayoutRows;
};

}  // namespace tavrix::forms
