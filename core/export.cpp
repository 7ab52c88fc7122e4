/*
 * Turns a document list into CSV or an HTML page, one record at a time, through a buffered writer.
 * WriteCatalogue drives a CatalogueWriter: Begin puts out the heading, Record is called per row,
 * End closes the page. Texts arrive in the list's own encoding and pass through Utf8Of before they
 * are escaped for the format. Links in HTML come from resolving a location to a full path and
 * spelling that path as a file address.
 */
#include "core/export.h"

#include "core/cp1251.h"
#include "core/doc_path.h"

namespace tavrix {

namespace {

// A text's UTF-8 form; a lone surrogate's three bytes (no UTF-8 has them)
// become U+FFFD.
std::string& Utf8Of(std::string_view cp1251, std::string& out) {
  out = Cp1251ToUtf8(cp1251);
  // The bound is written k + 2 < size so that a text shorter than three bytes cannot underflow it.
  // ED followed by A0..BF is the start of an encoded surrogate; the replacement is also three
  // bytes, so the length and the later positions stay valid.
  for (size_t k = 0; k + 2 < out.size(); ++k)
    if (static_cast<unsigned char>(out[k]) == 0xED && (static_cast<unsigned char>(out[k + 1]) & 0xE0) == 0xA0)
      out.replace(k, 3, "\xEF\xBF\xBD");
  return out;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// The separator after the colon is required: "C:a.doc" depends on a drive's current folder and is
// not accepted.
bool IsDriveRoot(std::string_view p) {
  return p.size() >= 3 && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':' &&
         (p[2] == '\\' || p[2] == '/');
}

// Path parts in URL form: separators as "/", every other byte that is not
// unreserved as %XX.
void AppendUrlPath(std::string& url, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '/') {
      url += '/';
    } else if (IsUnreserved(c)) {
      url += ch;
    } else {
      // Works byte by byte, so a character of two UTF-8 bytes gives two groups; a space (0x20)
      // gives "%20". The unsigned copy keeps both table indexes within 0..15.
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
}

// What a spreadsheet would take for the start of a formula.
bool StartsLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

constexpr std::string_view kHtmlStyle =
    "body{font-family:Tahoma,Arial,sans-serif;font-size:10pt}"
    "table{border-collapse:collapse}"
    "th,td{border:1px solid #999;padding:2px 6px;text-align:left;vertical-align:top}"
    "th{background:#eee}";

}  // namespace

std::string ExportDocumentPath(std::string_view location, const ExportPlaces& p) {
  return FullPathOf(ResolveDocumentPath(location, p.mainDir, p.defDir, p.programDir), p.currentFolder);
}

// The UNC form must be tested first, because it also starts with the shorter prefix. "\\?\C:\a" is
// cut to "C:\a" and then takes the drive branch; a relative path matches no branch and gives an
// empty result.
std::string FileUrl(std::string_view full) {
  // The long forms name the same file as the short ones.
  if (full.starts_with("\\\\?\\UNC\\"))
    full.remove_prefix(7);  // leaves "\server\share": one backslash
  else if (full.starts_with("\\\\?\\") || full.starts_with("\\\\.\\"))
    full.remove_prefix(4);
  std::string utf8;
  std::string url;
  if (IsDriveRoot(full)) {
    url = "file:///";
    url += full.substr(0, 2);  // the drive's colon stays as it is
    AppendUrlPath(url, Utf8Of(full.substr(2), utf8));
  } else if (full.starts_with("\\\\") || full.starts_with("\\")) {
    // \\server\share\... (or, from the long form, \server\share\...)
    while (full.starts_with("\\")) full.remove_prefix(1);
    // Nothing but backslashes names no server, so there is no address.
    if (full.empty()) return {};
    url = "file://";
    AppendUrlPath(url, Utf8Of(full, utf8));
  } else if (full.starts_with("/")) {  // a POSIX path, where the tool runs on one
    url = "file://";
    AppendUrlPath(url, Utf8Of(full, utf8));
  }
  return url;
}

std::string ListTitle(std::string_view listFileName, std::string_view untitled) {
  std::string_view name = listFileName.substr(DirectoryPart(listFileName, PathSeparators::AlsoSlash).size());
  const size_t dot = name.rfind('.');
  // Only the last extension goes: "a.b.txt" gives "a.b". A dot in first place is kept, so ".txt"
  // does not become an empty name.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name.empty() ? std::string(untitled) : std::string(name);
}

// The writer and the places are held by reference, so both must outlive this object.
CatalogueWriter::CatalogueWriter(BufferedWriter& out, ExportFormat format, const ExportPlaces& places)
    : out_(out), format_(format), places_(places) {}

// The text =1+"a" comes out as "'=1+""a""": the apostrophe goes inside the quotes, ahead of the
// original first character. An empty text writes the separator alone.
void CatalogueWriter::CsvField(std::string_view text, bool last) {
  const std::string& u = Utf8Of(text, scratch_);
  const bool formula = StartsLikeFormula(u);
  const bool quoted = formula || u.find_first_of("\",;\r\n") != std::string::npos ||
                      (!u.empty() && (u.front() == ' ' || u.back() == ' '));
  if (quoted) out_.Put('"');
  if (formula) out_.Put('\'');
  // Doubling needs no check of quoted, since a text with a double quote always has it set.
  for (const char c : u) {
    if (c == '"') out_.Put('"');
    out_.Put(c);
  }
  if (quoted) out_.Put('"');
  out_.Put(last ? "\r\n" : ",");
}

void CatalogueWriter::HtmlText(std::string_view text) {
  // The reference is to scratch_, which the next call of CsvField or HtmlText overwrites.
  const std::string& u = Utf8Of(text, scratch_);
  for (size_t k = 0; k < u.size(); ++k) {
    const char c = u[k];
    switch (c) {
      case '&':
        out_.Put("&amp;");
        break;
      case '<':
        out_.Put("&lt;");
        break;
      case '>':
        out_.Put("&gt;");
        break;
      case '"':
        out_.Put("&quot;");
        break;
      case '\'':
        out_.Put("&#39;");
        break;
      case '\r':
        // CR LF counts as one break: the LF is skipped here, while a lone CR or a lone LF still
        // gives its own.
        if (k + 1 < u.size() && u[k + 1] == '\n') ++k;
        [[fallthrough]];
      case '\n':
        out_.Put("<br>\n");
        break;
      case '\t':
        out_.Put(c);
        break;
      default:
        // Other control characters have no place in a page.
        if (static_cast<unsigned char>(c) < 0x20)
          out_.Put("\xEF\xBF\xBD");
        else
          out_.Put(c);
    }
  }
}

void CatalogueWriter::Begin(std::string_view title) {
  if (format_ == ExportFormat::Csv) {
    out_.Put("\xEF\xBB\xBF");
    for (int c = 0; c < kColumns; ++c) CsvField(kColumnHeadings[c], c + 1 == kColumns);
    return;
  }
  out_.Put("<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>");
  HtmlText(title);
  out_.Put("</title>\r\n<style>");
  out_.Put(kHtmlStyle);
  out_.Put("</style>\r\n</head>\r\n<body>\r\n<h1>");
  HtmlText(title);
  out_.Put("</h1>\r\n<table>\r\n<thead><tr>");
  for (const std::string_view h : kColumnHeadings) {
    out_.Put("<th>");
    HtmlText(h);
    out_.Put("</th>");
  }
  out_.Put("</tr></thead>\r\n<tbody>\r\n");
}

// CSV carries the location as stored. HTML shows that same text too; the resolved path appears
// only in the link, and a record whose address comes out empty keeps its name as plain text.
void CatalogueWriter::Record(std::string_view name, std::string_view location, std::string_view comment) {
  if (format_ == ExportFormat::Csv) {
    CsvField(name, false);
    CsvField(location, false);
    CsvField(comment, true);
    return;
  }
  // A location that can name no file gets no link.
  const std::string url = location.empty() || !IsPossibleFileName(location)
                              ? std::string()
                              : FileUrl(ExportDocumentPath(location, places_));
  out_.Put("<tr><td>");
  if (!url.empty()) {
    out_.Put("<a href=\"");
    out_.Put(url);  // only unreserved characters, "/", ":" and "%"
    out_.Put("\">");
  }
  HtmlText(name);
  if (!url.empty()) out_.Put("</a>");
  out_.Put("</td><td>");
  HtmlText(location);
  out_.Put("</td><td>");
  HtmlText(comment);
  out_.Put("</td></tr>\r\n");
}

void CatalogueWriter::End() {
  if (format_ == ExportFormat::Html) out_.Put("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n");
}

// A stop by going returns before End, so what was already put into out remains, without the
// closing tags of a page.
bool WriteCatalogue(BufferedWriter& out, ExportFormat format, const DocumentList& list,
                    const ExportPlaces& places, std::string_view title,
                    const std::function<bool(double done)>& going) {
  CatalogueWriter w(out, format, places);
  w.Begin(title);
  // Read once, so going must not remove records from the list while the loop runs.
  const int rows = list.RowCount();
  for (int row = 1; row < rows; ++row) {
    // Asked at rows 1024, 2048 and so on; a list with fewer rows is written without a call. With
    // 4096 rows the first call gets 0.25, and the value stays below 1.
    if (going && (row & 1023) == 0 && !going(static_cast<double>(row) / rows)) return false;
    w.Record(list.Cell(row, 0), list.Cell(row, 1), list.Cell(row, 2));
  }
  w.End();
  return true;
}

}  // namespace tavrix
