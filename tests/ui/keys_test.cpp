/*
 * Sends key presses and clicks to the controls of the real window and checks who handles Enter: a
 * focused button acts itself, the memo takes it as a line break, and from the edits and the check
 * box it goes to "End". Closing shows as the window becoming invisible, a run as lines in the
 * memo. Each test opens its own form, so no focus or text carries over.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <string>

#include "window_fixture.h"

namespace quillane::ui::testing {
namespace {

// Any other name gives the check box, so a case for a further control needs a line of its own
// here.
QWidget* ControlNamed(TForm1& form, const std::string& name) {
  if (name == "Edit1") return form.Edit1->Handle();
  if (name == "Edit2") return form.Edit2->Handle();
  return form.CheckBox1->Handle();
}

struct EnterCase {
  const char* control;
  Qt::Key key;
};

class EnterPressesEnd : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterPressesEnd, AndTheWindowCloses) {
  auto form = ShownForm();
  QWidget* control = ControlNamed(*form, GetParam().control);
  control->setFocus();
  QTest::keyClick(control, GetParam().key);
  EXPECT_FALSE(form->Handle()->isVisible());
  // An empty memo shows that Enter closed the window without running an experiment first.
  EXPECT_EQ(form->Memo1->Lines.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterPressesEnd,
                         ::testing::Values(EnterCase{"Edit1", Qt::Key_Return},
                                           EnterCase{"Edit1", Qt::Key_Enter},
                                           EnterCase{"Edit2", Qt::Key_Return},
                                           EnterCase{"CheckBox1", Qt::Key_Return}),
                         [](const auto& info) {
                           // Edit1 occurs with both Enter keys, so the key is part of the name:
                           // "Edit1Return" and "Edit1Keypad".
                           return std::string(info.param.control) +
                                  (info.param.key == Qt::Key_Enter ? "Keypad" : "Return");
                         });

TEST(Keys, EnterOnStartRunsAnExperiment) {
  auto form = ShownForm();
  QTest::keyClick(form->BitBtn1->Handle(), Qt::Key_Return);
  EXPECT_EQ(MemoLines(*form), HeadlessLog());
  EXPECT_TRUE(form->Handle()->isVisible());
}

TEST(Keys, EnterInTheMemoStartsANewLine) {
  auto form = ShownForm();
  QTest::keyClicks(form->Memo1->Handle(), "a");
  QTest::keyClick(form->Memo1->Handle(), Qt::Key_Return);
  QTest::keyClicks(form->Memo1->Handle(), "b");
  EXPECT_EQ(MemoLines(*form), (std::vector<std::string>{"a", "b"}));
  // The window is still open, so the memo kept the key to itself and "End" was not pressed.
  EXPECT_TRUE(form->Handle()->isVisible());
}

bool FramedAsDefault(const vcl::TBitBtn& button) {
  return static_cast<const QPushButton*>(button.Handle())->isDefault();
}

// The button with the focus is framed as the default; wherever else the focus goes, "End" is,
// however often the focus has been on it or on "Start" before.
TEST(Keys, EndIsFramedAsTheDefaultWheneverTheFocusIsOnNoOtherButton) {
  auto form = ShownForm();
  // Xvfb has no window manager to activate the window.
  form->Handle()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
  struct Step {
    QWidget* focus;
    bool startFramed;
  };
  // Buttons and other controls alternate, so each button is left again and the frame has to return
  // to "End" or stay there.
  const Step steps[] = {{form->BitBtn1->Handle(), true},  {form->Edit1->Handle(), false},
                        {form->BitBtn2->Handle(), false}, {form->Memo1->Handle(), false},
                        {form->BitBtn1->Handle(), true},  {form->CheckBox1->Handle(), false},
                        {form->BitBtn2->Handle(), false}, {form->Edit2->Handle(), false}};
  for (const Step& step : steps) {
    step.focus->setFocus(Qt::TabFocusReason);
    // Were the focus not to move, the checks below would judge the previous step's state.
    ASSERT_EQ(QApplication::focusWidget(), step.focus);
    SCOPED_TRACE(step.focus->metaObject()->className());
    EXPECT_EQ(FramedAsDefault(*form->BitBtn1), step.startFramed);
    // Exactly one of the two is framed at each step.
    EXPECT_EQ(FramedAsDefault(*form->BitBtn2), !step.startFramed);
  }
}

TEST(Keys, ClickingEndClosesTheWindow) {
  auto form = ShownForm();
  QTest::mouseClick(form->BitBtn2->Handle(), Qt::LeftButton);
  EXPECT_FALSE(form->Handle()->isVisible());
}

}  // namespace
}  // namespace quillane::ui::testing
