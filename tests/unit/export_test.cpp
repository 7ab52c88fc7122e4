// The catalogue for spreadsheets and web pages: quoting, escaping, links.
#include "core/export.h"

#include <gtest/gtest.h>

#include "core/cp1251.h"

namespace tavrix {
namespace {

// Source literals are CP1251; the output is UTF-8.
std::string U8(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }
// Builds texts from UTF-16 for characters that a CP1251 literal cannot hold; the conversion keeps
// them in a form the exporter can turn back.
std::string Cp(std::u16string_view u) { return Utf16ToCp1251(u); }

// In order: MainDir, DefDir, the folder under which DefDir is looked up when MainDir is empty, and
// the folder that relative paths start from.
const ExportPlaces kPlaces{"", "template\\", "C:\\Program Files\\Tavrix\\", "C:\\Users\\me\\"};

std::string Written(ExportFormat f, const std::vector<DocumentRecord>& records,
                    const ExportPlaces& places = kPlaces, std::string_view title = "Список") {
  std::string bytes;
  BufferedWriter out([&](const char* d, size_t n) {
    bytes.append(d, n);
    return true;
  });
  CatalogueWriter w(out, f, places);
  w.Begin(title);
  for (const DocumentRecord& r : records) w.Record(r.Name, r.Path, r.Comment);
  w.End();
  // The writer holds bytes back in its buffer, so `bytes` is complete only after this flush.
  EXPECT_TRUE(out.Flush());
  return bytes;
}

// The data line of a one-record CSV (after the BOM and the heading row).
std::string CsvLine(const DocumentRecord& r) {
  const std::string all = Written(ExportFormat::Csv, {r});
  // The heading row has no line break inside it, so the first CR LF ends it; the result keeps the
  // record's own CR LF.
  const size_t heading = all.find("\r\n");
  return all.substr(heading + 2);
}

TEST(CsvExport, StartsWithTheByteOrderMarkAndTheHeadings) {
  // The mark stays outside U8 because it is UTF-8 already; converted as CP1251 it would become
  // three characters.
  EXPECT_EQ(Written(ExportFormat::Csv, {}), "\xEF\xBB\xBF" + U8("Название,Расположение,Примечание\r\n"));
}

TEST(CsvExport, QuotesWhatASpreadsheetWouldSplitAndDefusesFormulas) {
  // A comma, semicolon, quote, line feed or outer space puts the field in quotes, and quotes
  // inside it are doubled. A field that begins with =, +, -, @ or a tab also gets an apostrophe in
  // front, so "=1+2" becomes "'=1+2" within quotes; the same signs further on, as in "a=b", change
  // nothing.
  const struct {
    DocumentRecord record;
    std::string line;  // UTF-8
  } cases[] = {
      {{"Устав", "C:\\docs\\ustav.doc", "просто"}, U8("Устав,C:\\docs\\ustav.doc,просто\r\n")},
      {{"Устав \"ООО\"", "a.doc", ""}, U8("\"Устав \"\"ООО\"\"\",a.doc,\r\n")},
      {{"Иванов, Петров", "a;b.doc", "x"}, U8("\"Иванов, Петров\",\"a;b.doc\",x\r\n")},
      {{"Письмо", "p.doc", "строка 1\nстрока 2"}, U8("Письмо,p.doc,\"строка 1\nстрока 2\"\r\n")},
      {{"", "", ""}, ",,\r\n"},
      {{" с пробелом ", "p.doc", "x"}, U8("\" с пробелом \",p.doc,x\r\n")},
      {{"=1+2", "+7 495.txt", "-минус"}, U8("\"'=1+2\",\"'+7 495.txt\",\"'-минус\"\r\n")},
      {{"@SUM(A1)", "b.doc", "=HYPERLINK(\"http://x\")"},
       "\"'@SUM(A1)\",b.doc,\"'=HYPERLINK(\"\"http://x\"\")\"\r\n"},
      {{"a=b", "c-d", "e@f"}, "a=b,c-d,e@f\r\n"},
      {{"\ttab", "t.doc", "x"}, "\"'\ttab\",t.doc,x\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvLine(c.record), c.line) << U8(c.record.Name);
}

TEST(CsvExport, CharactersBeyondTheCodePageComeOutAsThemselves) {
  // The lone surrogate U+D800 has no UTF-8 form and comes out as U+FFFD (EF BF BD), while the pair
  // for U+1F4C4 becomes one four-byte sequence.
  const DocumentRecord r{Cp(u"Müller 合同 \U0001F4C4"), Cp(u"D:\\Ω.txt"), Cp(u"lone \xD800 end")};
  EXPECT_EQ(CsvLine(r),
            "M\xC3\xBCller \xE5\x90\x88\xE5\x90\x8C \xF0\x9F\x93\x84,D:\\\xCE\xA9.txt,"
            "lone \xEF\xBF\xBD end\r\n");
}

TEST(FileUrls, FullPathsBecomeEscapedAddresses) {
  const struct {
    std::u16string path;
    std::string url;
  } cases[] = {
      {u"C:\\docs\\ustav.doc", "file:///C:/docs/ustav.doc"},
      {u"C:\\Мои документы\\a b#1%.doc",
       "file:///C:/%D0%9C%D0%BE%D0%B8%20%D0%B4%D0%BE%D0%BA%D1%83%D0%BC%D0%B5%D0%BD%D1%82"
       "%D1%8B/a%20b%231%25.doc"},
      {u"C:\\x\\M\u00FCller&<'>.pdf", "file:///C:/x/M%C3%BCller%26%3C%27%3E.pdf"},
      {u"\\\\server\\share\\a.doc", "file://server/share/a.doc"},
      {u"\\\\?\\C:\\long\\a.doc", "file:///C:/long/a.doc"},
      {u"\\\\?\\UNC\\server\\share\\a.doc", "file://server/share/a.doc"},
      {u"C:\\x\\\U0001F4C4.txt", "file:///C:/x/%F0%9F%93%84.txt"},
      {u"C:\\a:b", "file:///C:/a%3Ab"},
      {u"/home/me/a b.txt", "file:///home/me/a%20b.txt"},
      {u"docs\\a.doc", ""},
      {u"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileUrl(Cp(c.path)), c.url) << U8(Cp(c.path));
}

TEST(HtmlExport, APageOfEscapedTextsWithLinksToTheResolvedDocuments) {
  const ExportPlaces withMain{"D:\\База", "папка\\", "C:\\P\\", "C:\\Users\\me\\"};
  // The LF in the comment becomes <br> and a line feed, and the control byte 1 becomes U+FFFD.
  // MainDir has no backslash at its end, yet the link has a slash between it and DefDir.
  const std::string page = Written(ExportFormat::Html,
                                   {
                                       {"Устав <\"ООО\"> & Co", "ustav.doc", "строка 1\nстрока 2\x01"},
                                       {"Без места", "", "x"},
                                       {"Кавычка", "a\"b.doc", ""},
                                   },
                                   withMain, "Мой <список>");
  // Position 0 also shows that no byte order mark comes first, unlike in the CSV.
  EXPECT_EQ(page.find("<!DOCTYPE html>"), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find(U8("<title>Мой &lt;список&gt;</title>")), std::string::npos);
  EXPECT_NE(page.find(U8("<th>Название</th><th>Расположение</th><th>Примечание</th>")), std::string::npos);
  // MainDir\DefDir\Path, as the document commands resolve it.
  EXPECT_NE(page.find(U8("<tr><td><a href=\"file:///D:/%D0%91%D0%B0%D0%B7%D0%B0/"
                         "%D0%BF%D0%B0%D0%BF%D0%BA%D0%B0/ustav.doc\">"
                         "Устав &lt;&quot;ООО&quot;&gt; &amp; Co</a></td><td>ustav.doc</td>"
                         "<td>строка 1<br>\nстрока 2") +
                      "\xEF\xBF\xBD</td></tr>"),
            std::string::npos);
  // No location, or one that can name no file: no link.
  EXPECT_NE(page.find(U8("<tr><td>Без места</td><td></td><td>x</td></tr>")), std::string::npos);
  EXPECT_NE(page.find(U8("<tr><td>Кавычка</td><td>a&quot;b.doc</td><td></td></tr>")), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");
}

TEST(HtmlExport, BareNamesAndRelativePathsAreFoundAsTheWindowFindsThem) {
  // A bare name is looked up in DefDir under the program's folder. A path with a folder part
  // starts from the last place instead, with ".." worked out: C:\Users\me\docs\..\a.doc becomes
  // C:\Users\me\a.doc.
  EXPECT_EQ(ExportDocumentPath("a.doc", kPlaces), "C:\\Program Files\\Tavrix\\template\\a.doc");
  EXPECT_EQ(ExportDocumentPath("docs\\..\\a.doc", kPlaces), "C:\\Users\\me\\a.doc");
  EXPECT_EQ(ExportDocumentPath("E:\\a.doc", kPlaces), "E:\\a.doc");
}

TEST(ListTitles, TheFileNameWithoutFolderAndExtension) {
  EXPECT_EQ(ListTitle("C:\\Списки\\default.tvr", "Новый список"), "default");
  // The dot belongs to the folder "a.b", so it must not be taken for the start of an extension.
  EXPECT_EQ(ListTitle("C:\\a.b\\list", "x"), "list");
  EXPECT_EQ(ListTitle("", "Новый список"), "Новый список");
}

}  // namespace
}  // namespace tavrix
