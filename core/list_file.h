// The list file format: reading the current and the older format, writing the
// current one, byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/document_list.h"
#include "core/text_search.h"
#include "core/version.h"

namespace tavrix {

// The two notice lines of the header's comment box (at most 36 characters).
inline constexpr std::string_view kListNotice1 = "Orvane Tavrix " TAVRIX_VERSION;
inline constexpr std::string_view kListNotice2 =
    "\xD1\xEF\xE8\xF1\xEE\xEA \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xEE\xE2";  // "Список документов"

// Line 4 of a file whose texts hold characters that code page 1251 lacks:
// there each such character is written "&#N;" (N its code point in decimal)
// and a "&" of the text that a "#" follows as "&#38;". Files without this line
// hold their texts as they are.
inline constexpr std::string_view kListNoticeEscaped = "Список документов; &#N; - символ N";

// A text of a list file as the program holds it: with `escaped`, its escapes
// read; a byte 0x98 (no CP1251 character) is the character U+0098.
std::string DecodeListText(std::string_view fileText, bool escaped);
// The same, without a copy where the text is already so (`scratch` holds the
// decoded text otherwise).
std::string_view ListText(std::string_view fileText, bool escaped, std::string& scratch);
// A text as an escaped file holds it.
std::string EscapeListText(std::string_view text);

enum class FirstLineKind {
  Current,  // has "TVR" and "2"
  Newer,    // has "TVR" but no "2": read as current after a notice
  Older,    // no "TVR": the older three-lines-per-record format
};

// A line ends at a CR, and an LF right after it belongs to the same line end;
// an LF alone is an ordinary character. A file with no CR LF before its end
// but with an LF (its line ends were changed to LF alone) also ends a line at
// each LF. The bytes end at the first byte 26.
//
// Line 1 of a file's bytes (up to its first line end, or a byte 26, or the end).
std::string_view FirstLine(std::string_view bytes);
inline std::string_view FirstLine(const std::vector<char>& bytes) {
  return FirstLine(std::string_view(bytes.data(), bytes.size()));
}
FirstLineKind ClassifyFirstLine(std::string_view line1);

// Header results (current format only), already with the first-"=" rules.
struct ListHeader {
  bool older = false;
  bool escaped = false;         // line 4 is the escape notice: the texts hold escapes
  bool defDirFromFile = false;  // false: DefDir becomes the default value
  std::string defDir;
  bool mainDirFromFile = false;  // false: MainDir stays empty
  std::string mainDir;
  bool changedPresent = false;  // false: Changed keeps its value
  double changed = 0;           // 0 when the text did not convert
};

struct ParsedList : ListHeader {
  RecordStore records;
};

// The records of a list file whose field holds a text, found as the find
// dialog's matcher finds them in the list the file loads as (an older file
// read as such), but from the file's bytes as they come, in pieces, without
// building the list: the text is looked for in the bytes, line ends are
// counted only up to each hit, and the hit's line tells its record and field.
// It holds a piece and the text's length of bytes, except for a file without
// CR LF (its line ends are known only at its end), which it holds whole.
class ListFileSearch {
 public:
  ListFileSearch(const TextMatcher& matcher, SearchScope scope);
  // Where the next bytes of the file go, and how many went there; false
  // when the rest of the file does not matter (a byte 26 ended it).
  std::span<char> Room();
  bool Filled(size_t n);
  // After the last bytes: the numbers of the matching records (from 1), in order.
  std::vector<uint64_t> Finish();

 private:
  void Settle(bool atEnd);
  // Whether the file is escaped, once its line 4 is known (false: not yet);
  // an escaped file is held whole and searched at its end.
  bool SettleEscapes(bool atEnd);
  void Scan(bool atEnd);
  void CountTo(size_t at);  // counts the line ends in [counted_, at)
  void Hit(size_t at);

  const TextMatcher& matcher_;
  const SearchScope scope_;
  std::unique_ptr<char[]> buf_;  // the file's bytes from base_ on
  size_t size_ = 0;              // of buf_
  size_t used_ = 0;              // of buf_
  size_t base_ = 0;
  bool settled_ = false;  // the line ends and the format are known
  bool ended_ = false;    // a byte 26 was seen
  int ends_ = 0;          // how lines end (see list_file.cpp)
  bool older_ = false;
  bool escapesKnown_ = false;
  bool escaped_ = false;
  bool possible_ = false;  // the text can lie inside a line
  size_t scanFrom_ = 0;    // where the next hit may start
  bool skipLine_ = false;  // the line at scanFrom_ has had its hit
  size_t counted_ = 0;     // line ends are counted up to here
  uint64_t lines_ = 0;     // line ends before counted_
  char dropped_ = 0;       // the last byte before base_
  // An older file has a first record only when bytes follow its line 1.
  size_t afterLine1_ = 0;
  bool firstPending_ = false;  // a hit in that line 1, in scope
  std::vector<uint64_t> found_;
};

// Parses a whole file's bytes (takes ownership; the record fields point into
// them). Throws std::length_error for a file of 4 GiB or more.
ParsedList ParseListFile(std::vector<char> bytes, bool older, const RegionalFormats& f);

// Applies a parse to a list as a successful LoadList does (attributes and
// records; ListFileName is the caller's). `list.Attr` must already hold what
// the reset step left (see ResetAttributesForLoad).
void ApplyParsedList(DocumentList& list, ParsedList parsed);
// Step 1 of a load: DefDir empty unless it is exactly the default; MainDir empty.
void ResetAttributesForLoad(ListAttributes& attr);

// What a successful load makes of the attributes (as ApplyParsedList does).
void ApplyListHeader(ListAttributes& attr, const ListHeader& header);

class BufferedWriter;

// Reads a list file's header and then its records one at a time, as
// ParseListFile reads them, without storing them: the texts point into the
// bytes, which must outlive the reader.
class ListFileReader {
 public:
  ListFileReader(std::string_view bytes, bool older, const RegionalFormats& f);
  const ListHeader& Header() const { return header_; }
  // The next record's fields; false after the last record.
  bool Next(std::string_view& name, std::string_view& path, std::string_view& comment);
  // How many records Next has still to give, counted from the line ends alone.
  size_t CountRecords() const;

 private:
  friend void WriteListRecords(BufferedWriter& out, ListFileReader& in);
  friend void WriteListFileFrom(BufferedWriter& out, ListFileReader& in, const ListAttributes& attr,
                                const RegionalFormats& f);

  const char* data_;
  size_t end_;
  int ends_;  // how lines end (see list_file.cpp)
  size_t pos_ = 0;
  std::string_view line1_;
  bool first_ = true;
  ListHeader header_;
};

// Bytes on their way out through a buffer: `write` gets them in pieces of
// the buffer's size (and the rest at Flush) and returns false when they
// could not be written; from then on nothing more is written.
using ByteWriter = std::function<bool(const char* data, size_t n)>;
class BufferedWriter {
 public:
  explicit BufferedWriter(ByteWriter write, size_t size = 64u << 10);
  void Put(std::string_view s);
  void Put(char c) {
    if (used_ == buf_.size()) Drain();
    buf_[used_++] = c;
  }
  bool Flush();  // writes what is buffered; false when any write failed
  // Room for `n` bytes at the end of what is buffered (written out first when
  // they do not fit), or nullptr when the buffer is smaller than `n`; Wrote
  // tells where the bytes put there end.
  char* Room(size_t n) {
    if (n > buf_.size() - used_) {
      if (n > buf_.size()) return nullptr;
      Drain();
    }
    return buf_.data() + used_;
  }
  void Wrote(const char* end) { used_ = static_cast<size_t>(end - buf_.data()); }

 private:
  void Drain();

  ByteWriter write_;
  std::vector<char> buf_;
  size_t used_ = 0;
  bool ok_ = true;
};

// A list file written as it is made: the ten header lines for `records`
// records, then each record, byte for byte as WriteListFile writes them.
// With `escaped`, the header of an escaped file, its texts escaped.
void WriteListHeader(BufferedWriter& out, const ListAttributes& attr, size_t records,
                     const RegionalFormats& f, bool escaped = false);
// With `escaped`, the texts are escaped first.
void WriteListRecord(BufferedWriter& out, std::string_view name, std::string_view path,
                     std::string_view comment, bool escaped = false);
// Whether the list's texts hold a character that code page 1251 lacks, so
// that it is written as an escaped file.
bool ListNeedsEscapes(const DocumentList& list, const RegionalFormats& f);
// The records a reader has still to give, written so, as WriteListRecord
// writes each one Next gives; the runs of records that come out as they went
// in (all but odd files) are written straight from the bytes.
void WriteListRecords(BufferedWriter& out, ListFileReader& in);
// A whole list file written so from a reader that has given no record yet:
// the header with `attr` and the number of records, then the records.
void WriteListFileFrom(BufferedWriter& out, ListFileReader& in, const ListAttributes& attr,
                       const RegionalFormats& f);

// A list written so, the same bytes as WriteListFile gives, without holding
// them all at once.
void WriteListFile(BufferedWriter& out, const DocumentList& list, const RegionalFormats& f);

// The bytes SaveList writes. A CR (alone or in a CR LF pair) inside a field is
// written as a bare LF, and a byte 26 as a blank.
std::vector<char> WriteListFile(const DocumentList& list, const RegionalFormats& f);

}  // namespace tavrix
