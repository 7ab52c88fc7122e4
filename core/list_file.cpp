#include "core/list_file.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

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
    const void* cr = std::memchr(data_ + start, '\r', end_ - start);
    size_t stop;
    if (cr) {
      stop = static_cast<size_t>(static_cast<const char*>(cr) - data_);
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

size_t CountByte(const char* p, size_t n, char c) {
  size_t count = 0;
  const char* end = p + n;
  while (p != nullptr && p < end) {
    const void* hit = std::memchr(p, c, static_cast<size_t>(end - p));
    if (!hit) break;
    ++count;
    p = static_cast<const char*>(hit) + 1;
  }
  return count;
}

void AppendRaw(std::vector<char>& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

// A field on one line: CR LF and a lone CR become LF, a byte 26 a blank.
void AppendField(std::vector<char>& out, std::string_view s) {
  if (s.empty()) return;
  if (!std::memchr(s.data(), '\r', s.size()) && !std::memchr(s.data(), kEof, s.size())) {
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

std::string_view FirstLine(const std::vector<char>& bytes) {
  const size_t n = bytes.size();
  for (size_t i = 0; i < n; ++i) {
    if (bytes[i] == '\r' || bytes[i] == kEof) return {bytes.data(), i};
  }
  return {bytes.data(), n};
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
  const size_t lines = CountByte(data, end, '\r') + 1;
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
  out.reserve(records.ArenaBytes() + n * 8 + list.Attr.DefDir.size() + list.Attr.MainDir.size() +
              512);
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
  for (size_t r = 0; r < n; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      AppendField(out, records.Field(r, c));
      out.push_back('\r');
      out.push_back('\n');
    }
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

}  // namespace tavrix
