// What the user types in the editor stays theirs: nothing but the user's own
// row change replaces it, every command that would asks first, and nothing
// from outside reaches the window while a modal box or dialog is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/list_io.h"
#include "app/ufindfrm.h"
#include "app/umainfrm.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

constexpr char kOther[] = "D:\\Lists\\other.tvr";
constexpr char kDropped[] = "E:\\Входящие\\Новый.doc";
constexpr char kUnsaved[] = "В текущем списке имеются изменения.\n\rСохранить их?";
constexpr char kUnsavedOnClose[] = "В текущий список были внесены изменения.\n\rСохранить их?";
constexpr char kTyped[] = "Набранное имя";

const std::vector<DocumentRecord> kOtherRecords = {{"Устав", "ustav.doc", "редакция 3"}};

std::vector<DocumentRecord> Start() {
  std::vector<DocumentRecord> r;
  for (int i = 1; i <= 5; ++i)
    r.push_back({"Документ " + std::to_string(i), "doc" + std::to_string(i) + ".rtf",
                 "Примечание " + std::to_string(i)});
  return r;
}

std::vector<DocumentRecord> Records(const DocumentList& l) {
  std::vector<DocumentRecord> r;
  for (int i = 1; i < l.RowCount(); ++i) r.push_back(l.Record(i));
  return r;
}

std::string RemoveQuestion(const std::string& name) { return "Удалить \"" + name + "\"\n\rиз списка?"; }
std::string KeepQuestion(int n) {
  return "Оставить файл \"" + std::string(kProgramDir) + "template\\doc" + std::to_string(n) +
         ".rtf\"\n\rна диске?";
}

enum class Panel { Clean, Typed, NewTyped };
enum class Event { Tick, Find, FindNext, DropList, DropFile, Close };

const char* Name(Panel p) {
  static const char* const names[] = {"clean panel", "typing in record 2",
                                      "typing in the pending new record"};
  return names[static_cast<int>(p)];
}
const char* Name(Event e) {
  static const char* const names[] = {"auto-scroll tick", "Find",           "Find next",
                                      "a list dropped",   "a file dropped", "a close request"};
  return names[static_cast<int>(e)];
}
const char* Name(ModalResult a) {
  return a == ModalResult::Yes      ? "Yes"
         : a == ModalResult::No     ? "No"
         : a == ModalResult::Cancel ? "Cancel"
                                    : "-";
}

struct Program : LoadedProgram {
  Program() : LoadedProgram(5) {
    PutList(kOther, kOtherRecords);
    files.Put(kDropped, "x");
  }
  TMainFrm& m() { return Main(); }
  TFindFrm& find() { return *program->Find(); }
  std::vector<DocumentRecord> Saved(const std::string& path) {
    DocumentList l;
    ListIoContext ctx{ui, files, regional.formats};
    EXPECT_TRUE(LoadList(l, path, ctx));
    return Records(l);
  }
};

// Each event in each state of the panel, with each answer to the question
// about the typing: the typing ends in the record it was typed for, or stays
// in the panel with the row where it was; never in another record.
TEST(TypingGuard, EveryEventInEveryPanelState) {
  for (Event event :
       {Event::Tick, Event::Find, Event::FindNext, Event::DropList, Event::DropFile, Event::Close}) {
    for (Panel panel : {Panel::Clean, Panel::Typed, Panel::NewTyped}) {
      const bool dirty = panel != Panel::Clean;
      // A dropped file after Add commits the pending record as Add does: nothing to ask.
      const bool asks =
          dirty && event != Event::Tick && !(event == Event::DropFile && panel == Panel::NewTyped);
      std::vector<ModalResult> answers{ModalResult::None};
      if (asks) answers = {ModalResult::Cancel, ModalResult::No, ModalResult::Yes};
      for (ModalResult answer : answers) {
        SCOPED_TRACE(std::string(Name(event)) + ", " + Name(panel) + ", answer " + Name(answer));
        Program p;
        TMainFrm& m = p.m();
        m.Table.UserClick(2);
        int meant = 2;
        DocumentRecord typed{kTyped, "doc2.rtf", "Примечание 2"};
        if (panel == Panel::NewTyped) {
          m.MAdd->Click();
          meant = 6;
          typed = {kTyped, "nabrannoe.doc", ""};
          m.PathEd.SetText(typed.Path);
        }
        if (dirty) m.NameEd.SetText(kTyped);
        // The panel says so, and names the record Enter writes.
        EXPECT_EQ(m.EditMark.Text().empty(), !dirty) << m.EditMark.Text();
        EXPECT_EQ(m.DisBtnChange.Hint(),
                  dirty ? "Изменить подпись к документу " + std::to_string(meant) + " (Enter)"
                        : std::string("Изменить подпись к документу (Enter)"));

        if (asks) {
          p.ui.ExpectMessage(panel == Panel::Typed
                                 ? "Изменения записи 2 \"Документ 2\" не внесены в список.\n\rВнести их?"
                                 : "Текст новой записи 6 не внесён в список.\n\rВнести его?",
                             MsgKind::Warning, Buttons::YesNoCancel, answer);
        }
        const bool goesOn = !(dirty && event == Event::Tick) && answer != ModalResult::Cancel;
        const bool written =
            answer == ModalResult::Yes || (event == Event::DropFile && panel == Panel::NewTyped);
        const bool modified = panel == Panel::NewTyped || written;
        const bool leavesList = event == Event::DropList || event == Event::Close;
        if (goesOn && leavesList && modified)
          p.ui.ExpectMessage(event == Event::Close ? kUnsavedOnClose : kUnsaved, MsgKind::Warning,
                             Buttons::YesNoCancel, ModalResult::Yes);

        switch (event) {
          case Event::Tick:
            m.ScrollBtn.Click();
            m.Timer1.Tick();
            m.Timer1.Tick();
            break;
          case Event::Find:
            p.find().FindEd.SetText("Документ 4");
            p.find().FindBtnClick();
            break;
          case Event::FindNext:
            p.find().FindNextBtnClick();
            break;
          case Event::DropList:
            EXPECT_TRUE(m.DropFiles({kOther}));
            break;
          case Event::DropFile:
            EXPECT_TRUE(m.DropFiles({kDropped}));
            break;
          case Event::Close:
            m.Close();
            break;
        }
        p.ui.Verify();

        std::vector<DocumentRecord> expected = Start();
        if (panel == Panel::NewTyped) expected.push_back({});
        if (written) expected[static_cast<size_t>(meant - 1)] = typed;
        if (event == Event::DropFile && goesOn) expected.push_back({"Новый", kDropped, ""});
        if (goesOn && leavesList) {
          EXPECT_EQ(p.Saved(LoadedProgram::kListPath), expected);
        } else {
          EXPECT_EQ(Records(m.List()), expected);
        }

        if (!goesOn) {
          // Nothing moved: the typing and its row are as the user left them.
          EXPECT_EQ(m.Table.Row(), meant);
          EXPECT_EQ(m.NameEd.Text(), kTyped);
          EXPECT_EQ(m.List().ListFileName, LoadedProgram::kListPath);
          EXPECT_FALSE(p.app.Terminated());
          EXPECT_FALSE(m.EditMark.Text().empty());
          continue;
        }
        switch (event) {
          case Event::Tick:
            EXPECT_EQ(m.Table.Row(), 3);
            EXPECT_EQ(m.NameEd.Text(), "Документ 3");
            break;
          case Event::Find:
            EXPECT_EQ(m.Table.Row(), 4);
            EXPECT_EQ(m.NameEd.Text(), "Документ 4");
            break;
          case Event::FindNext:
            EXPECT_EQ(m.Table.Row(), meant == 6 ? 1 : 3);
            break;
          case Event::DropList:
            EXPECT_EQ(m.List().ListFileName, kOther);
            EXPECT_EQ(Records(m.List()), kOtherRecords);
            break;
          case Event::DropFile:
            EXPECT_EQ(m.Table.Row(), m.List().RowCount() - 1);
            break;
          case Event::Close:
            EXPECT_TRUE(p.app.Terminated());
            break;
        }
        if (event != Event::Close) {
          EXPECT_TRUE(m.EditMark.Text().empty()) << m.EditMark.Text();
        }
      }
    }
  }
}

// Held ticks go on from the row that is current once the typing is written
// or thrown away; with the focus in a field they wait too.
TEST(TypingGuard, AutoScrollWaitsAtTheFieldsAndGoesOnFromTheCurrentRow) {
  Program p;
  TMainFrm& m = p.m();
  m.Table.UserClick(2);
  m.ScrollBtn.Click();
  m.Timer1.Tick();  // row 2 again
  m.NameEd.SetText(kTyped);
  for (int i = 0; i < 3; ++i) m.Timer1.Tick();
  EXPECT_EQ(m.Table.Row(), 2);
  EXPECT_EQ(m.NameEd.Text(), kTyped);
  m.KeyDown({forms::keys::Return});  // Change: into record 2, the focus to the table
  EXPECT_EQ(m.List().Cell(2, 0), kTyped);
  m.Timer1.Tick();
  EXPECT_EQ(m.Table.Row(), 3);
  EXPECT_EQ(m.List().Cell(3, 0), "Документ 3");

  // The focus in a field holds the ticks before any typing; the user's own
  // click on a row lets them go on from that row.
  m.PathEd.SetFocus();
  m.Timer1.Tick();
  EXPECT_EQ(m.Table.Row(), 3);
  m.Table.UserClick(1);
  m.Table.SetFocus();
  m.Timer1.Tick();
  EXPECT_EQ(m.Table.Row(), 2);
  EXPECT_EQ(Records(m.List())[1].Name, kTyped);
  EXPECT_EQ(Records(m.List())[2], Start()[2]);

  // Typing thrown away by the user (the same texts typed back) lets them go on.
  m.NameEd.SetFocus();
  m.NameEd.SetText("x");
  m.Timer1.Tick();
  EXPECT_EQ(m.Table.Row(), 2);
  m.NameEd.SetText(kTyped);
  m.ScrollBtn.Click();  // stopped
  m.ScrollBtn.Click();  // started: for a user who watches the table
  EXPECT_TRUE(m.Table.Focused());
  m.Timer1.Tick();
  EXPECT_EQ(m.Table.Row(), 2);
  m.Timer1.Tick();
  EXPECT_EQ(m.Table.Row(), 3);
}

// Save leaves the fields where they are: Yes writes the typing first, No
// saves the list without it and keeps it in the panel, Cancel saves nothing.
TEST(TypingGuard, SaveAsksAboutTypingAndNeverSavesADraftEmptyUnasked) {
  for (ModalResult answer : {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}) {
    SCOPED_TRACE(Name(answer));
    Program p;
    TMainFrm& m = p.m();
    m.MAdd->Click();
    m.NameEd.SetText(kTyped);
    m.PathEd.SetText("nabrannoe.doc");
    p.ui.ExpectMessage("Текст новой записи 6 не внесён в список.\n\rВнести его?", MsgKind::Warning,
                       Buttons::YesNoCancel, answer);
    m.KeyDown({'S', true, false, false});
    p.ui.Verify();
    std::vector<DocumentRecord> expected = Start();
    expected.push_back(answer == ModalResult::Yes ? DocumentRecord{kTyped, "nabrannoe.doc", ""}
                                                  : DocumentRecord{});
    EXPECT_EQ(p.Saved(LoadedProgram::kListPath), answer == ModalResult::Cancel ? Start() : expected);
    EXPECT_EQ(m.NameEd.Text(), kTyped);
    EXPECT_EQ(m.List().PendingNewRecord, answer != ModalResult::Yes);
  }
}

// Remove acts on the record its question named, whatever happened while it
// was open; a drop waits for nobody: it is refused behind the box.
TEST(TypingGuard, RemoveActsOnTheRecordItNamed) {
  struct Case {
    const char* what;
    std::function<void(Program&)> whileOpen;
    bool gone;  // the record named is no longer in the list
  };
  const Case cases[] = {
      {"auto-scroll moves the row",
       [](Program& p) {
         p.m().ScrollBtn.Click();
         p.m().Timer1.Tick();
         p.m().Timer1.Tick();
         p.m().Timer1.Tick();
         EXPECT_EQ(p.m().Table.Row(), 4);
       },
       false},
      {"a file is dropped", [](Program& p) { EXPECT_FALSE(p.m().DropFiles({kDropped})); }, false},
      {"a list is dropped", [](Program& p) { EXPECT_FALSE(p.m().DropFiles({kOther})); }, false},
      {"Find moves the row",
       [](Program& p) {
         p.find().FindEd.SetText("Документ 5");
         p.find().FindBtnClick();
         EXPECT_EQ(p.m().Table.Row(), 5);
       },
       false},
      {"an earlier record goes", [](Program& p) { p.m().List().RemoveRecord(1); }, false},
      {"the record itself goes", [](Program& p) { p.m().List().RemoveRecord(2); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    TMainFrm& m = p.m();
    m.Table.UserClick(2);
    const DocumentList before = m.List();
    p.ui.ExpectMessage(RemoveQuestion("Документ 2"), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes,
                       [&] { c.whileOpen(p); });
    if (!c.gone) p.ui.ExpectMessage(KeepQuestion(2), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes);
    m.MRemove->Click();
    p.ui.Verify();
    std::vector<DocumentRecord> left = Records(m.List());
    EXPECT_EQ(m.List().ListFileName, LoadedProgram::kListPath);
    for (const DocumentRecord& r : left) EXPECT_NE(r.Name, "Документ 2");
    const size_t othersGone = std::string(c.what) == "an earlier record goes" || c.gone ? 1 : 0;
    EXPECT_EQ(left.size(), static_cast<size_t>(before.RecordCount()) - 1 - (c.gone ? 0 : othersGone))
        << left.size();
    EXPECT_EQ(m.List().Modified, !c.gone);
  }
}

// While a box or dialog is up, a close request waits for it (no question is
// put over it), and the end of the session is let through only when nothing
// would be lost; with no box up both ask as before.
TEST(TypingGuard, NoQuestionOverAQuestion) {
  struct Case {
    const char* what;
    std::function<void(Program&, std::function<void()>)> open;  // opens the box, running the probe inside
  };
  const Case cases[] = {
      {"Remove's question",
       [](Program& p, std::function<void()> probe) {
         p.ui.ExpectMessage(RemoveQuestion("Документ 2"), MsgKind::Confirmation, Buttons::YesNo,
                            ModalResult::No, probe);
         p.m().MRemove->Click();
       }},
      {"the question of Open list",
       [](Program& p, std::function<void()> probe) {
         p.m().Status().SetModified(true);
         p.ui.ExpectMessage(kUnsaved, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Cancel, probe);
         p.m().MOpenList->Click();
       }},
      {"the question about typing",
       [](Program& p, std::function<void()> probe) {
         p.m().NameEd.SetText(kTyped);
         p.ui.ExpectMessage("Изменения записи 2 \"Документ 2\" не внесены в список.\n\rВнести их?",
                            MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Cancel, probe);
         p.m().MNewList->Click();
       }},
      {"the program properties",
       [](Program& p, std::function<void()> probe) {
         p.ui.ExpectModal("ProgPropFrm", [probe](forms::Form&) { probe(); });
         p.m().MProgProp->Click();
       }},
  };
  for (const Case& c : cases) {
    for (bool modified : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (modified ? ", list changed" : ""));
      Program p;
      TMainFrm& m = p.m();
      m.Table.UserClick(2);
      if (modified) m.Status().SetModified(true);
      bool probed = false;
      c.open(p, [&] {
        probed = true;
        EXPECT_FALSE(m.Close());
        EXPECT_EQ(m.QueryEndSession(), !m.List().Modified && !m.Editor().Dirty());
      });
      p.ui.Verify();
      EXPECT_TRUE(probed);
      EXPECT_FALSE(p.app.Terminated());
    }
  }
  // With no box up the session's end asks, and its answer counts.
  Program p;
  p.m().Status().SetModified(true);
  p.ui.ExpectMessage(kUnsavedOnClose, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Cancel);
  EXPECT_FALSE(p.m().QueryEndSession());
  p.ui.ExpectMessage(kUnsavedOnClose, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::No);
  EXPECT_TRUE(p.m().QueryEndSession());
  p.ui.Verify();
}

}  // namespace
}  // namespace tavrix::testing
