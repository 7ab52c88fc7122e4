// Code page 1251: letter case, and conversion to and from UTF-16 and UTF-8.
//
// Inside the program every text is a CP1251 byte string. A character the code
// page lacks (any other Unicode character, and a lone UTF-16 surrogate, which a
// Windows file name may hold) is carried in it as a marked character: the
// byte 0x98, which CP1251 leaves unassigned, and four bytes that give the
// character. The four bytes are small Latin and Cyrillic letters and digits,
// so no path, line-end or quoting rule ever sees them as one of its
// characters; a capital letter is carried as its small letter with the first
// byte in capitals, so the code page's letter case rules (LowerCp1251) also
// fold these letters. The conversions below never lose a character: UTF-16 to
// CP1251 and back gives the same UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrix {

inline constexpr unsigned char kCharMark = 0x98;
inline constexpr size_t kMarkedCharBytes = 5;

unsigned char LowerCp1251(unsigned char c);  // Latin, Cyrillic, Ё/ё and the other CP1251 pairs
std::string ToLowerCp1251(std::string_view s);
// Whether two texts are the same but for the letter case of their letters.
bool SameIgnoringCase(std::string_view a, std::string_view b);
// The 256-entry table behind LowerCp1251 (constant, usable at any time).
const unsigned char* Cp1251LowerTable();

// The bytes of one Unicode character (a code point up to 0x10FFFF, or a lone
// surrogate): its CP1251 byte, or a marked character. Returns their number.
size_t EncodeChar(char32_t cp, char out[kMarkedCharBytes]);
// Appends one Unicode character (a code point up to 0x10FFFF, or a lone
// surrogate) as a CP1251 byte or a marked character.
void AppendChar(std::string& out, char32_t cp);
// The character that starts at s[i], and the position after it. A byte 0x98
// that starts no marked character is the character U+0098.
char32_t NextChar(std::string_view s, size_t& i);
// Whether the text holds a marked character (or a stray byte 0x98).
bool HasMarkedChars(std::string_view s);
// The number of characters of the text (a marked character counts one).
size_t CharCount(std::string_view s);
// Whether a marked character starts in [pos - 4, pos): pos is inside one.
bool InsideMarkedChar(std::string_view s, size_t pos);

std::string Cp1251ToUtf8(std::string_view s);  // a lone surrogate as its three bytes (WTF-8)
// Bytes that are no UTF-8 become '?'; a surrogate's three bytes are kept as one.
std::string Utf8ToCp1251(std::string_view s);
std::u16string Cp1251ToUtf16(std::string_view s);
std::string Utf16ToCp1251(std::u16string_view s);

}  // namespace tavrix
