// Properties changed after a form exists take effect from then on, without a
// window as with one: a menu item's new shortcut is its key, the old key is
// no longer anyone's.
#include <gtest/gtest.h>

#include "forms/application.h"
#include "forms/controls.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix::testing {
namespace {

struct MenuForm : forms::Form {
  explicit MenuForm(forms::Application& app) : Form(app, "MenuFrm", {.menu = &menu}) {}
  forms::MainMenu menu;
  forms::MenuItem& save = menu.Add("N1", "&Документ").Add("MSave", "&Сохранить", {'S', true});
};

TEST(FormsSetters, AMenuItemsNewShortCutIsItsKeyAndTheOldOneIsFree) {
  forms::HeadlessBackend backend;
  ScriptedInteraction ui;
  forms::Application app{backend, ui};
  const auto fPtr = app.CreateMainForm<MenuForm>();
  MenuForm& f = *fPtr;
  int saves = 0;
  f.save.OnClick = [&] { ++saves; };
  const forms::ShortCut ctrlS{'S', true}, ctrlShiftS{'S', true, true};
  ASSERT_TRUE(f.KeyDown(ctrlS));
  ASSERT_EQ(saves, 1);

  f.save.SetShortCut(ctrlShiftS);
  EXPECT_FALSE(f.KeyDown(ctrlS)) << "the old key still reaches the item";
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(f.KeyDown(ctrlShiftS));
  EXPECT_EQ(saves, 2);

  f.save.SetShortCut({});
  EXPECT_FALSE(f.KeyDown(ctrlShiftS)) << "an item without a key still takes one";
  EXPECT_EQ(f.menu.FindShortCut(forms::ShortCut{}), nullptr);
  EXPECT_EQ(saves, 2);
}

}  // namespace
}  // namespace tavrix::testing
