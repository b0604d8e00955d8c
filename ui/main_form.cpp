/*
 * Turns the form description into a live window and a press of Start into one complete experiment.
 * The constructor binds the controls, then builds the painter on the canvases of the four paint
 * boxes. A run calls that painter through a WindowDrawing and sends its log lines to the memo. The
 * paint handler and the run work on the same model and random source.
 */
#include "ui/main_form.h"

#include <QSize>
#include <QtGlobal>
#include <array>
#include <cstdio>
#include <utility>

#include "ui/form_painter.h"
#include "ui/main_form_description.h"
#include "ui/window_drawing.h"
#include "vcl/form_window.h"

// The pictures are compiled into a static library; referring to their initialiser keeps the
// linker from dropping them.
static void InitPictures() {
  // Q_INIT_RESOURCE declares a function where it is used and so must stand outside every
  // namespace, which is why this helper sits above quillane::ui.
  Q_INIT_RESOURCE(pictures);
}

namespace quillane::ui {

TForm1* Form1 = nullptr;

namespace {

// A run's log lines, appended to the memo.
class MemoLog final : public ResultsLog {
 public:
  explicit MemoLog(vcl::TMemo& memo) : memo_(memo) {}
  void Add(std::string_view line) override { memo_.Lines.Add(line); }

 private:
  vcl::TMemo& memo_;
};

using Handler = void (TForm1::*)(vcl::TObject*);

// The methods that the form description may name as event handlers.
constexpr std::array<std::pair<std::string_view, Handler>, 4> kHandlers{{
    {"FormCreate", &TForm1::FormCreate},
    {"PaintB1", &TForm1::PaintB1},
    {"BitBtn1Click", &TForm1::BitBtn1Click},
    {"BitBtn2Click", &TForm1::BitBtn2Click},
}};

// Called within the base-class initialiser, so the pictures are registered before vcl::TForm
// receives a description that names them; the constructor's body would run later than that.
const vcl::TFormDescription& PicturesLoaded(const vcl::TFormDescription& description) {
  InitPictures();
  return description;
}

}  // namespace

TForm1::TForm1(RandomSource rng)
    : vcl::TForm(PicturesLoaded(MainFormDescription())), rng_(std::move(rng)) {
  // Binding comes first because the canvases below are reached through the bound pointers, which
  // have no value until then.
  BindControls();
  painter_ = std::make_unique<FormPainter>(
      PaintBoxCanvases{WorkBox->Canvas, LegendBox->Canvas, EvaluationBox->Canvas,
                       RecallBox->Canvas},
      model_, [this] { return QSize(Width(), Height()); }, [this] { return CheckBox1->Checked(); });
  painter_->BeforePause = [this] { vcl::ShowPendingDrawing(*Handle()); };
  painter_->AfterPause = [this] { vcl::HoldShownDrawing(*Handle()); };
}

// Defaulted here, where FormPainter is a complete type; the header only declares it, and
// unique_ptr needs the full class to delete it.
TForm1::~TForm1() = default;

// Each string has to match a .Name in the form description.
void TForm1::BindControls() {
  Bind(LegendBox, "LegendBox");
  Bind(Label3, "Label3");
  Bind(Label2, "Label2");
  Bind(RecallBox, "RecallBox");
  Bind(EvaluationBox, "EvaluationBox");
  Bind(WorkBox, "WorkBox");
  Bind(Image1, "Image1");
  Bind(Panel1, "Panel1");
  Bind(RadioGroup3, "RadioGroup3");
  Bind(BitBtn1, "BitBtn1");
  Bind(BitBtn2, "BitBtn2");
  Bind(Edit1, "Edit1");
  Bind(Edit2, "Edit2");
  Bind(Memo1, "Memo1");
  Bind(StaticText1, "StaticText1");
  Bind(StaticText2, "StaticText2");
  Bind(CheckBox1, "CheckBox1");
}

// An event name written in the description needs an entry in kHandlers. A name not found there
// gives an empty event, which a button's click tests for before calling.
vcl::TNotifyEvent TForm1::MethodAddress(std::string_view name) {
  for (const auto& [handlerName, handler] : kHandlers)
    if (handlerName == name)
      return [this, handler](vcl::TObject* Sender) { (this->*handler)(Sender); };
  return {};
}

void TForm1::FormCreate(vcl::TObject* Sender) {
  PaintB1(Sender);
}

void TForm1::PaintB1(vcl::TObject* Sender) {
  // The new stimulus set comes before the drawing because the painter reads the stimulus
  // categories from the model.
  DefaultValues(Sender);
  RecallFrame(Sender);
  EvaluationFrame(Sender);
  LegendFrame(Sender);
  WorkFrame(Sender);
}

void TForm1::BitBtn1Click(vcl::TObject* /*Sender*/) {
  // After ReplayOnNextStart(7), the first Start runs on seed 7 and sets replaying_. The second
  // finds no request, replaces the source with a default one and clears the flag. The third takes
  // neither branch and goes on with the source it has. A new request made during a replay wins,
  // since it is tested first.
  if (replay_) {
    rng_ = RandomSource(*replay_);
    replay_.reset();
    replaying_ = true;
  } else if (replaying_) {
    rng_ = RandomSource();
    replaying_ = false;
  }
  WindowDrawing drawing(*painter_);
  MemoLog log(*Memo1);
  RunWatched(model_, rng_, drawing, log);
  vcl::ShowPendingDrawing(*Handle());
  // Read after the run, because LastSeed gives the latest reseed. The cast matches %llu on
  // platforms where uint64_t is another type.
  std::fprintf(stderr, "seed: %llu\n", static_cast<unsigned long long>(LastSeed()));
}

void TForm1::BitBtn2Click(vcl::TObject* /*Sender*/) {
  Close();
}

void TForm1::DefaultValues(vcl::TObject* /*Sender*/) {
  NewStimulusSet(model_, rng_);
}

void TForm1::EvaluationFrame(vcl::TObject* /*Sender*/) {
  painter_->EvaluationFrame();
}
void TForm1::RecallFrame(vcl::TObject* /*Sender*/) {
  painter_->RecallFrame();
}
void TForm1::LegendFrame(vcl::TObject* /*Sender*/) {
  painter_->LegendFrame();
}
void TForm1::WorkFrame(vcl::TObject* /*Sender*/) {
  painter_->WorkFrame();
}
void TForm1::StartWorkBox(vcl::TObject* /*Sender*/) {
  painter_->StartWorkBox();
}
void TForm1::person(vcl::TObject* /*Sender*/, int k) {
  painter_->person(k);
}
void TForm1::person_erase(vcl::TObject* /*Sender*/) {
  painter_->person_erase();
}
void TForm1::person_s(vcl::TObject* /*Sender*/, int x, int y, int group, int valence) {
  painter_->person_s(x, y, group, valence);
}
void TForm1::person_se(vcl::TObject* /*Sender*/, int x, int y) {
  painter_->person_se(x, y);
}
void TForm1::person_s_erase(vcl::TObject* /*Sender*/) {
  painter_->person_s_erase();
}
void TForm1::PreparePersons(vcl::TObject* /*Sender*/) {
  painter_->PreparePersons();
}
void TForm1::person_s_mem(vcl::TObject* /*Sender*/, int k) {
  painter_->person_s_mem(k);
}

}  // namespace quillane::ui
