#include "core/list_file.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "core/byte_scan.h"

namespace tavrix {

namespace {

constexpr char kEof = 26;

// Reads lines from [data, data + end): a line ends at a CR, and an LF right
// after the CR belongs to the same line end. Lines beyond the end are empty.
class LineReader {
 public:
  LineReader(const char* data, size_t end) : data_(data), end_(end) {}

  bool AtEnd() const { return pos_ >= end_; }

  RecordStore::Span Next() {
    if (pos_ >= end_) return {static_cast<uint32_t>(end_), 0};
    const size_t start = pos_;
    const char* cr = bytescan::Find(data_ + start, data_ + end_, '\r');
    size_t stop;
    if (cr != data_ + end_) {
      stop = static_cast<size_t>(cr - data_);
      pos_ = stop + 1;
      if (pos_ < end_ && data_[pos_] == '\n') ++pos_;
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
  const size_t stop = bytes.find_first_of("\r\x1a");
  return bytes.substr(0, stop);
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
  const size_t lines = bytescan::Count(data, end, '\r') + 1;
  store.ReserveRecords(older ? lines / 3 + 1 : (lines > 10 ? (lines - 10) / 4 + 1 : 1));

  LineReader in(data, end);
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
