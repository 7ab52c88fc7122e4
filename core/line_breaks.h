// How a record's field keeps its line breaks. A field stores each line break
// as a bare LF; a CR LF pair and a lone CR (as edit controls and other programs
// give them) are one line break each and are stored as LF. A multi-line edit
// shows each line break as CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrix {

inline constexpr char kStoredLineBreak = '\n';

// Hands each byte of the stored form of `text` to `put`, in order: LF for each
// line break, every other byte as it is.
template <class Put>
inline void ForEachStoredByte(std::string_view text, Put&& put) {
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < n && text[i + 1] == '\n') continue;  // the LF follows
      put(kStoredLineBreak);
    } else {
      put(c);
    }
  }
}

// The stored form of a text.
std::string StoredLineBreaks(std::string_view text);
// A field as a multi-line edit shows it: every line break (LF, CR LF or a
// lone CR) as CR LF.
std::string EditLineBreaks(std::string_view field);

}  // namespace tavrix
