#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "quillane/watched_run.h"
#include "vcl/button_controls.h"
#include "vcl/form.h"
#include "vcl/graphic_controls.h"
#include "vcl/group_controls.h"
#include "vcl/text_controls.h"

namespace quillane::ui {

class FormPainter;

// The program's window. It owns the model and its random source; "Start" runs one experiment
// on them, drawing on the four paint boxes and logging to Memo1.
class TForm1 : public vcl::TForm {
 public:
  // The program seeds the source from the clock; a test may hand in a seeded one.
  explicit TForm1(RandomSource rng = RandomSource());
  ~TForm1() override;

  vcl::TPaintBox* LegendBox;
  vcl::TLabel* Label3;
  vcl::TLabel* Label2;
  vcl::TPaintBox* RecallBox;
  vcl::TPaintBox* EvaluationBox;
  vcl::TPaintBox* WorkBox;
  vcl::TImage* Image1;
  vcl::TPanel* Panel1;
  vcl::TRadioGroup* RadioGroup3;
  vcl::TBitBtn* BitBtn1;
  vcl::TBitBtn* BitBtn2;
  vcl::TEdit* Edit1;
  vcl::TEdit* Edit2;
  vcl::TMemo* Memo1;
  vcl::TStaticText* StaticText1;
  vcl::TStaticText* StaticText2;
  vcl::TCheckBox* CheckBox1;

  // Event handlers.
  void FormCreate(vcl::TObject* Sender);
  // Paint handler of LegendBox: a new stimulus set and the four panels drawn empty.
  void PaintB1(vcl::TObject* Sender);
  // "Start": one whole experiment; its seed goes to stderr as "seed: N", so that
  // quillane-sim --seed N can reproduce its log.
  void BitBtn1Click(vcl::TObject* Sender);
  // "End": closes the window.
  void BitBtn2Click(vcl::TObject* Sender);

  // The seed of the last reseed: after a run, the seed that reproduces it.
  std::uint64_t LastSeed() const { return rng_.Seed(); }
  // The next "Start" runs on this seed, and so replays the run of quillane-sim --seed N (and run
  // N - S of a batch from seed S); the runs after it take their seeds from the clock again.
  void ReplayOnNextStart(std::uint64_t seed) { replay_ = seed; }
  // The design the runs use from now on; the window draws the standard design's behaviours and
  // features, so its counts and feature blocks must be those.
  void UseDesign(const ModelParameters& design) { model_.SetParameters(design); }

  // New prototypes and a new stimulus set.
  void DefaultValues(vcl::TObject* Sender);

  // Drawing; Sender is passed on and never read.
  void EvaluationFrame(vcl::TObject* Sender);
  void RecallFrame(vcl::TObject* Sender);
  void LegendFrame(vcl::TObject* Sender);
  void WorkFrame(vcl::TObject* Sender);
  void StartWorkBox(vcl::TObject* Sender);
  void person(vcl::TObject* Sender, int k);
  void person_erase(vcl::TObject* Sender);
  void person_s(vcl::TObject* Sender, int x, int y, int group, int valence);
  void person_se(vcl::TObject* Sender, int x, int y);
  void person_s_erase(vcl::TObject* Sender);
  void PreparePersons(vcl::TObject* Sender);
  void person_s_mem(vcl::TObject* Sender, int k);

 protected:
  vcl::TNotifyEvent MethodAddress(std::string_view name) override;

 private:
  void BindControls();

  ModelState model_;
  RandomSource rng_;
  std::optional<std::uint64_t> replay_;
  bool replaying_ = false;  // rng_ holds the seed of a replayed run
  std::unique_ptr<FormPainter> painter_;
};

// The program's main window, set while it is created.
extern TForm1* Form1;

}  // namespace quillane::ui
