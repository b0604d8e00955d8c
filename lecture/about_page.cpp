/*
 * Holds the text of the help page and shows it in a dialog. ShowAboutPage puts AboutText into a
 * browser with larger type, sizes the window through AboutPageSize to fit the screen, and returns
 * while the dialog stays open. The dialog deletes itself when closed, and its layout, browser and
 * buttons go with it.
 */
#include "lecture/about_page.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quillane::lecture {

// The figures are written out in the text, not taken from a run or a design, so they have to be
// changed by hand when the model's defaults change. They must also agree among themselves: 18 + 8
// + 9 + 4 = 39 behaviours, and the surpluses 18 - 8 = 10 and 9 - 4 = 5 behind the explanation of
// the echo.
QString AboutText() {
  // The pieces are one literal to the compiler, with nothing put between them, so a piece that
  // ends inside a sentence needs its own trailing space.
  return QStringLiteral(
      "<h1>About this simulation</h1>"
      "<h2>Illusory correlation</h2>"
      "<p>People who meet a large group and a small group often come to think worse of the small "
      "group, even when both behave well just as often. The link they see between the small group "
      "and bad behaviour is not in what they saw: it is an <i>illusory correlation</i>. This "
      "program shows how a simple memory can produce it without any prejudice built in.</p>"
      "<h2>The two groups and their behaviours</h2>"
      "<p>A simulated perceiver watches 39 behaviours. Group A, the larger, does 18 desirable "
      "(good) and 8 undesirable (bad) things; group B, half its size, does 9 desirable and 4 "
      "undesirable things. In both groups good outnumbers bad by exactly 9 to 4, so the groups "
      "deserve the same opinion. Only the group sizes differ, 2 to 1.</p>"
      "<h2>Traces</h2>"
      "<p>Each behaviour is remembered as a <i>trace</i>: a list of 26 features, each either + or "
      "&minus;. Six features say which group acted, seven say whether the act was good or bad, "
      "and the rest are details that differ from act to act. Memory keeps every trace "
      "separately; nothing is summed up while watching.</p>"
      "<h2>Forgetting</h2>"
      "<p>Afterwards, each feature of each trace is forgotten with a chance of 3 in 10. A trace "
      "that has lost more than 8 of its 26 features is drawn pale.</p>"
      "<h2>Echoes</h2>"
      "<p>To answer a question, the perceiver sends a <i>probe</i> (the features the question "
      "is about) to all traces at once. Every trace answers in proportion to how much it "
      "resembles the probe, and strongly resembling traces answer far more loudly than "
      "slightly resembling ones (the resemblance is raised to the third power; this power is "
      "the model's <i>exponent</i>). The sum of all the answers is the <i>echo</i>: what memory "
      "as a whole says to the probe.</p>"
      "<h2>The two measures</h2>"
      "<p><b>Evaluation.</b> The probe is a group's name (its six group features). The echo's "
      "good-or-bad features are compared with the pattern of a good behaviour. The closeness of "
      "the match is a correlation between &minus;1 and +1, turned into a <i>z</i> score: 0 means "
      "neutral, above 0 favourable, below 0 unfavourable. A z of group A above that of B means "
      "the perceiver likes A better.</p>"
      "<p><b>Cued recall.</b> For each behaviour, the probe is the behaviour without its group; "
      "the echo's group features are compared with the patterns of A and B, and the closer "
      "group is named as the one that did it. The table counts, for each group and for good "
      "and bad behaviours, how many were attributed to that group, beside how many it really "
      "did.</p>"
      "<h2>Why the small group loses</h2>"
      "<p>The group features of A and B are exact opposites, so a trace that resembles A's probe "
      "speaks against B, and the other way round. The echo for A therefore adds up A's "
      "behaviours and takes away B's. Group A has 10 more good than bad behaviours (18 &minus; "
      "8), group B only 5 (9 &minus; 4): the larger group's surplus wins, A's echo looks good "
      "and B's looks bad, although both groups behaved well in the same proportion. That is why "
      "B's z is always minus A's. Forgetting adds noise, so single runs vary, but over many "
      "runs A is judged the more favourably (in about 85 runs of 100), and about two in three "
      "undesirable behaviours are blamed on B, which did one in three: an illusory correlation, "
      "from memory alone.</p>"
      "<p>Each run draws new patterns and a new order from its <i>seed</i>; the same seed gives "
      "the same run, here, in the window and in the headless program "
      "(<tt>quillane-sim --seed S</tt>).</p>");
}

QSize AboutPageSize(QSize available) {
  // Width and height are bounded separately: with 1024 × 768 available, nine tenths is 922 × 691,
  // so the page is 900 × 691; with 1920 × 1080 it keeps its full 900 × 760.
  return QSize(900, 760).boundedTo(available * 0.9);
}

void ShowAboutPage(QWidget* parent) {
  auto* dialog = new QDialog(parent);
  // The dialog is shown without waiting and no pointer to it is kept, so closing it has to free
  // it, also when there is no parent.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("About this simulation"));
  auto* layout = new QVBoxLayout(dialog);
  auto* text = new QTextBrowser(dialog);
  text->setHtml(AboutText());
  QFont font = text->font();
  font.setPointSize(font.pointSize() + 4);
  text->setFont(font);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // Close has the reject role, so the button box reports it as rejected, and the button ends the
  // dialog the same way as Escape.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Without a parent the primary screen is used; if there is none, the dialog keeps the size its
  // layout gives it.
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen) dialog->resize(AboutPageSize(screen->availableSize()));
  dialog->show();
}

}  // namespace quillane::lecture
