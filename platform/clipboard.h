// The clipboard: text put there for other programs to paste.
#pragma once

#include <string>

namespace tavrix::platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts `text` (CP1251, its marked characters as the characters they stand
  // for) on the clipboard as Unicode text, in place of what was there. False
  // when the clipboard could not be had (another program holds it open).
  virtual bool SetText(const std::string& text) = 0;
};

}  // namespace tavrix::platform
