/*
 * Passes Url to the web launcher, refusing an empty address first.
 */
#include "dialogs/gotoweb.h"

namespace tavrix {

bool TGoToWeb::Execute() {
  if (Url.empty()) return false;
  return web_.Open(Url);
}

}  // namespace tavrix
