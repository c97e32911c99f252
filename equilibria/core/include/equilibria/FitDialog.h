#pragma once
// The fitting dialog as the analysis sees it: opened modally once the starting values are
// ready, it fits the model and leaves its final concentrations in the state.
namespace zx::equil {

struct TComplexState;

class IFitDialog {
 public:
  virtual ~IFitDialog() = default;
  // Fits the model of state.ModelType starting from SpeciesConc and EpsL, with the window's
  // fit tables (state.Fit; the epsM window's dialog when state.EpsM), and writes its final
  // concentrations back into SpeciesConc. Returns when the dialog is closed.
  virtual void Fit(TComplexState& state) = 0;
};

// A dialog that closes at once: SpeciesConc stays as the starting values left it.
class TClosingFitDialog : public IFitDialog {
 public:
  void Fit(TComplexState&) override { ++Opened; }
  int Opened = 0;
};

}  // namespace zx::equil
