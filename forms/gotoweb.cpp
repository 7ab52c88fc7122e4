#include "forms/gotoweb.h"

namespace tavrix::forms {

bool TGoToWeb::Execute() {
  if (Url.empty()) return false;
  return web_.Open(Url);
}

}  // namespace tavrix::forms
