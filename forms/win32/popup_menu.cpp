// Context menus: a popup menu made for one showing, tracked until the user
// chooses an item or closes it.
#include "forms/dpi.h"
#include "forms/win32/backend.h"
#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

MenuItem* TrackPopupMenuOf(const MenuItem& menu, Control& at, int x, int y) {
  auto* peer = dynamic_cast<NativePeer*>(at.GetPeer());
  HWND h = peer ? peer->Hwnd() : nullptr;
  if (!h || menu.Items().empty()) return nullptr;
  const Menu popup(CreatePopupMenu());
  if (!popup) return nullptr;
  // The ids are the items' places counted from 1 (0 is "nothing chosen").
  std::vector<MenuItem*> items;
  for (const auto& it : menu.Items()) {
    items.push_back(it.get());
    if (it->IsSeparator()) {
      AppendMenuW(popup.Get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    AppendMenuW(popup.Get(), MF_STRING | (it->Enabled() ? MF_ENABLED : MF_GRAYED), items.size(),
                MenuCaption(*it).c_str());
  }
  const int dpi = peer->Dpi();
  POINT pt{ToScreen(x, dpi), ToScreen(y, dpi)};
  ClientToScreen(h, &pt);
  // The menu belongs to the control's top-level window: its messages (the
  // key letters of the other keyboard layout) are that window's.
  HWND owner = GetAncestor(h, GA_ROOT);
  const ModalScope up;
  SetForegroundWindow(owner);
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      popup.Get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y,
      owner, nullptr));
  // As the system asks of a window that tracks a popup menu, so that the
  // next one closes as it should when the window was not in front.
  PostMessageW(owner, WM_NULL, 0, 0);
  if (chosen == 0 || chosen > items.size()) return nullptr;
  return items[chosen - 1];
}

MenuItem* Win32Interaction::TrackPopup(const MenuItem& menu, Control& at, int x, int y) {
  return TrackPopupMenuOf(menu, at, x, y);
}

}  // namespace tavrix::forms::win32
