// The copyright information dialog.
#pragma once

#include <string>
#include <vector>

#include "dialogs/infotext.h"

namespace tavrix {

const std::vector<std::string>& CopyrightText();

class TCopyrightFrm : public TInfoTextFrm {
 public:
  explicit TCopyrightFrm(forms::Application& app);
};

}  // namespace tavrix
