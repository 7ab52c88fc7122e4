// The program's resource numbers, shared by the code and resources/tavrix.rc
// (the resource compiler reads the #defines; the C++ part is hidden from it).
#pragma once

// The program icon.
#define IDI_TAVRIX 1

// The toolbar strips: one square picture per command, side by side, drawn for
// each size (magenta is transparent), in the order the build gives them
// (toolbar_pictures.h).
#define IDB_TOOLBAR16 100
#define IDB_TOOLBAR24 101
#define IDB_TOOLBAR32 102

// The About box picture.
#define IDB_ABOUT 200

#ifndef RC_INVOKED
namespace tavrix::res {
inline constexpr int ToolbarStrip16 = IDB_TOOLBAR16, ToolbarStrip24 = IDB_TOOLBAR24,
                     ToolbarStrip32 = IDB_TOOLBAR32;
inline constexpr int AboutPicture = IDB_ABOUT;
}  // namespace tavrix::res
#endif
