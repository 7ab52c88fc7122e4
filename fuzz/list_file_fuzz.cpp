// libFuzzer target for the list file reader: whatever the bytes, reading
// never fails, and writing what was read and reading it back gives the same
// records and directories; the search in a file's bytes agrees with the
// search in the list read from them. The escapes of a list's texts read back
// what was written, whatever the text. The date-time text is fuzzed on the way.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/list_file.h"
#include "core/cp1251.h"
#include "core/text_search.h"

namespace {

using namespace tavrix;

RegionalFormats Formats(int which) {
  RegionalFormats f;
  switch (which) {
    case 1:
      f.ShortDate = "M/d/yyyy";
      f.LongTime = "h:mm:ss tt";
      break;
    case 2:
      f.ShortDate = "dd.MM.yyyy";
      f.LongTime = "HH:mm:ss";
      break;
    case 3:
      f.ShortDate = "yyyy-MM-dd";
      f.LongTime = "HH:mm:ss";
      break;
    default:
      break;
  }
  return f;
}

// Aborts with the line of the check that failed.
void CheckAt(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "check failed at line %d\n", line);
  std::abort();
}
#define CHECK(condition) CheckAt((condition), __LINE__)

// Every position tried in full: what the matcher must agree with (with
// `whole`, only matches that begin and end between characters).
size_t PlainFind(std::string_view hay, std::string_view needle, bool whole = false) {
  if (needle.empty()) return std::string_view::npos;
  for (size_t at = 0; at + needle.size() <= hay.size(); ++at) {
    if (whole && (InsideMarkedChar(hay, at) || InsideMarkedChar(hay, at + needle.size()))) continue;
    size_t j = 0;
    while (j < needle.size() && LowerCp1251(static_cast<unsigned char>(hay[at + j])) ==
                                    LowerCp1251(static_cast<unsigned char>(needle[j])))
      ++j;
    if (j == needle.size()) return at;
  }
  return std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<char> bytes(reinterpret_cast<const char*>(data),
                                reinterpret_cast<const char*>(data) + size);
  const RegionalFormats f = Formats(size % 4);
  // Made once: a new list starts with a thousand empty rows.
  static DocumentList first, second;
  for (bool older : {false, true}) {
    first.Attr = ListAttributes{};
    ResetAttributesForLoad(first.Attr);
    ApplyParsedList(first, ParseListFile(bytes, older, f));

    // The record reader and its record count agree with the load, and the
    // records written straight from the bytes with those written one by one.
    {
      const std::string_view view(bytes.data(), bytes.size());
      ListFileReader in(view, older, f), again(view, older, f);
      CHECK(in.CountRecords() == static_cast<size_t>(first.RecordCount()));
      std::string straight, each;
      BufferedWriter a([&](const char* p, size_t n) { return straight.append(p, n), true; }, 1 + size % 97);
      BufferedWriter b([&](const char* p, size_t n) { return each.append(p, n), true; });
      std::string_view name, path, comment;
      const bool escaped = in.Header().escaped;
      for (int r = 1; in.Next(name, path, comment); ++r) {
        CHECK(r < first.RowCount() && DecodeListText(name, escaped) == first.Cell(r, 0) &&
              DecodeListText(path, escaped) == first.Cell(r, 1) &&
              DecodeListText(comment, escaped) == first.Cell(r, 2));
        WriteListRecord(b, name, path, comment);
      }
      WriteListRecords(a, again);
      CHECK(a.Flush() && b.Flush() && straight == each);
      // The whole file written from a reader: the bytes written for the load.
      std::string whole;
      BufferedWriter w([&](const char* p, size_t n) { return whole.append(p, n), true; }, 1 + size % 89);
      ListFileReader from(view, older, f);
      WriteListFileFrom(w, from, first.Attr, f);
      const std::vector<char> saved = WriteListFile(first, f);
      CHECK(w.Flush() && whole == std::string(saved.begin(), saved.end()));
      // The list written through a buffer: the same bytes.
      std::string streamed;
      BufferedWriter s([&](const char* p, size_t n) { return streamed.append(p, n), true; }, 1 + size % 83);
      WriteListFile(s, first, f);
      CHECK(s.Flush() && streamed == whole);
    }
    const std::vector<char> written = WriteListFile(first, f);
    CHECK(ClassifyFirstLine(FirstLine(written)) == FirstLineKind::Current);
    second.Attr = ListAttributes{};
    ResetAttributesForLoad(second.Attr);
    ApplyParsedList(second, ParseListFile(written, false, f));
    CHECK(second.RowCount() == first.RowCount());
    for (int r = 1; r < first.RowCount(); ++r)
      for (int c = 0; c < kColumns; ++c) CHECK(first.Cell(r, c) == second.Cell(r, c));
    CHECK(second.Attr.DefDir == first.Attr.DefDir);
    CHECK(second.Attr.MainDir == first.Attr.MainDir);
    // Changed comes back to the second as far as the text shows it.
    CHECK(FormatDateTime(second.Attr.Changed, f) == FormatDateTime(first.Attr.Changed, f));
  }
  const std::string_view text(bytes.data(), bytes.size());
  // The first byte tells how many of the next bytes form a needle; the rest
  // is searched for it.
  if (size > 0) {
    const size_t m = std::min<size_t>(data[0] % 128, size - 1);
    const std::string_view needle(text.data() + 1, m);
    const std::string_view hay(text.data() + 1 + m, size - 1 - m);
    CHECK(TextMatcher(needle).FindBytes(hay) == PlainFind(hay, needle));
    CHECK(TextMatcher(needle).Find(hay) == PlainFind(hay, needle, true));

    // The search in the file's bytes, given in pieces of a size the input
    // tells, against the search in the list they load as.
    const TextMatcher matcher(needle);
    const SearchScope scope = static_cast<SearchScope>(data[0] >> 6);
    const bool older = ClassifyFirstLine(FirstLine(bytes)) == FirstLineKind::Older;
    first.Attr = ListAttributes{};
    ApplyParsedList(first, ParseListFile(bytes, older, f));
    std::vector<uint64_t> expected;
    for (int r = FindFrom(first, 1, matcher, scope, SearchDirection::Down); r != 0;
         r = FindFrom(first, r + 1, matcher, scope, SearchDirection::Down))
      expected.push_back(static_cast<uint64_t>(r));
    ListFileSearch search(matcher, scope);
    const size_t piece = 1 + size % 61;
    for (size_t done = 0; done < size;) {
      const std::span<char> room = search.Room();
      const size_t n = std::min({room.size(), size - done, piece});
      std::memcpy(room.data(), data + done, n);
      done += n;
      if (!search.Filled(n)) break;
    }
    CHECK(search.Finish() == expected);
  }
  // The raw bytes as a text of the program (every character as the wide text
  // bridge gives it): its escapes read back the text; and as a text of an
  // escaped file: what it reads as escapes to bytes that read the same.
  {
    const std::string own = Utf16ToCp1251(Cp1251ToUtf16(text));
    CHECK(DecodeListText(EscapeListText(own), true) == own);
    const std::string read = DecodeListText(text, true);
    CHECK(DecodeListText(EscapeListText(read), true) == read);
    CHECK(CharCount(read) <= read.size());
  }
  // The raw bytes as a date-time text: a text that converts writes back as
  // a text that converts to the same value.
  if (const std::optional<double> v = ParseDateTime(text, f)) {
    const std::optional<double> again = ParseDateTime(FormatDateTime(*v, f), f);
    CHECK(again.has_value() && FormatDateTime(*again, f) == FormatDateTime(*v, f));
  }
  return 0;
}
