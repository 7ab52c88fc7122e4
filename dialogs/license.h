// The licence agreement dialog.
#pragma once

#include <string>
#include <vector>

#include "dialogs/infotext.h"

namespace tavrix {

const std::vector<std::string>& LicenseText();

class TLicensFrm : public TInfoTextFrm {
 public:
  explicit TLicensFrm(forms::Application& app);
};

}  // namespace tavrix
