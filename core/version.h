// The program's version, in one place. The resource script (tavrix.rc) reads
// the #defines, the setup script and the licence page's writer read the two
// numbers from this file, and scripts/check-constants.py fails the checks when
// any other file of the tree names a different version.
#pragma once

#define TAVRIX_VERSION_MAJOR 2
#define TAVRIX_VERSION_MINOR 7

#define TAVRIX_VERSION_TEXT_(x) #x
#define TAVRIX_VERSION_TEXT(x) TAVRIX_VERSION_TEXT_(x)
// "2.7", a string literal, so that a text can be written around it.
#define TAVRIX_VERSION TAVRIX_VERSION_TEXT(TAVRIX_VERSION_MAJOR) "." TAVRIX_VERSION_TEXT(TAVRIX_VERSION_MINOR)

#ifndef RC_INVOKED
namespace tavrix {
inline constexpr char kVersion[] = TAVRIX_VERSION;
}  // namespace tavrix
#endif
