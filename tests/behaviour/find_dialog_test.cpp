// The find dialog over a small list: Find and Find next in both directions
// and every scope, wrapping, one record, no records, empty text, blanks, and
// how often the table's current row changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ufindfrm.h"
#include "core/cp1251.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix {
namespace {

// Puts a table and the find dialog over one DocumentList and checks which row becomes current
// after a button press. ListModel hands the table the list's cells by the list's own row numbers,
// with the headings in row 0 and records from row 1. A test fills the list, sets the starting row
// with StartAt and the search with Set, presses a button, then compares table.Row() and moves, the
// trail of row changes. Find searches from one end of the list; Find next first steps one row,
// wrapping at the ends, and then searches on without wrapping.
class ListModel : public forms::TableModel {
 public:
  explicit ListModel(const DocumentList& l) : list_(l) {}
  int RowCount() const override { return list_.RowCount(); }
  std::string_view CellText(int row, int col) const override { return list_.Cell(row, col); }

 private:
  // A reference, so the table sees changes to the list without a copy; the list has to outlive the
  // model.
  const DocumentList& list_;
};

struct Rec {
  const char* name;
  const char* path;
  const char* comment;
};

// Rows 1..4.
const std::vector<Rec> kRecords = {
    {"Отчёт за год", "C:\\Docs\\Report.TXT", "годовой"},
    {"readme", "docs\\readme.txt", "Прочти Меня"},
    {"ПЛАН работ", "plan.doc", ""},
    {"Отчёт квартальный", "archive\\q1.xls", "важно "},
};

class FindFixture : public ::testing::Test {
 protected:
  // The row handler is attached last, so filling the list leaves nothing in moves.
  void SetUp() override {
    list.SetHeading(0, "Название");
    list.SetHeading(1, "Расположение");
    list.SetHeading(2, "Примечание");
    Fill(kRecords);
    table.SetModel(&model);
    table.OnRowChanged = [this] { moves.push_back(table.Row()); };
  }
  // An appended record is the last row, hence RowCount() - 1: after the first append there are two
  // rows, heading included, and the record goes into row 1.
  void Fill(const std::vector<Rec>& recs) {
    list.ClearList();
    for (const Rec& r : recs) {
      list.AppendRecord();
      list.StoreRecord(list.RowCount() - 1, r.name, r.path, r.comment);
    }
    // The model only answers when asked, so the table has to be told that the number of rows is
    // different.
    table.RowsChanged();
  }
  // Puts the current row somewhere without counting it as a move.
  void StartAt(int row) {
    // Selecting comes before clearing, because the selection itself may raise a row change.
    table.SelectRow(row);
    moves.clear();
  }
  // Only fills in the dialog; nothing is searched until a button is pressed.
  void Set(const std::string& text, int dir, int scope) {
    find.FindEd.SetText(text);
    find.OrderGrp.SetItemIndex(dir);
    find.WereGrp.SetItemIndex(scope);
  }

  forms::HeadlessBackend backend;
  testing::ScriptedInteraction ui;
  forms::Application app{backend, ui};
  forms::FormPtr<forms::Form> hostPtr = app.CreateForm<forms::Form>("MainFrm");
  forms::Form& host = *hostPtr;
  // Declared before model, table and findPtr, which refer to it directly or through each other;
  // the reverse order of destruction then removes the users first.
  DocumentList list;
  ListModel model{list};
  forms::Table table{&host, "Table", kColumns};
  forms::FormPtr<TFindFrm> findPtr = app.CreateForm<TFindFrm>(list, table);
  TFindFrm& find = *findPtr;
  std::vector<int> moves;  // the current row after every row change
};

constexpr int Up = 0, Down = 1;
// The first three equal the column numbers given to SetHeading; All is the fourth item of the
// scope group.
constexpr int Name = 0, Path = 1, Comment = 2, All = 3;

// Row alone would hide the steps in between, so both are compared. In these tables the last entry
// of moves is always row, and moves is empty exactly when row equals start.
struct Case {
  const char* what;
  const char* text;
  int dir, scope;
  int start;               // current row before the press
  int row;                 // current row after it
  std::vector<int> moves;  // row changes raised, in order
};

// The searched text is converted for the failure message; the description is plain ASCII and needs
// no conversion.
std::string Describe(const Case& c) { return std::string(c.what) + " [" + Cp1251ToUtf8(c.text) + "]"; }

class FindFirstCases : public FindFixture, public ::testing::WithParamInterface<Case> {};

// The starting row has no influence on what is found: "ОТЧЁТ" gives row 1 going down from row 3,
// and row 4 going up from row 1. Rows passed over never become current, so a hit raises one change
// at most and a miss raises none.
TEST_P(FindFirstCases, FindsFromTheEndOfTheList) {
  const Case& c = GetParam();
  StartAt(c.start);
  Set(c.text, c.dir, c.scope);
  find.FindBtn.Click();
  EXPECT_EQ(table.Row(), c.row) << Describe(c);
  EXPECT_EQ(moves, c.moves) << Describe(c);
}

// "docs" upwards shows the order: row 4 and row 3, with "plan.doc", do not contain it, so row 2
// wins over row 1, which does.
INSTANTIATE_TEST_SUITE_P(
    Find, FindFirstCases,
    ::testing::Values(Case{"Cyrillic capitals find small letters, down", "ОТЧЁТ", Down, Name, 3, 1, {1}},
                      Case{"up takes the first from the bottom", "ОТЧЁТ", Up, Name, 1, 4, {4}},
                      Case{"Latin capitals", "README", Down, Name, 4, 2, {2}},
                      Case{"small letters find a capital extension", "report.txt", Down, Path, 4, 1, {1}},
                      Case{"location scope looks at the folder part", "archive", Down, Path, 1, 4, {4}},
                      Case{"name scope ignores the location", "archive", Down, Name, 1, 1, {}},
                      Case{"name scope ignores the comment", "меня", Down, Name, 3, 3, {}},
                      Case{"everywhere finds a comment", "меня", Down, All, 3, 2, {2}},
                      Case{"everywhere up", "docs", Up, All, 1, 2, {2}},
                      Case{"comment scope", "ВАЖНО", Up, Comment, 1, 4, {4}},
                      Case{"trailing blank counts", "readme ", Down, Name, 3, 3, {}},
                      Case{"trailing blank matches a trailing blank", "важно ", Down, Comment, 1, 4, {4}},
                      Case{"leading blank counts", " readme", Down, All, 3, 3, {}},
                      Case{"empty text matches nothing", "", Down, All, 3, 3, {}},
                      Case{"found row already current: no change", "план", Down, Name, 3, 3, {}},
                      Case{"the heading row is never looked at", "Название", Down, All, 2, 2, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

class FindNextCases : public FindFixture, public ::testing::WithParamInterface<Case> {};

// The step is a row change of its own. From row 1, "отчёт" going down steps to row 2, finds no
// match there and goes on to row 4, giving {2, 4}. If the row stepped to matches already, there is
// just one change.
TEST_P(FindNextCases, MovesOneRowThenSearchesOn) {
  const Case& c = GetParam();
  StartAt(c.start);
  Set(c.text, c.dir, c.scope);
  find.FindNextBtn.Click();
  EXPECT_EQ(table.Row(), c.row) << Describe(c);
  EXPECT_EQ(moves, c.moves) << Describe(c);
}

// Only the step wraps. "readme" from row 3 steps to row 4 and stops there, although row 2 would
// match; the next press would step to row 1. A failed search does not take the step back.
INSTANTIATE_TEST_SUITE_P(
    FindNext, FindNextCases,
    ::testing::Values(
        Case{"down skips the current row", "отчёт", Down, Name, 1, 4, {2, 4}},
        Case{"down from the last row starts over at row 1", "отчёт", Down, Name, 4, 1, {1}},
        Case{"down from the next-to-last looks at the last first", "отчёт", Down, Name, 3, 4, {4}},
        Case{"up from row 1 starts at the last row", "отчёт", Up, Name, 1, 4, {4}},
        Case{"up", "отчёт", Up, Name, 4, 1, {3, 1}},
        Case{"no wrapping while searching", "readme", Down, Name, 3, 4, {4}},
        Case{"failed search leaves the row one further", "нет такого", Down, All, 2, 3, {3}},
        Case{"failed search up", "нет такого", Up, All, 2, 1, {1}},
        Case{"empty text still moves, down from the last", "", Down, Name, 4, 1, {1}},
        Case{"empty text still moves, up from row 1", "", Up, Name, 1, 4, {4}},
        Case{"everywhere scope finds a comment", "ПРОЧТИ", Down, All, 1, 2, {2}},
        Case{"location scope, capitals", "TXT", Up, Path, 4, 2, {3, 2}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Every press fails but keeps its step, so the row walks round the list: from 2 down through 3, 4,
// 1, 2, 3, and from 2 up through 1, 4, 3.
TEST_F(FindFixture, FindNextRepeatedOnAMissingTextWalksAndWraps) {
  StartAt(2);
  Set("нет такого", Down, All);
  for (int i = 0; i < 5; ++i) find.FindNextBtn.Click();
  EXPECT_EQ(moves, (std::vector<int>{3, 4, 1, 2, 3}));
  StartAt(2);
  find.OrderGrp.SetItemIndex(Up);
  for (int i = 0; i < 3; ++i) find.FindNextBtn.Click();
  EXPECT_EQ(moves, (std::vector<int>{1, 4, 3}));
}

// Rows 1, 3 and 4 match. Starting on row 4, the step wraps to row 1, so row 4 comes up again only
// after 1 and 3.
TEST_F(FindFixture, FindNextDownReachesTheLastMatchOnlyAfterTheOthers) {
  Fill({{"а", "", ""}, {"б", "", ""}, {"а", "", ""}, {"а", "", ""}});
  StartAt(4);
  Set("а", Down, Name);
  std::vector<int> found;
  for (int i = 0; i < 4; ++i) {
    find.FindNextBtn.Click();
    found.push_back(table.Row());
  }
  EXPECT_EQ(found, (std::vector<int>{1, 3, 4, 1}));
}

// The search goes on from the table's current row, not from the last hit. A remembered row 4 would
// wrap to row 1; from the chosen row 2 the trail is {3, 4}.
TEST_F(FindFixture, FindNextContinuesFromARowChosenInBetween) {
  Set("отчёт", Down, Name);
  StartAt(1);
  find.FindNextBtn.Click();
  EXPECT_EQ(table.Row(), 4);
  table.SetRow(2);  // the user clicks another row
  // Setting the row from code also calls the row handler, so that entry has to go before the next
  // press.
  moves.clear();
  find.FindNextBtn.Click();
  EXPECT_EQ(moves, (std::vector<int>{3, 4}));
}

// With one record the step wraps onto the row it left, which is no change, so nothing is raised
// whether the text matches or not.
TEST_F(FindFixture, OneRecordStaysCurrentInBothDirections) {
  Fill({{"Единственный", "one.txt", ""}});
  for (int dir : {Up, Down}) {
    for (const char* text : {"единств", "нет"}) {
      StartAt(1);
      Set(text, dir, Name);
      find.FindNextBtn.Click();
      EXPECT_EQ(table.Row(), 1) << Cp1251ToUtf8(text) << " dir " << dir;
      EXPECT_TRUE(moves.empty()) << Cp1251ToUtf8(text) << " dir " << dir;
    }
  }
  StartAt(1);
  Set("ЕДИНСТВ", Up, All);
  find.FindBtn.Click();
  EXPECT_EQ(table.Row(), 1);
  EXPECT_TRUE(moves.empty());
}

TEST_F(FindFixture, NoRecordsChangesNothing) {
  Fill({});
  // Taken from the table instead of assumed, as the test depends only on the row staying put.
  const int before = table.Row();
  for (int dir : {Up, Down}) {
    Set("", dir, All);
    find.FindBtn.Click();
    find.FindNextBtn.Click();
    Set("Название", dir, All);  // the heading row's own text
    find.FindBtn.Click();
    find.FindNextBtn.Click();
  }
  EXPECT_EQ(table.Row(), before);
  EXPECT_TRUE(moves.empty());
}

// The record is changed in the list alone, without telling the table, and the second press still
// finds it: nothing is copied when the dialog is made or at an earlier search.
TEST_F(FindFixture, SearchesTheListAsItIsWhenPressed) {
  Set("новая", Down, Comment);
  StartAt(1);
  find.FindBtn.Click();
  EXPECT_TRUE(moves.empty());
  list.StoreRecord(3, "ПЛАН работ", "plan.doc", "Новая редакция");
  find.FindBtn.Click();
  EXPECT_EQ(moves, (std::vector<int>{3}));
}

// The window itself: captions, start values, keys, help, hiding and showing.
TEST_F(FindFixture, DialogStartsAsDesignedAndKeepsItsSettingsWhileHidden) {
  EXPECT_EQ(find.Name(), "FindFrm");
  EXPECT_EQ(Cp1251ToUtf8(find.Text()), Cp1251ToUtf8("Поиск по списку"));
  EXPECT_TRUE(find.Create.stayOnTop);
  EXPECT_EQ(find.Create.border, forms::BorderStyle::Dialog);
  EXPECT_EQ(find.Create.clientWidth, 405);
  EXPECT_EQ(find.Create.clientHeight, 123);
  EXPECT_EQ(find.Bounds().left, 134);
  EXPECT_EQ(find.Bounds().top, 151);
  EXPECT_FALSE(find.Showing());
  EXPECT_EQ(find.OrderGrp.ItemIndex(), Down);
  EXPECT_EQ(find.WereGrp.ItemIndex(), Name);
  EXPECT_EQ(find.WereGrp.Columns(), 2);
  EXPECT_EQ(find.WereGrp.Items().size(), 4u);
  // The edit sits inside the group box, which is why it is missing from the form's own children
  // below.
  EXPECT_EQ(find.FindEd.Parent(), &find.GroupBox1);
  std::vector<std::string> order;
  for (forms::Control* c : find.Children()) order.push_back(c->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"GroupBox1", "OrderGrp", "WereGrp", "FindBtn", "FindNextBtn",
                                             "CloseBtn", "HelpBtn"}));

  find.Show();
  EXPECT_TRUE(find.FindEd.Focused());
  Set("отчёт", Up, All);
  // Moves the focus away from the edit, so that finding it there after the second Show means Show
  // put it back.
  find.HelpBtn.SetFocus();
  // Closing only hides the form: the object stays, and text, direction and scope with it.
  find.CloseBtn.Click();
  EXPECT_FALSE(find.Showing());
  find.Show();
  EXPECT_TRUE(find.FindEd.Focused());
  EXPECT_EQ(Cp1251ToUtf8(find.FindEd.Text()), Cp1251ToUtf8("отчёт"));
  EXPECT_EQ(find.OrderGrp.ItemIndex(), Up);
  EXPECT_EQ(find.WereGrp.ItemIndex(), All);
}

// Row 1 matches already, which tells the two buttons apart: Find would stay there with no change,
// while the trail {2, 4} belongs to Find next.
TEST_F(FindFixture, EnterFindsNextEscHidesAndHelpAsksForTopic50) {
  find.Show();
  Set("отчёт", Down, Name);
  StartAt(1);
  EXPECT_TRUE(find.KeyDown({forms::keys::Return}));
  EXPECT_EQ(moves, (std::vector<int>{2, 4}));
  find.HelpBtn.Click();
  EXPECT_TRUE(find.KeyDown({forms::keys::F1}));
  // One request from the button and one from F1, both for the same topic.
  EXPECT_EQ(ui.helpRequests, (std::vector<int>{50, 50}));
  EXPECT_TRUE(find.KeyDown({forms::keys::Escape}));
  EXPECT_FALSE(find.Showing());
  // Esc puts away this window only; the application keeps running.
  EXPECT_FALSE(app.Terminated());
}

}  // namespace
}  // namespace tavrix
