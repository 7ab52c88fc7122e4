#include "core/list_file.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "core/byte_scan.h"

namespace tavrix {

namespace {

constexpr char kEof = 26;

// What ends a file's lines. A CR always does; an LF right after it belongs to
// the same line end. The program writes CR LF, so a file with no CR LF
// anywhere but with LF had its line ends turned into LF alone (by an editor,
// an archive tool or a version control system): there LF ends a line too.
enum class LineEnds {
  Cr,     // an LF is an ordinary character
  Lf,     // LF, and the file has no CR at all
  CrOrLf, // LF, and lone CRs
};

// Decides from the bytes [p, p + n). With `seekEof`, the bytes end at the
// first byte 26 (the caller has not cut them there). Stops at the first CR LF,
// which a file of the program's own has at the end of line 1.
LineEnds DetectLineEnds(const char* p, size_t n, bool seekEof) {
  bool anyCr = false;
  size_t from = 0;
  for (;;) {
    const size_t stop = static_cast<size_t>(bytescan::Find(p + from, p + n, '\r') - p);
    if (seekEof && stop > from) {
      if (const void* eof = std::memchr(p + from, kEof, stop - from)) {
        n = static_cast<size_t>(static_cast<const char*>(eof) - p);
        break;
      }
    }
    if (stop == n) break;
    if (stop + 1 < n && p[stop + 1] == '\n') return LineEnds::Cr;
    anyCr = true;
    from = stop + 1;
  }
  if (n == 0 || !std::memchr(p, '\n', n)) return LineEnds::Cr;
  return anyCr ? LineEnds::CrOrLf : LineEnds::Lf;
}

// The first line end character in [p, end), or end.
const char* FindLineEnd(const char* p, const char* end, LineEnds ends) {
  switch (ends) {
    case LineEnds::Cr:
      return bytescan::Find(p, end, '\r');
    case LineEnds::Lf:
      return bytescan::Find(p, end, '\n');
    case LineEnds::CrOrLf:
      break;
  }
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

// Reads lines from [data, data + end). Lines beyond the end are empty.
class LineReader {
 public:
  LineReader(const char* data, size_t end, LineEnds ends) : data_(data), end_(end), ends_(ends) {}

  bool AtEnd() const { return pos_ >= end_; }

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
  size_t pos_ = 0;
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
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n') continue;  // the LF follows
      out.push_back('\n');
    } else if (c == kEof) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
}

// The same into a buffer with room for the field; returns the end written.
char* PutField(char* out, std::string_view s) {
  if (s.empty()) return out;
  if (!bytescan::HasEither(s.data(), s.size(), '\r', kEof)) {
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
  }
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n') continue;  // the LF follows
      *out++ = '\n';
    } else {
      *out++ = c == kEof ? ' ' : c;
    }
  }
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

}  // namespace

std::string_view FirstLine(std::string_view bytes) {
  static constexpr std::string_view kStops[] = {
      std::string_view("\r\x1a"), std::string_view("\n\x1a"), std::string_view("\r\n\x1a")};
  const LineEnds ends = DetectLineEnds(bytes.data(), bytes.size(), true);
  return bytes.substr(0, bytes.find_first_of(kStops[static_cast<int>(ends)]));
}

FirstLineKind ClassifyFirstLine(std::string_view line1) {
  if (line1.find("TVR") == std::string_view::npos) return FirstLineKind::Older;
  return line1.find('2') == std::string_view::npos ? FirstLineKind::Newer : FirstLineKind::Current;
}

ParsedList ParseListFile(std::vector<char> bytes, bool older, const RegionalFormats& f) {
  if (bytes.size() >= UINT32_MAX) throw std::length_error("list file too large");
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
  if (ends != LineEnds::Lf) lines += bytescan::Count(data, end, '\r');
  if (ends != LineEnds::Cr) lines += bytescan::Count(data, end, '\n');
  store.ReserveRecords(older ? lines / 3 + 1 : (lines > 10 ? (lines - 10) / 4 + 1 : 1));

  LineReader in(data, end, ends);
  const RecordStore::Span line1 = in.Next();
  if (!older) {
    for (int i = 2; i <= 6; ++i) in.Next();
    out.defDirFromFile = HeaderValue(in.NextText(), out.defDir);
    out.mainDirFromFile = HeaderValue(in.NextText(), out.mainDir);
    std::string changed;
    if (HeaderValue(in.NextText(), changed)) {
      out.changedPresent = true;
      out.changed = ParseDateTime(changed, f).value_or(0.0);
    }
    in.Next();  // line 10
  }
  for (size_t k = 0; !in.AtEnd(); ++k) {
    const RecordStore::Span name = (older && k == 0) ? line1 : in.Next();
    const RecordStore::Span path = in.Next();
    const RecordStore::Span comment = in.Next();
    store.AddFieldSpan(name.off, name.len);
    store.AddFieldSpan(path.off, path.len);
    store.AddFieldSpan(comment.off, comment.len);
    if (!older) in.Next();
  }
  out.records = std::move(store);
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

std::vector<char> WriteListFile(const DocumentList& list, const RegionalFormats& f) {
  const RecordStore& records = list.Records();
  const size_t n = records.Count();
  std::vector<char> out;
  out.reserve(512 + list.Attr.DefDir.size() + list.Attr.MainDir.size());
  AppendLine(out, "@TVR2");
  AppendLine(out, "/" + std::string(40, '*'));
  AppendNotice(out, kListNotice1);
  AppendNotice(out, kListNotice2);
  AppendLine(out, " " + std::string(40, '*') + "/");
  AppendLine(out, "[RECORDSNUM]=" + std::to_string(n));
  AppendRaw(out, "[DEFDIR]=");
  AppendField(out, list.Attr.DefDir);
  AppendLine(out, "");
  AppendRaw(out, "[MAINDIR]=");
  AppendField(out, list.Attr.MainDir);
  AppendLine(out, "");
  AppendRaw(out, "[CHANGED]=");
  AppendField(out, FormatDateTime(list.Attr.Changed, f));
  AppendLine(out, "");
  AppendLine(out, "[]=");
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
