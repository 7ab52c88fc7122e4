/*
 * Both functions collect ForEachStoredByte's bytes into a new string; the second widens each LF to
 * CR LF.
 */
#include "core/line_breaks.h"

namespace tavrix {

std::string StoredLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachStoredByte(text, [&out](char c) { out += c; });
  return out;
}

std::string EditLineBreaks(std::string_view field) {
  std::string out;
  // An eighth extra for added CRs: 80 bytes reserve 90.
  out.reserve(field.size() + field.size() / 8);
  ForEachStoredByte(field, [&out](char c) {
    if (c == kStoredLineBreak)
      out += "\r\n";
    else
      out += c;
  });
  return out;
}

}  // namespace tavrix
