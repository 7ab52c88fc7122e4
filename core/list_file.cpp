#include "core/list_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "core/byte_scan.h"
#include "core/cp1251.h"
#include "core/line_breaks.h"

namespace tavrix {

namespace {

constexpr char kEof = 26;

// The character of an escape "&#N;" at p[0] (a "&" that a "#" follows), and
// its length; 0 when the bytes there are no escape this format writes: N in
// decimal without leading zeros, 38 (the "&") or a character the code page
// lacks.
char32_t EscapeAt(const char* p, size_t n, size_t& length) {
  size_t i = 2;
  char32_t v = 0;
  while (i < n && i < 9 && p[i] >= '0' && p[i] <= '9') {
    if (i == 2 && p[i] == '0') return 0;
    v = v * 10 + static_cast<char32_t>(p[i] - '0');
    ++i;
  }
  if (i == 2 || i >= n || p[i] != ';' || v > 0x10FFFF) return 0;
  char buf[kMarkedCharBytes];
  if (v != '&' && EncodeChar(v, buf) == 1) return 0;
  length = i + 1;
  return v;
}

// Whether a file's text must be decoded to be the program's.
bool NeedsDecoding(std::string_view t, bool escaped) {
  if (HasMarkedChars(t)) return true;
  return escaped && t.find("&#") != std::string_view::npos;
}

// Decodes the escapes of [p, p + n) where they stand; the file has no byte
// 0x98 (each escape is longer than what it stands for). Returns the new length.
size_t UnescapeInPlace(char* p, size_t n) {
  const char* amp = static_cast<const char*>(std::memchr(p, '&', n));
  if (!amp) return n;
  size_t in = static_cast<size_t>(amp - p), out = in;
  while (in < n) {
    size_t len = 0;
    if (p[in] == '&' && in + 1 < n && p[in + 1] == '#') {
      if (const char32_t cp = EscapeAt(p + in, n - in, len)) {
        out += EncodeChar(cp, p + out);
        in += len;
        continue;
      }
    }
    p[out++] = p[in++];
  }
  return out;
}

// The regional texts as earlier versions had them, with '?' for each letter
// the code page lacks: the date-time texts of their files read as before.
RegionalFormats AsEarlierVersionsHadThem(RegionalFormats f) {
  const auto narrow = [](std::string& s) {
    if (!HasMarkedChars(s)) return;
    std::string out;
    for (size_t i = 0; i < s.size();) {
      const size_t at = i;
      NextChar(s, i);
      out += i - at == 1 ? s[at] : '?';
    }
    s = std::move(out);
  };
  for (std::string* t : {&f.ShortDate, &f.LongTime, &f.Am, &f.Pm}) narrow(*t);
  for (std::string& n : f.MonthNames) narrow(n);
  for (std::string& n : f.AbbrevMonthNames) narrow(n);
  for (std::string& n : f.DayNames) narrow(n);
  for (std::string& n : f.AbbrevDayNames) narrow(n);
  return f;
}

// The line 4 of an escaped file.
std::string EscapedNoticeLine() {
  std::string line = " * ";
  line += kListNoticeEscaped;
  line.append(36 - kListNoticeEscaped.size(), ' ');
  return line + " *";
}

// What ends a file's lines. A CR does; an LF right after it belongs to the
// same line end. The program writes CR LF, so a file with LF but no CR at all
// had its line ends turned into LF alone (by an editor, an archive tool or a
// version control system): there LF ends a line instead. In a file with any
// CR an LF is an ordinary character.
enum class LineEnds {
  Cr,  // an LF is an ordinary character
  Lf,  // LF, and the file has no CR at all
};

// Decides from the bytes [p, p + n). With `seekEof`, the bytes end at the
// first byte 26 (the caller has not cut them there). Stops at the first CR,
// which a file of the program's own has at the end of line 1.
LineEnds DetectLineEnds(const char* p, size_t n, bool seekEof) {
  const char* cr = bytescan::Find(p, p + n, '\r');
  if (seekEof && cr > p) {
    if (const void* eof = std::memchr(p, kEof, static_cast<size_t>(cr - p))) {
      n = static_cast<size_t>(static_cast<const char*>(eof) - p);
      cr = p + n;
    }
  }
  if (cr != p + n) return LineEnds::Cr;
  return n != 0 && std::memchr(p, '\n', n) ? LineEnds::Lf : LineEnds::Cr;
}

// The first line end character in [p, end), or end.
const char* FindLineEnd(const char* p, const char* end, LineEnds ends) {
  return bytescan::Find(p, end, ends == LineEnds::Lf ? '\n' : '\r');
}

// Reads lines from [data, data + end). Lines beyond the end are empty.
class LineReader {
 public:
  LineReader(const char* data, size_t end, LineEnds ends, size_t pos = 0)
      : data_(data), end_(end), ends_(ends), pos_(pos) {}

  bool AtEnd() const { return pos_ >= end_; }
  size_t Position() const { return pos_; }

  RecordStore::Span Next() {
    if (pos_ >= end_) return {static_cast<uint32_t>(end_), 0};
    const size_t start = pos_;
    const char* hit = FindLineEnd(data_ + start, data_ + end_, ends_);
    size_t stop;
    if (hit != data_ + end_) {
      stop = static_cast<size_t>(hit - data_);
      pos_ = stop + 1;
      if (*hit == '\r' && pos_ < end_ && data_[pos_] == '\n') ++pos_;
    } else {
      stop = end_;
      pos_ = end_;
    }
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(stop - start)};
  }

  std::string_view Text(RecordStore::Span s) const { return {data_ + s.off, s.len}; }
  std::string_view NextText() { return Text(Next()); }

 private:
  const char* data_;
  size_t end_;
  LineEnds ends_;
  size_t pos_;
};

// The text after the first "=" of a header line when that "=" stands at
// position 5 or later (counting from 1).
bool HeaderValue(std::string_view line, std::string& value) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos || eq < 4) return false;
  value.assign(line.substr(eq + 1));
  return true;
}

void AppendRaw(std::vector<char>& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

// A field on one line: CR LF and a lone CR become LF, a byte 26 a blank.
void AppendField(std::vector<char>& out, std::string_view s) {
  if (s.empty()) return;
  if (!bytescan::HasEither(s.data(), s.size(), '\r', kEof)) {
    AppendRaw(out, s);
    return;
  }
  ForEachStoredByte(s, [&out](char c) { out.push_back(c == kEof ? ' ' : c); });
}

// The same into a buffer with room for the field; returns the end written.
char* PutField(char* out, std::string_view s) {
  if (s.empty()) return out;
  if (!bytescan::HasEither(s.data(), s.size(), '\r', kEof)) {
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
  }
  ForEachStoredByte(s, [&out](char c) { *out++ = c == kEof ? ' ' : c; });
  return out;
}

void AppendLine(std::vector<char>& out, std::string_view s) {
  AppendRaw(out, s);
  out.push_back('\r');
  out.push_back('\n');
}

void AppendNotice(std::vector<char>& out, std::string_view notice) {
  std::string line = " * ";
  line += notice.substr(0, 36);
  line.append(36 - std::min<size_t>(notice.size(), 36), ' ');
  line += " *";
  AppendLine(out, line);
}

void AppendHeader(std::vector<char>& out, const ListAttributes& attr, size_t records,
                  const RegionalFormats& f, bool escaped = false) {
  const auto value = [escaped](std::string_view v) { return escaped ? EscapeListText(v) : std::string(v); };
  AppendLine(out, "@TVR2");
  AppendLine(out, "/" + std::string(40, '*'));
  AppendNotice(out, kListNotice1);
  AppendNotice(out, escaped ? kListNoticeEscaped : kListNotice2);
  AppendLine(out, " " + std::string(40, '*') + "/");
  AppendLine(out, "[RECORDSNUM]=" + std::to_string(records));
  AppendRaw(out, "[DEFDIR]=");
  AppendField(out, value(attr.DefDir));
  AppendLine(out, "");
  AppendRaw(out, "[MAINDIR]=");
  AppendField(out, value(attr.MainDir));
  AppendLine(out, "");
  AppendRaw(out, "[CHANGED]=");
  AppendField(out, value(FormatDateTime(attr.Changed, f)));
  AppendLine(out, "");
  AppendLine(out, "[]=");
}

// The header values of a current-format file from lines 2 to 10.
void ReadHeader(LineReader& in, ListHeader& out, const RegionalFormats& f) {
  for (int i = 2; i <= 6; ++i) {
    const std::string_view line = in.NextText();
    if (i == 4) out.escaped = line == EscapedNoticeLine();
  }
  const auto value = [&](std::string& v) {
    if (NeedsDecoding(v, out.escaped)) v = DecodeListText(v, out.escaped);
    return true;
  };
  out.defDirFromFile = HeaderValue(in.NextText(), out.defDir) && value(out.defDir);
  out.mainDirFromFile = HeaderValue(in.NextText(), out.mainDir) && value(out.mainDir);
  std::string changed;
  if (HeaderValue(in.NextText(), changed) && value(changed)) {
    out.changedPresent = true;
    std::optional<double> v = ParseDateTime(changed, f);
    if (!v && !out.escaped) v = ParseDateTime(changed, AsEarlierVersionsHadThem(f));
    out.changed = v.value_or(0.0);
  }
  in.Next();  // line 10
}

}  // namespace

std::string DecodeListText(std::string_view fileText, bool escaped) {
  std::string out;
  out.reserve(fileText.size());
  const char* p = fileText.data();
  const size_t n = fileText.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    size_t len = 0;
    if (c == kCharMark) {
      AppendChar(out, kCharMark);
      ++i;
    } else if (escaped && c == '&' && i + 1 < n && p[i + 1] == '#') {
      if (const char32_t cp = EscapeAt(p + i, n - i, len)) {
        AppendChar(out, cp);
        i += len;
      } else {
        out += p[i++];
      }
    } else {
      out += p[i++];
    }
  }
  return out;
}

std::string_view ListText(std::string_view fileText, bool escaped, std::string& scratch) {
  if (!NeedsDecoding(fileText, escaped)) return fileText;
  scratch = DecodeListText(fileText, escaped);
  return scratch;
}

std::string EscapeListText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) == kCharMark) {
      out += "&#" + std::to_string(static_cast<uint32_t>(NextChar(text, i))) + ";";
    } else {
      out += c == '&' && i + 1 < text.size() && text[i + 1] == '#' ? std::string_view("&#38;")
                                                                   : text.substr(i, 1);
      ++i;
    }
  }
  return out;
}

void ApplyListHeader(ListAttributes& attr, const ListHeader& header) {
  if (header.older) return;
  attr.DefDir = header.defDirFromFile ? header.defDir : std::string(kDefaultDefDir);
  if (header.mainDirFromFile) attr.MainDir = header.mainDir;
  if (header.changedPresent) attr.Changed = header.changed;
}

ListFileReader::ListFileReader(std::string_view bytes, bool older, const RegionalFormats& f)
    : data_(bytes.data()), end_(bytes.size()) {
  if (const void* eof = end_ ? std::memchr(data_, kEof, end_) : nullptr)
    end_ = static_cast<size_t>(static_cast<const char*>(eof) - data_);
  const LineEnds ends = DetectLineEnds(data_, end_, false);
  ends_ = static_cast<int>(ends);
  header_.older = older;
  LineReader in(data_, end_, ends);
  line1_ = in.NextText();
  if (!older) ReadHeader(in, header_, f);
  pos_ = in.Position();
}

bool ListFileReader::Next(std::string_view& name, std::string_view& path, std::string_view& comment) {
  LineReader in(data_, end_, static_cast<LineEnds>(ends_), pos_);
  if (in.AtEnd()) return false;
  name = (header_.older && first_) ? line1_ : in.NextText();
  path = in.NextText();
  comment = in.NextText();
  if (!header_.older) in.Next();
  first_ = false;
  pos_ = in.Position();
  return true;
}

size_t ListFileReader::CountRecords() const {
  const char* p = data_;
  const size_t end = end_;
  if (pos_ >= end) return 0;
  size_t lineEnds = 0;
  bool endsInLineEnd = false;
  switch (static_cast<LineEnds>(ends_)) {
    case LineEnds::Cr:
      lineEnds = bytescan::Count(p + pos_, end - pos_, '\r');
      endsInLineEnd = p[end - 1] == '\r' || (end - pos_ >= 2 && p[end - 1] == '\n' && p[end - 2] == '\r');
      break;
    case LineEnds::Lf:
      lineEnds = bytescan::Count(p + pos_, end - pos_, '\n');
      endsInLineEnd = p[end - 1] == '\n';
      break;
  }
  // The lines that start before the end, from the next record's first on
  // (an older file's first record begins with line 1, read already).
  const size_t lines = 1 + lineEnds - (endsInLineEnd ? 1 : 0);
  if (header_.older && first_) return (lines + 2 + 1) / 3;
  return (lines + (header_.older ? 2 : 3)) / (header_.older ? 3 : 4);
}

BufferedWriter::BufferedWriter(ByteWriter write, size_t size)
    : write_(std::move(write)), buf_(std::max<size_t>(size, 1)) {}

void BufferedWriter::Drain() {
  if (ok_ && used_) ok_ = write_(buf_.data(), used_);
  used_ = 0;
}

void BufferedWriter::Put(std::string_view s) {
  if (s.empty()) return;
  if (s.size() > buf_.size() - used_) {
    Drain();
    if (s.size() >= buf_.size()) {  // a long text goes out at once
      if (ok_) ok_ = write_(s.data(), s.size());
      return;
    }
  }
  std::memcpy(buf_.data() + used_, s.data(), s.size());
  used_ += s.size();
}

bool BufferedWriter::Flush() {
  Drain();
  return ok_;
}

void WriteListHeader(BufferedWriter& out, const ListAttributes& attr, size_t records,
                     const RegionalFormats& f, bool escaped) {
  std::vector<char> header;
  AppendHeader(header, attr, records, f, escaped);
  out.Put(std::string_view(header.data(), header.size()));
}

namespace {

// A record's fields as they are (see WriteListRecord).
inline void PutRecord(BufferedWriter& out, std::string_view name, std::string_view path,
                      std::string_view comment) {
  // A field never grows when written: the record goes straight into the buffer when it fits.
  if (char* p = out.Room(name.size() + path.size() + comment.size() + 8)) {
    for (const std::string_view field : {name, path, comment}) {
      p = PutField(p, field);
      *p++ = '\r';
      *p++ = '\n';
    }
    *p++ = '\r';
    *p++ = '\n';
    out.Wrote(p);
    return;
  }
  for (const std::string_view field : {name, path, comment}) {
    if (!bytescan::HasEither(field.data(), field.size(), '\r', kEof)) {
      out.Put(field);
    } else {
      // As PutField: CR LF and a lone CR become LF, a byte 26 a blank.
      ForEachStoredByte(field, [&out](char c) { out.Put(c == kEof ? ' ' : c); });
    }
    out.Put(std::string_view("\r\n"));
  }
  out.Put(std::string_view("\r\n"));
}

}  // namespace

void WriteListRecord(BufferedWriter& out, std::string_view name, std::string_view path,
                     std::string_view comment, bool escaped) {
  if (escaped && (NeedsDecoding(name, true) || NeedsDecoding(path, true) || NeedsDecoding(comment, true))) {
    PutRecord(out, EscapeListText(name), EscapeListText(path), EscapeListText(comment));
    return;
  }
  PutRecord(out, name, path, comment);
}

namespace {

// The CRs of the 64 bytes at `block`; `marks` is set when a byte 0x98 is among them.
uint64_t CrMask(const char* d, size_t end, size_t block, bool& marks) {
  if (block + 64 > end) {
    marks = marks || bytescan::Mask64(d, end, block, kCharMark) != 0;
    return bytescan::Mask64(d, end, block, '\r');
  }
  uint64_t cr, mark;
  bytescan::Masks64(d + block, '\r', kCharMark, cr, mark);
  marks = marks || mark != 0;
  return cr;
}

// The records of a current-format file with CR line ends from `pos` on:
// how many there are, and the ranges of those that do not come out as they
// went in. A record that does has four lines ending in CR LF, the last one
// empty (its fields hold no CR and no byte 26).
struct RecordPlan {
  size_t records = 0;
  bool marks = false;  // a byte 0x98 is among the bytes (or just before them)
  std::vector<std::pair<size_t, size_t>> odd;
  size_t stop = 0;  // the end of the last record
};

RecordPlan PlanRecords(const char* d, size_t pos, size_t end) {
  RecordPlan plan;
  size_t lineStart = pos, record = pos;
  int line = 0;
  size_t block = pos & ~size_t{63};
  uint64_t cr = pos < end ? CrMask(d, end, block, plan.marks) & (~uint64_t{0} << (pos - block)) : 0;
  const auto oddRecord = [&](size_t start) {
    LineReader r(d, end, LineEnds::Cr, start);
    for (int i = 0; i < 4; ++i) r.Next();
    plan.odd.emplace_back(start, r.Position());
    ++plan.records;
    // Its bytes may reach past blocks the masks are not taken of.
    plan.marks = plan.marks || HasMarkedChars(std::string_view(d + start, r.Position() - start));
    return r.Position();
  };
  for (;;) {
    while (cr == 0) {
      block += 64;
      if (block >= end) {
        // What follows the last whole record is a record cut short.
        while (record < end) record = oddRecord(record);
        plan.stop = record;
        return plan;
      }
      cr = CrMask(d, end, block, plan.marks);
    }
    const size_t at = block + static_cast<size_t>(std::countr_zero(cr));
    cr &= cr - 1;
    if (at + 1 < end && d[at + 1] == '\n' && (line < 3 || at == lineStart)) {
      lineStart = at + 2;
      if (++line == 4) {
        line = 0;
        record = lineStart;
        ++plan.records;
      }
      continue;
    }
    record = lineStart = oddRecord(record);
    line = 0;
    if (record >= end) {
      plan.stop = record;
      return plan;
    }
    block = record & ~size_t{63};
    cr = CrMask(d, end, block, plan.marks) & (~uint64_t{0} << (record - block));
  }
}

void WritePlanned(BufferedWriter& out, const char* d, size_t pos, size_t end, const RecordPlan& plan) {
  size_t run = pos;
  for (const auto& [start, stop] : plan.odd) {
    out.Put(std::string_view(d + run, start - run));
    LineReader r(d, end, LineEnds::Cr, start);
    const std::string_view name = r.NextText(), path = r.NextText(), comment = r.NextText();
    WriteListRecord(out, name, path, comment);
    run = stop;
  }
  if (plan.stop > run) out.Put(std::string_view(d + run, plan.stop - run));
}

}  // namespace

void WriteListRecords(BufferedWriter& out, ListFileReader& in) {
  if (in.header_.older || static_cast<LineEnds>(in.ends_) != LineEnds::Cr) {
    std::string_view name, path, comment;
    while (in.Next(name, path, comment)) WriteListRecord(out, name, path, comment);
    return;
  }
  WritePlanned(out, in.data_, in.pos_, in.end_, PlanRecords(in.data_, in.pos_, in.end_));
  in.pos_ = std::max(in.pos_, in.end_);
}

void WriteListFileFrom(BufferedWriter& out, ListFileReader& in, const ListAttributes& attr,
                       const RegionalFormats& f) {
  // The records go as they are, unless a text must change on its way: an
  // escaped file's, a byte 0x98's, or the attributes need escapes. Then they
  // are written as SaveList writes the list the file loads as: escaped only
  // when a text holds a character the code page lacks.
  const bool escaped = in.header_.escaped;
  const bool attrMarks = HasMarkedChars(attr.DefDir) || HasMarkedChars(attr.MainDir) ||
                         HasMarkedChars(FormatDateTime(attr.Changed, f));
  // A file of the program's own: one pass over the bytes gives the count for
  // the header, the records to write otherwise, and whether a byte 0x98 is there.
  const bool planned = !in.header_.older && static_cast<LineEnds>(in.ends_) == LineEnds::Cr;
  RecordPlan plan;
  bool rawMarks;
  if (planned && !escaped && !attrMarks) {
    plan = PlanRecords(in.data_, in.pos_, in.end_);
    rawMarks = plan.marks;
  } else {
    rawMarks = HasMarkedChars(std::string_view(in.data_ + in.pos_, in.end_ - std::min(in.end_, in.pos_))) ||
               (in.header_.older && in.first_ && HasMarkedChars(in.line1_));
  }
  if (escaped || attrMarks || rawMarks) {
    std::string_view name, path, comment;
    bool escape = attrMarks;
    for (ListFileReader probe = in; !escape && probe.Next(name, path, comment);)
      escape = HasMarkedChars(DecodeListText(name, escaped)) ||
               HasMarkedChars(DecodeListText(path, escaped)) ||
               HasMarkedChars(DecodeListText(comment, escaped));
    WriteListHeader(out, attr, in.CountRecords(), f, escape);
    while (in.Next(name, path, comment))
      WriteListRecord(out, DecodeListText(name, escaped), DecodeListText(path, escaped),
                      DecodeListText(comment, escaped), escape);
    return;
  }
  if (!planned) {
    WriteListHeader(out, attr, in.CountRecords(), f);
    WriteListRecords(out, in);
    return;
  }
  WriteListHeader(out, attr, plan.records, f);
  WritePlanned(out, in.data_, in.pos_, in.end_, plan);
  in.pos_ = std::max(in.pos_, in.end_);
}

std::string_view FirstLine(std::string_view bytes) {
  static constexpr std::string_view kStops[] = {std::string_view("\r\x1a"), std::string_view("\n\x1a"),
                                                std::string_view("\r\n\x1a")};
  const LineEnds ends = DetectLineEnds(bytes.data(), bytes.size(), true);
  return bytes.substr(0, bytes.find_first_of(kStops[static_cast<int>(ends)]));
}

FirstLineKind ClassifyFirstLine(std::string_view line1) {
  if (line1.find("TVR") == std::string_view::npos) return FirstLineKind::Older;
  return line1.find('2') == std::string_view::npos ? FirstLineKind::Newer : FirstLineKind::Current;
}

namespace {
constexpr size_t kPiece = 256u << 10;
}  // namespace

ListFileSearch::ListFileSearch(const TextMatcher& matcher, SearchScope scope)
    : matcher_(matcher), scope_(scope) {}

std::span<char> ListFileSearch::Room() {
  // Pieces start small (most lists are) and grow with the file.
  const size_t want = std::max(std::clamp<size_t>(base_ + used_, 2048, kPiece), matcher_.Needle().size());
  if (size_ - used_ < want) {
    // Not filled with zeros: only the bytes filled are read.
    const size_t size = std::max(used_ + want, size_ + size_ / 2);
    std::unique_ptr<char[]> bigger(new char[size]);
    if (used_) std::memcpy(bigger.get(), buf_.get(), used_);
    buf_ = std::move(bigger);
    size_ = size;
  }
  return {buf_.get() + used_, size_ - used_};
}

bool ListFileSearch::Filled(size_t n) {
  if (ended_) return false;
  const size_t old = used_;
  if (const void* eof = std::memchr(buf_.get() + old, kEof, n)) {
    n = static_cast<size_t>(static_cast<const char*>(eof) - (buf_.get() + old));
    ended_ = true;
  }
  used_ += n;
  if (!settled_) {
    // The first CR LF tells that a CR ends the file's lines (the program's
    // own files have it at the end of line 1).
    const size_t from = old ? old - 1 : 0;
    if (std::string_view(buf_.get() + from, used_ - from).find("\r\n") != std::string_view::npos)
      Settle(false);
  }
  if (settled_ && !ended_ && SettleEscapes(false) && !escaped_ && !HasMarkedChars(matcher_.Needle()))
    Scan(false);
  return !ended_;
}

bool ListFileSearch::SettleEscapes(bool atEnd) {
  if (escapesKnown_) return true;
  // Nothing was dropped yet: the buffer starts with the file.
  if (!older_) {
    LineReader lines(buf_.get(), used_, static_cast<LineEnds>(ends_));
    for (int i = 1; i <= 3; ++i) lines.Next();
    const size_t line4 = lines.Position();
    const char* stop = FindLineEnd(buf_.get() + line4, buf_.get() + used_, static_cast<LineEnds>(ends_));
    if (!atEnd && stop == buf_.get() + used_) return false;  // line 4 has not come whole yet
    escaped_ = std::string_view(buf_.get() + line4, static_cast<size_t>(stop - buf_.get()) - line4) ==
               EscapedNoticeLine();
  }
  escapesKnown_ = true;
  return true;
}

void ListFileSearch::Settle(bool atEnd) {
  // Nothing was dropped yet: the buffer starts with the file.
  ends_ = static_cast<int>(atEnd ? DetectLineEnds(buf_.get(), used_, false) : LineEnds::Cr);
  older_ = ClassifyFirstLine(FirstLine(std::string_view(buf_.get(), used_))) == FirstLineKind::Older;
  LineReader first(buf_.get(), used_, static_cast<LineEnds>(ends_));
  first.Next();
  afterLine1_ = first.Position();
  // A text with a line end character in it lies in no line.
  const std::string_view text = matcher_.Needle();
  const bool cr = text.find('\r') != std::string_view::npos;
  const bool lf = text.find('\n') != std::string_view::npos;
  switch (static_cast<LineEnds>(ends_)) {
    case LineEnds::Cr:
      possible_ = !cr;
      break;
    case LineEnds::Lf:
      possible_ = !lf;
      break;
  }
  possible_ = possible_ && !text.empty();
  settled_ = true;
}

void ListFileSearch::CountTo(size_t at) {
  if (at <= counted_) return;
  const char* p = buf_.get() + (counted_ - base_);
  const size_t n = at - counted_;
  switch (static_cast<LineEnds>(ends_)) {
    case LineEnds::Cr:
      lines_ += bytescan::Count(p, n, '\r');
      break;
    case LineEnds::Lf:
      lines_ += bytescan::Count(p, n, '\n');
      break;
  }
  counted_ = at;
}

void ListFileSearch::Hit(size_t at) {
  CountTo(at);
  const size_t rel = at - base_;
  const char before = rel ? buf_[rel - 1] : base_ ? dropped_ : '\0';
  if (static_cast<LineEnds>(ends_) == LineEnds::Cr && buf_[rel] == '\n' && before == '\r') {
    scanFrom_ = at + 1;  // the LF of a CR LF belongs to no line
    return;
  }
  // The hit lies inside line lines_ (from 0): its record and field.
  int field = -1;
  uint64_t record = 0;
  if (older_) {
    record = lines_ / 3 + 1;
    field = static_cast<int>(lines_ % 3);
  } else if (lines_ >= 10) {
    record = (lines_ - 10) / 4 + 1;
    field = static_cast<int>((lines_ - 10) % 4);
    if (field == 3) field = -1;  // the empty line after a record
  }
  if (field >= 0 && (scope_ == SearchScope::All || field == static_cast<int>(scope_))) {
    if (older_ && lines_ == 0)
      firstPending_ = true;  // known at the end
    else if (found_.empty() || found_.back() != record)
      found_.push_back(record);
  }
  // The rest of this line tells nothing more.
  scanFrom_ = at;
  skipLine_ = true;
}

void ListFileSearch::Scan(bool atEnd) {
  const char* d = buf_.get();
  const size_t n = used_;
  const std::string_view bytes(d, n);
  const LineEnds ends = static_cast<LineEnds>(ends_);
  while (possible_) {
    if (skipLine_) {
      const char* e = FindLineEnd(d + (scanFrom_ - base_), d + n, ends);
      if (e == d + n) {
        scanFrom_ = base_ + n;
        break;
      }
      scanFrom_ = base_ + static_cast<size_t>(e - d) + 1;
      skipLine_ = false;
    }
    const size_t hit = matcher_.FindBytes(bytes, scanFrom_ - base_);
    if (hit == std::string_view::npos) break;
    Hit(base_ + hit);
  }
  if (atEnd) return;
  // Keep the bytes a hit may still start in; count the line ends in the others and drop them.
  size_t keep = n;
  if (possible_ && !skipLine_) {
    const size_t m = matcher_.Needle().size();
    keep = std::max(scanFrom_ - base_, n >= m - 1 ? n - (m - 1) : 0);
  }
  if (possible_) CountTo(base_ + keep);
  if (keep == 0) return;
  dropped_ = d[keep - 1];
  std::memmove(buf_.get(), d + keep, n - keep);
  used_ = n - keep;
  base_ += keep;
  scanFrom_ = std::max(scanFrom_, base_);
}

std::vector<uint64_t> ListFileSearch::Finish() {
  if (!settled_) Settle(true);
  SettleEscapes(true);
  if (escaped_ || HasMarkedChars(matcher_.Needle())) {
    // The texts of an escaped file are found as the program holds them, and
    // so is a text with a character the code page lacks.
    const ParsedList parsed = ParseListFile(std::vector<char>(buf_.get(), buf_.get() + used_), false, {});
    for (size_t r = 0; r < parsed.records.Count(); ++r) {
      bool hit = false;
      for (int c = 0; c < kColumns && !hit; ++c)
        hit = (scope_ == SearchScope::All || c == static_cast<int>(scope_)) &&
              matcher_.Matches(parsed.records.Field(r, c));
      if (hit) found_.push_back(r + 1);
    }
    return std::move(found_);
  }
  Scan(true);
  if (firstPending_ && base_ + used_ > afterLine1_ && (found_.empty() || found_.front() != 1))
    found_.insert(found_.begin(), 1);
  return std::move(found_);
}

namespace {

using Span = RecordStore::Span;

// The fields of the records of a file whose lines end at CR, from `pos` (the
// start of a record's line, or of an older file's second line) on, in one
// pass over the bytes, which also finds the byte 26 that ends them: the CRs
// and the bytes 26 of each 64 bytes come as two bit masks. Returns the end
// of the bytes. `field` is where the records stand at `pos` (1 after an
// older file's line 1).
class CrRecordScan {
 public:
  CrRecordScan(const char* d, size_t size, bool older, std::vector<Span>& spans)
      : d_(d), size_(size), group_(older ? 3 : 4), spans_(spans) {}

  size_t Run(size_t pos, int field) {
    field_ = field;
    size_t lineStart = pos, block = pos & ~size_t{63}, end = size_;
    for (; block < size_; block += 64) {
      uint64_t cr, eof;
      if (block + 64 <= size_) {
        // A byte 0x98 comes with the bytes 26: both are rare.
        bytescan::Masks64Or(d_ + block, '\r', kEof, kCharMark, cr, eof);
      } else {
        cr = bytescan::Mask64(d_, size_, block, '\r');
        eof = bytescan::Mask64(d_, size_, block, kEof) | bytescan::Mask64(d_, size_, block, kCharMark);
      }
      if (block < pos) {
        const uint64_t from = ~uint64_t{0} << (pos - block);
        cr &= from;
        eof &= from;
      }
      if (eof) {
        const uint64_t marks = eof & bytescan::Mask64(d_, size_, block, kCharMark);
        eof &= ~marks;
        // The marks before the end count.
        if (marks && (!eof || std::countr_zero(marks) < std::countr_zero(eof))) marks_ = true;
      }
      if (eof) {
        const int at = std::countr_zero(eof);
        cr &= (uint64_t{1} << at) - 1;  // at < 64
        end = block + static_cast<size_t>(at);
      }
      while (cr) {
        const size_t at = block + static_cast<size_t>(std::countr_zero(cr));
        cr &= cr - 1;
        Line(lineStart, at);
        // An LF right after the CR belongs to the line end (it is no byte 26).
        lineStart = at + 1 + (at + 1 < size_ && d_[at + 1] == '\n');
      }
      if (eof) break;
    }
    if (lineStart < end) Line(lineStart, end);
    // A record cut short: the lines it lacks are empty.
    if (field_ != 0)
      for (; field_ < kColumns; ++field_) spans_.push_back({static_cast<uint32_t>(end), 0});
    return end;
  }
  // Whether the bytes scanned hold a byte 0x98.
  bool Marks() const { return marks_; }

 private:
  void Line(size_t start, size_t stop) {
    if (field_ < kColumns) {
      const size_t len = stop - start;
      if (len >= (size_t{1} << 31)) throw std::length_error("field too large");
      spans_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(len)});
    }
    if (++field_ == group_) field_ = 0;
  }

  const char* d_;
  size_t size_;
  int group_;
  int field_ = 0;
  bool marks_ = false;
  std::vector<Span>& spans_;
};

// Room for the spans of the records in [pos, size): as many as a sample of
// the first bytes promises, and a little more; the vector grows by doubling
// where the guess falls short.
size_t GuessSpans(const char* d, size_t pos, size_t size, bool older) {
  const size_t rest = size - pos;
  const size_t sample = std::min<size_t>(rest, 256u << 10);
  const size_t lines = bytescan::Count(d + pos, sample, '\r') + 1;
  const double perByte = static_cast<double>(lines) / static_cast<double>(std::max<size_t>(sample, 1));
  const double records = perByte * static_cast<double>(rest) / (older ? 3 : 4);
  return (static_cast<size_t>(records * 1.1) + 16) * kColumns;
}

// After the fields are in the store (an escaped file's escapes read where they
// stand unless the file holds a byte 0x98): the records that still need their
// texts decoded get them so.
void SettleTexts(ParsedList& out, bool rawMarks) {
  if (!out.escaped && !rawMarks) return;
  RecordStore& records = out.records;
  records.NoteMarkedChars();
  if (!rawMarks) return;
  for (size_t r = 0; r < records.Count(); ++r) {
    bool needs = false;
    for (int c = 0; c < kColumns; ++c) needs = needs || NeedsDecoding(records.Field(r, c), out.escaped);
    if (!needs) continue;
    // Copies: SetRecord may move the texts it replaces.
    const std::string name = DecodeListText(records.Field(r, 0), out.escaped);
    const std::string path = DecodeListText(records.Field(r, 1), out.escaped);
    const std::string comment = DecodeListText(records.Field(r, 2), out.escaped);
    records.SetRecord(r, name, path, comment);
  }
}

// The simple reader: every line end found by itself, the byte 26 first.
ParsedList ParseListFileSimple(std::vector<char> bytes, bool older, const RegionalFormats& f) {
  ParsedList out;
  out.older = older;
  const char* data = bytes.data();
  size_t end = bytes.size();
  if (const void* eof = end ? std::memchr(data, kEof, end) : nullptr)
    end = static_cast<size_t>(static_cast<const char*>(eof) - data);

  // The vector's buffer moves with it, so `data` stays valid.
  RecordStore store(std::move(bytes));
  const LineEnds ends = DetectLineEnds(data, end, false);
  size_t lines = 1;
  lines += bytescan::Count(data, end, ends == LineEnds::Lf ? '\n' : '\r');
  store.ReserveRecords(older ? lines / 3 + 1 : (lines > 10 ? (lines - 10) / 4 + 1 : 1));

  LineReader in(data, end, ends);
  const RecordStore::Span line1 = in.Next();
  if (!older) ReadHeader(in, out, f);
  const bool rawMarks = HasMarkedChars(std::string_view(data, end));
  const bool inPlace = out.escaped && !rawMarks;
  char* const text = const_cast<char*>(data);  // the store's own bytes
  const auto add = [&](RecordStore::Span s) {
    store.AddFieldSpan(s.off, inPlace ? static_cast<uint32_t>(UnescapeInPlace(text + s.off, s.len)) : s.len);
  };
  for (size_t k = 0; !in.AtEnd(); ++k) {
    const RecordStore::Span name = (older && k == 0) ? line1 : in.Next();
    const RecordStore::Span path = in.Next();
    const RecordStore::Span comment = in.Next();
    add(name);
    add(path);
    add(comment);
    if (!older) in.Next();
  }
  out.records = std::move(store);
  SettleTexts(out, rawMarks);
  return out;
}

}  // namespace

ParsedList ParseListFile(std::vector<char> bytes, bool older, const RegionalFormats& f) {
  if (bytes.size() >= UINT32_MAX) throw std::length_error("list file too large");
  const char* data = bytes.data();
  const size_t size = bytes.size();
  // The program's own files (a CR LF before any byte 26) go the one-pass way.
  if (size == 0 || DetectLineEnds(data, size, true) != LineEnds::Cr)
    return ParseListFileSimple(std::move(bytes), older, f);
  // The header's lines (line 1 alone for an older file), read as the simple
  // reader reads them when no byte 26 comes before their end.
  ParsedList out;
  out.older = older;
  LineReader in(data, size, LineEnds::Cr);
  const Span line1 = in.Next();
  if (!older) ReadHeader(in, out, f);
  const size_t pos = in.Position();
  if (std::memchr(data, kEof, std::min(size, pos + 1)))
    return ParseListFileSimple(std::move(bytes), older, f);

  std::vector<Span> spans;
  spans.reserve(GuessSpans(data, pos, size, older));
  int field = 0;
  // An older file's line 1 is its first record's name when more bytes follow.
  if (older && pos < size && data[pos] != kEof) {
    spans.push_back(line1);
    field = 1;
  }
  CrRecordScan scan(data, size, older, spans);
  scan.Run(pos, field);
  // (An older file's line 1 lies before the bytes scanned.)
  const bool rawMarks =
      scan.Marks() || (older && HasMarkedChars(std::string_view(data + line1.off, line1.len)));
  if (out.escaped && !rawMarks) {
    char* const text = bytes.data();
    for (Span& s : spans) s.len = static_cast<uint32_t>(UnescapeInPlace(text + s.off, s.len));
  }
  // The vector's buffer moves with it, so the spans stay valid.
  out.records = RecordStore(std::move(bytes), std::move(spans));
  SettleTexts(out, rawMarks);
  return out;
}

void ResetAttributesForLoad(ListAttributes& attr) {
  if (attr.DefDir != kDefaultDefDir) attr.DefDir.clear();
  attr.MainDir.clear();
}

void ApplyParsedList(DocumentList& list, ParsedList parsed) {
  if (!parsed.older) {
    list.Attr.DefDir = parsed.defDirFromFile ? std::move(parsed.defDir) : std::string(kDefaultDefDir);
    if (parsed.mainDirFromFile) list.Attr.MainDir = std::move(parsed.mainDir);
    if (parsed.changedPresent) list.Attr.Changed = parsed.changed;
  }
  list.ReplaceRecords(std::move(parsed.records));
}

bool ListNeedsEscapes(const DocumentList& list, const RegionalFormats& f) {
  const ListAttributes& attr = list.Attr;
  if (HasMarkedChars(attr.DefDir) || HasMarkedChars(attr.MainDir) ||
      HasMarkedChars(FormatDateTime(attr.Changed, f)))
    return true;
  const RecordStore& records = list.Records();
  if (!records.MayHoldMarkedChars()) return false;
  for (size_t r = 0; r < records.Count(); ++r)
    for (int c = 0; c < kColumns; ++c)
      if (HasMarkedChars(records.Field(r, c))) return true;
  return false;
}

void WriteListFile(BufferedWriter& out, const DocumentList& list, const RegionalFormats& f) {
  const RecordStore& records = list.Records();
  const size_t n = records.Count();
  const bool escaped = ListNeedsEscapes(list, f);
  WriteListHeader(out, list.Attr, n, f, escaped);
  if (escaped) {
    for (size_t r = 0; r < n; ++r)
      WriteListRecord(out, records.Field(r, 0), records.Field(r, 1), records.Field(r, 2), true);
    return;
  }
  for (size_t r = 0; r < n; ++r)
    PutRecord(out, records.Field(r, 0), records.Field(r, 1), records.Field(r, 2));
}

std::vector<char> WriteListFile(const DocumentList& list, const RegionalFormats& f) {
  const RecordStore& records = list.Records();
  const size_t n = records.Count();
  std::vector<char> out;
  if (ListNeedsEscapes(list, f)) {
    // Escapes make the texts longer: written through a buffer.
    BufferedWriter to([&out](const char* d, size_t k) {
      out.insert(out.end(), d, d + k);
      return true;
    });
    WriteListFile(to, list, f);
    to.Flush();
    return out;
  }
  out.reserve(512 + list.Attr.DefDir.size() + list.Attr.MainDir.size());
  AppendHeader(out, list.Attr, n, f);
  // The records: sized once (a field never grows when written), then filled.
  size_t total = out.size() + n * 8;
  for (size_t r = 0; r < n; ++r)
    for (int c = 0; c < kColumns; ++c) total += records.Field(r, c).size();
  size_t used = out.size();
  out.resize(total);
  char* cur = out.data() + used;
  for (size_t r = 0; r < n; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      cur = PutField(cur, records.Field(r, c));
      *cur++ = '\r';
      *cur++ = '\n';
    }
    *cur++ = '\r';
    *cur++ = '\n';
  }
  out.resize(static_cast<size_t>(cur - out.data()));
  return out;
}

}  // namespace tavrix
