// The modal boxes and dialogs that are up, innermost last.
#include <vector>

#include "forms/interaction.h"

namespace tavrix::forms {

namespace {
std::vector<const Form*>& Up() {
  static std::vector<const Form*> up;
  return up;
}
}  // namespace

ModalScope::ModalScope(const Form* form) { Up().push_back(form); }
ModalScope::~ModalScope() { Up().pop_back(); }

bool ModalUp() { return !Up().empty(); }

bool MayCloseNow(const Form& form) { return Up().empty() || Up().back() == &form; }

}  // namespace tavrix::forms
