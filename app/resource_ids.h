// The program's resource numbers and the pictures of its toolbar strips, shared
// by the code and resources/tavrix.rc (the resource compiler reads the
// #defines; the C++ part is hidden from it).
#pragma once

// The program icon.
#define IDI_TAVRIX 1

// The toolbar strips: one square picture per command, side by side, drawn for
// each size (magenta is transparent); the pictures' order is the IMG_ numbers.
#define IDB_TOOLBAR16 100
#define IDB_TOOLBAR24 101
#define IDB_TOOLBAR32 102

// The About box picture.
#define IDB_ABOUT 200

#define IMG_OPENLIST 0
#define IMG_NEWLIST 1
#define IMG_SAVELIST 2
#define IMG_EXIT 3
#define IMG_CHANGE 4
#define IMG_ERASE 5
#define IMG_NEWITEM 6
#define IMG_FIND 7
#define IMG_PRINT 8
#define IMG_AUTOSCROLL 9
#define IMG_COUNT 10

#ifndef RC_INVOKED
namespace tavrix::res {
inline constexpr int ToolbarStrip16 = IDB_TOOLBAR16, ToolbarStrip24 = IDB_TOOLBAR24,
                     ToolbarStrip32 = IDB_TOOLBAR32;
inline constexpr int AboutPicture = IDB_ABOUT;
}  // namespace tavrix::res
#endif
