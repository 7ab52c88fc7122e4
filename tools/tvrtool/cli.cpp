/*
 * Carries out one command line of a tool that shows, converts or searches a list file. Run parses
 * the arguments into Options, Execute picks the command, and the output goes through one
 * BufferedWriter that Run flushes at the end. Showing and converting go through WithList, which
 * prepares the header and attributes and hands over a reader, while find feeds the file in pieces
 * to a search. Texts are CP1251 inside and UTF-8 on the command line and in the output. Problems
 * travel as UsageError or Failure exceptions, which Run turns into a message and the error status.
 */
#include "tools/tvrtool/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "core/cp1251.h"
#include "core/doc_path.h"
#include "core/document_list.h"
#include "core/export.h"
#include "core/list_file.h"
#include "core/text_search.h"

namespace tavrix::tvrtool {

namespace {

const char kUsage[] =
    "usage: tvrtool [--date-format F] [--time-format F] COMMAND ...\n"
    "  show [--json] FILE                 list the records of a list file\n"
    "  convert IN OUT [--to tvr|csv|html] [--program-dir DIR]\n"
    "                                     write a list (either format) in the current format,\n"
    "                                     or as a table for spreadsheets (CSV, UTF-8) or a web\n"
    "                                     page with links to the documents (HTML, UTF-8); the\n"
    "                                     links find bare file names in DIR (the program's\n"
    "                                     folder; the list file's folder when not given)\n"
    "  find FILE TEXT [--in name|path|comment|all]\n"
    "                                     numbers of the records whose field holds TEXT\n"
    "                                     (letter case ignored)\n"
    "  --date-format, --time-format       the short date and long time pictures used for\n"
    "                                     the list's date of change (Windows pictures)\n"
    "exit status: 0 success, 1 nothing found, 2 error\n";

// For a command line that makes no sense: Run adds a pointer to --help to its message. The two
// exception types must stay unrelated, so that each reaches its own handler.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// For a command line that was understood but could not be carried out, such as an unreadable file;
// its message carries no hint about usage.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// UTF-8 to the program's CP1251 texts (every character kept); nullopt when the
// text is not UTF-8.
std::optional<std::string> ToCp1251(const std::string& utf8) {
  std::string cp = Utf8ToCp1251(utf8);
  // The check is a round trip: text that does not convert back to the same bytes was not valid
  // UTF-8, and a changed file name or search text must not be used in its place.
  if (Cp1251ToUtf8(cp) != utf8) return std::nullopt;
  return cp;
}

std::string CpPath(const std::string& utf8) {
  std::optional<std::string> cp = ToCp1251(utf8);
  if (!cp) throw Failure("file name is not UTF-8: " + utf8);
  return *cp;
}

// A list file read as LoadList reads it from the program's start values
// (older files without asking), its records left in its bytes.
struct Loaded {
  // A view, not a copy: it is good only while the callback of ReadView in WithList runs, so
  // neither it nor the fields read from it may be kept longer.
  std::string_view bytes;
  FirstLineKind kind = FirstLineKind::Current;
  ListAttributes attr;
  // A reader of the bytes: the header, then the records.
  ListFileReader Records(const RegionalFormats& f) const {
    // Only the older kind changes how the bytes are read; a file marked as newer is read with the
    // current layout.
    return ListFileReader(bytes, kind == FirstLineKind::Older, f);
  }
};

// Runs `work` on the list file at `utf8Path` while its bytes can be read,
// with a reader of its records.
template <class Work>
void WithList(platform::Files& files, const std::string& utf8Path, const RegionalFormats& f, Work&& work) {
  const bool read = files.ReadView(CpPath(utf8Path), [&](std::string_view bytes) {
    Loaded l;
    l.bytes = bytes;
    // The first line is classified before a reader is made, because the reader must know the
    // layout from the start.
    l.kind = ClassifyFirstLine(FirstLine(bytes));
    ResetAttributesForLoad(l.attr);
    ListFileReader in = l.Records(f);
    // The header's values go over the start values set above; the other order would wipe out what
    // the file says.
    ApplyListHeader(l.attr, in.Header());
    // The work runs inside the read callback, while the bytes behind the reader are still there.
    // It gets the reader already past the setup and takes the records from it in order.
    work(static_cast<const Loaded&>(l), in);
    return true;
  });
  if (!read) throw Failure("cannot read " + utf8Path);
}

// A list file's bytes, as they are read, to a search in them.
class SearchSink final : public platform::PieceSink {
 public:
  explicit SearchSink(ListFileSearch& search) : search_(search) {}
  // The file is read straight into the search's own buffer, so a piece is not copied on the way.
  // The sink holds a reference, and the search must outlive it.
  std::span<char> Room() override { return search_.Room(); }
  bool Filled(size_t n) override { return search_.Filled(n); }

 private:
  ListFileSearch& search_;
};

// Appends to `out` instead of returning a string, so a caller can build a record in one buffer.
void JsonString(std::string& out, std::string_view cp1251) {
  out += '"';
  const std::string utf8 = Cp1251ToUtf8(cp1251);
  for (size_t k = 0; k < utf8.size(); ++k) {
    const char ch = utf8[k];
    // Unsigned, because a plain char may be signed: the bytes of a Cyrillic letter would then be
    // negative and pass the test for control characters below.
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else if (c == 0xED && k + 2 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[k + 1]) & 0xE0) == 0xA0) {
          // A lone surrogate (its three bytes): no UTF-8 has one, JSON gives it as an escape.
          const unsigned cp = 0xD000 | (static_cast<unsigned>(utf8[k + 1] & 0x3F) << 6) |
                              static_cast<unsigned>(utf8[k + 2] & 0x3F);
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", cp);
          out += buf;
          // Together with the loop's own step this passes the three bytes of the surrogate.
          k += 2;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

std::string IsoDateTime(double days) {
  const CivilDateTime c = FromDayCount(days);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  return buf;
}

// Writes the object piece by piece, so memory holds the text of one record and not of the whole
// list. The caller's writer takes the pieces in order, and the closing brackets come last.
void ShowJson(const Loaded& l, ListFileReader& in, BufferedWriter& w) {
  std::string out;
  out += "{\"format\": ";
  out += l.kind == FirstLineKind::Older ? "\"older\"" : "\"current\"";
  out += ", \"newer\": ";
  out += l.kind == FirstLineKind::Newer ? "true" : "false";
  out += ", \"defdir\": ";
  JsonString(out, l.attr.DefDir);
  out += ", \"maindir\": ";
  JsonString(out, l.attr.MainDir);
  out += ", \"changed\": ";
  // Zero stands for no date of change, which JSON gives as null and not as a made-up day.
  if (l.attr.Changed == 0)
    out += "null";
  else
    out += '"' + IsoDateTime(l.attr.Changed) + '"';
  out += ", \"records\": [";
  w.Put(out);
  std::string_view fields[kColumns];
  // One buffer serves the three fields, because JsonString has copied a field into `out` before
  // the next one is decoded.
  std::string decoded;
  const bool escaped = in.Header().escaped;
  bool any = false;
  for (; in.Next(fields[0], fields[1], fields[2]); any = true) {
    const bool first = !any;
    // The comma goes before a record and not after it, since the reader cannot tell beforehand
    // which record is the last. The assignment also drops the text already written.
    out = first ? "\n  [" : ",\n  [";
    for (int c = 0; c < kColumns; ++c) {
      if (c) out += ", ";
      JsonString(out, ListText(fields[c], escaped, decoded));
    }
    out += ']';
    w.Put(out);
  }
  // With no records the array closes on the same line, giving [] rather than an empty line between
  // the brackets.
  w.Put(any ? "\n]}\n" : "]}\n");
}

// A field for reading: later lines of a multi-line text are indented.
std::string Indented(std::string_view cp1251, const char* indent) {
  // For "a\nb" and an indent of three spaces the result is "a\n   b"; the first line gets no
  // indent, as the label stands before it.
  std::string s = Cp1251ToUtf8(cp1251);
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

// Each CP1251 byte's UTF-8 form, as Cp1251ToUtf8 gives it.
struct Utf8Forms {
  Utf8Forms() {
    for (int c = 0; c < 256; ++c) {
      const std::string u = Cp1251ToUtf8(std::string(1, static_cast<char>(c)));
      // The length is held to the four bytes of a slot, so the copy below cannot run into the next
      // byte's form.
      len[c] = static_cast<unsigned char>(std::min<size_t>(u.size(), sizeof bytes[c]));
      std::memcpy(bytes[c], u.data(), len[c]);
    }
  }
  char bytes[256][4];
  unsigned char len[256];
};

// Indented, written straight into the writer's buffer (a field too long for
// it goes the longer way).
void PutIndented(BufferedWriter& w, std::string_view cp1251, std::string_view indent) {
  static const Utf8Forms forms;
  // The worst case for one input byte: four bytes of UTF-8, or a line break followed by the
  // indent. With an indent of 12 that is 13, so a field of 10 bytes asks for 130.
  const size_t most = cp1251.size() * std::max<size_t>(sizeof forms.bytes[0], 1 + indent.size());
  char* out = w.Room(most);
  if (!out) return w.Put(Indented(cp1251, std::string(indent).c_str()));
  for (const char ch : cp1251) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Plain ASCII is the same in both encodings and skips the table. A line break is ASCII too but
    // must go on to get its indent.
    if (c < 0x80 && c != '\n') {
      *out++ = ch;
      continue;
    }
    // A character the code page lacks is carried in several bytes: the
    // longer way reads it whole (nothing is written until Wrote).
    if (c == kCharMark) return w.Put(Indented(cp1251, std::string(indent).c_str()));
    // Copies the full four-byte slot and then moves on by the real length, which avoids a copy of
    // varying size. The surplus is overwritten by the next character or left outside what Wrote
    // counts, and the room asked for above covers it.
    std::memcpy(out, forms.bytes[c], sizeof forms.bytes[c]);
    out += forms.len[c];
    if (c == '\n') out = std::copy(indent.begin(), indent.end(), out);
  }
  w.Wrote(out);
}

void ShowText(const Loaded& l, ListFileReader& in, const RegionalFormats& f, BufferedWriter& w) {
  std::string out;
  out += "Format:  ";
  out += l.kind == FirstLineKind::Older   ? "older (three lines per record)\n"
         : l.kind == FirstLineKind::Newer ? "current, written by a newer version\n"
                                          : "current\n";
  out += "DefDir:  " + Cp1251ToUtf8(l.attr.DefDir) + "\n";
  out += "MainDir: " + Cp1251ToUtf8(l.attr.MainDir) + "\n";
  out += "Changed: " + (l.attr.Changed > 0 ? Cp1251ToUtf8(FormatDateTime(l.attr.Changed, f)) : "none") + "\n";
  // The count is printed ahead of the records, and the loop below still expects to begin with the
  // first one, so counting must not move the reader.
  out += "Records: " + std::to_string(in.CountRecords()) + "\n";
  w.Put(out);
  std::string_view name, path, comment;
  std::string decoded;
  const bool escaped = in.Header().escaped;
  char number[24];
  for (size_t r = 1; in.Next(name, path, comment); ++r) {
    // A 64-bit number has at most 20 digits, so 24 characters are enough and the error code needs
    // no check.
    const auto [end, ec] = std::to_chars(number, number + sizeof number, r);
    w.Put(std::string_view(number, static_cast<size_t>(end - number)));
    w.Put(". ");
    PutIndented(w, ListText(name, escaped, decoded), "   ");
    w.Put("\n   Path:    ");
    // Twelve spaces match the width of the labels "   Path:    " and "   Comment: ", so later
    // lines of a text stand under its first.
    PutIndented(w, ListText(path, escaped, decoded), "            ");
    w.Put("\n   Comment: ");
    PutIndented(w, ListText(comment, escaped, decoded), "            ");
    w.Put('\n');
  }
}

SearchScope ParseScope(const std::string& s) {
  if (s == "name") return SearchScope::Name;
  if (s == "path") return SearchScope::Path;
  if (s == "comment") return SearchScope::Comment;
  if (s == "all") return SearchScope::All;
  throw UsageError("--in takes name, path, comment or all, not " + s);
}

struct Options {
  RegionalFormats formats;
  bool json = false;
  // Optional, so that an option given with an empty value differs from one not given; Execute
  // needs this to refuse options of another command.
  std::optional<std::string> in;
  std::optional<std::string> to;
  std::optional<std::string> programDir;
  bool help = false;
  std::vector<std::string> positional;
};

Options ParseArgs(const std::vector<std::string>& args, const RegionalFormats& defaults) {
  Options o;
  o.formats = defaults;
  bool optionsEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A single dash does not start an option: "-x" is an operand. After a bare "--" the rest are
    // operands too, so a file named "--json" can still be given.
    if (optionsEnd || a.size() < 2 || a.compare(0, 2, "--") != 0) {
      o.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnd = true;
      continue;
    }
    std::string name = a, value;
    bool hasValue = false;
    // Splits at the first equals sign, so "--date-format=a=b" has the value "a=b".
    if (const size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    auto takeValue = [&]() -> std::string {
      if (hasValue) return value;
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      // Steps over the argument it takes, so an option may call this once at most. The next
      // argument is taken as it is, even when it begins with dashes.
      return args[++i];
    };
    auto picture = [&]() -> std::string {
      std::optional<std::string> cp = ToCp1251(takeValue());
      if (!cp) throw UsageError(name + ": not UTF-8");
      return *cp;
    };
    if (name == "--date-format") {
      o.formats.ShortDate = picture();
    } else if (name == "--time-format") {
      o.formats.LongTime = picture();
    } else if (name == "--in") {
      o.in = takeValue();
    } else if (name == "--to") {
      o.to = takeValue();
    } else if (name == "--program-dir") {
      o.programDir = takeValue();
    } else if (name == "--json" && !hasValue) {
      o.json = true;
    } else if (name == "--help" && !hasValue) {
      o.help = true;
    } else {
      // A switch with a value ends here as well: "--json=1" is reported as unknown option --json.
      throw UsageError("unknown option " + name);
    }
  }
  return o;
}

void Expect(const Options& o, size_t count, const char* command) {
  // `count` leaves out the command's own name, so "show" with one file needs two positional
  // arguments.
  if (o.positional.size() != count + 1)
    throw UsageError(std::string(command) + ": wrong number of arguments");
}

// convert --to csv|html: the catalogue as the window's export writes it.
int Export(const Options& o, platform::Files& files, const std::string& target) {
  // The format is settled before a file is opened, so a wrong --to leaves the disk alone.
  ExportFormat format;
  if (*o.to == "csv")
    format = ExportFormat::Csv;
  else if (*o.to == "html")
    format = ExportFormat::Html;
  else
    throw UsageError("--to takes tvr, csv or html, not " + *o.to);
  const std::string source = CpPath(o.positional[1]);
  const std::string current = files.CurrentFolder();
  // The program's folder, where the window finds a bare file name of a list
  // without folders; a list kept beside its documents' folder finds them there.
  const std::string programDir =
      AddBackslash(o.programDir ? FullPathOf(CpPath(*o.programDir), current)
                                : DirectoryPart(FullPathOf(source, current), PathSeparators::AlsoSlash));
  WithList(files, o.positional[1], o.formats, [&](const Loaded& l, ListFileReader& in) {
    const ExportPlaces places{l.attr.MainDir, l.attr.DefDir, programDir, current};
    // The writing is nested in the reading, because the records are decoded from the source's
    // bytes while the target is being made.
    const bool written = files.WriteSafelyStreamed(target, [&](const platform::Files::ByteWriter& write) {
      BufferedWriter file(write, 256u << 10);
      CatalogueWriter catalogue(file, format, places);
      catalogue.Begin(ListTitle(source, {}));
      std::string_view fields[kColumns];
      // Three buffers, since Record gets the three texts at once: with a single one, decoding the
      // comment could overwrite the name still in use.
      std::string decoded[kColumns];
      const bool escaped = in.Header().escaped;
      while (in.Next(fields[0], fields[1], fields[2]))
        catalogue.Record(ListText(fields[0], escaped, decoded[0]), ListText(fields[1], escaped, decoded[1]),
                         ListText(fields[2], escaped, decoded[2]));
      catalogue.End();
      // Text may still be in the buffer here, so the last flush decides whether the file counts as
      // written.
      return file.Flush();
    });
    if (!written) throw Failure("cannot write " + o.positional[2]);
  });
  return kOk;
}

int Execute(const Options& o, platform::Files& files, BufferedWriter& out) {
  // Help comes before the checks, so it works without a command and beside options that would
  // otherwise be refused.
  if (o.help) {
    out.Put(kUsage);
    return kOk;
  }
  if (o.positional.empty()) throw UsageError("no command given");
  const std::string& cmd = o.positional[0];
  if (cmd != "show" && o.json) throw UsageError("--json belongs to show");
  if (cmd != "find" && o.in) throw UsageError("--in belongs to find");
  if (cmd != "convert" && (o.to || o.programDir))
    throw UsageError("--to and --program-dir belong to convert");

  if (cmd == "show") {
    Expect(o, 1, "show");
    WithList(files, o.positional[1], o.formats, [&](const Loaded& l, ListFileReader& in) {
      if (o.json)
        ShowJson(l, in, out);
      else
        ShowText(l, in, o.formats, out);
    });
    return kOk;
  }
  if (cmd == "convert") {
    Expect(o, 2, "convert");
    const std::string target = CpPath(o.positional[2]);
    // "--to tvr" means the same as no --to: both go on to the list format below.
    if (o.to && *o.to != "tvr") return Export(o, files, target);
    WithList(files, o.positional[1], o.formats, [&](const Loaded& l, ListFileReader& in) {
      // Written as it is made: the header, then the records as they are read.
      const bool written = files.WriteSafelyStreamed(target, [&](const platform::Files::ByteWriter& write) {
        BufferedWriter file(write, 256u << 10);
        WriteListFileFrom(file, in, l.attr, o.formats);
        return file.Flush();
      });
      if (!written) throw Failure("cannot write " + o.positional[2]);
    });
    return kOk;
  }
  if (cmd == "find") {
    Expect(o, 2, "find");
    const SearchScope scope = o.in ? ParseScope(*o.in) : SearchScope::Name;
    // A text that is no UTF-8 occurs nowhere.
    const std::optional<std::string> text = ToCp1251(o.positional[2]);
    const TextMatcher matcher(text ? *text : std::string());
    ListFileSearch search(matcher, scope);
    SearchSink sink(search);
    if (!files.ReadPieces(CpPath(o.positional[1]), sink)) throw Failure("cannot read " + o.positional[1]);
    // Rows are taken after the last piece has been read; until then the search may be in the
    // middle of a record.
    const std::vector<uint64_t> rows = search.Finish();
    for (const uint64_t r : rows) {
      out.Put(std::to_string(r));
      out.Put('\n');
    }
    return rows.empty() ? kNotFound : kOk;
  }
  throw UsageError("unknown command " + cmd);
}

}  // namespace

// Turns the tool's own exceptions and a lack of memory into a message in `err`. Output that
// already went to `out` before a failure is not taken back here.
int Run(const std::vector<std::string>& args, const RegionalFormats& defaults, platform::Files& files,
        const ByteWriter& out, std::string& err) {
  BufferedWriter buffered(out);
  try {
    const int rc = Execute(ParseArgs(args, defaults), files, buffered);
    // The command's status counts only once the output has really gone out; a failed flush gives
    // the error status even after a search that found something.
    if (buffered.Flush()) return rc;
    err = "tvrtool: cannot write the output\n";
  } catch (const UsageError& e) {
    err = std::string("tvrtool: ") + e.what() + " (tvrtool --help for usage)\n";
  } catch (const Failure& e) {
    err = std::string("tvrtool: ") + e.what() + "\n";
  } catch (const std::bad_alloc&) {
    err = "tvrtool: out of memory\n";
  }
  return kError;
}

int Run(const std::vector<std::string>& args, const RegionalFormats& defaults, platform::Files& files,
        std::string& out, std::string& err) {
  out.clear();
  const int rc = Run(
      args, defaults, files,
      [&out](const char* data, size_t n) {
        out.append(data, n);
        return true;
      },
      err);
  // A command can fail after part of its output was appended, so the partial text is dropped. The
  // status for nothing found is not an error and leaves `out` as it is.
  if (rc == kError) out.clear();
  return rc;
}

}  // namespace tavrix::tvrtool
