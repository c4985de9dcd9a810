// Automatic constraining inside the manager's level solve: the engine runs once per manager, on the
// first level that the automatic-constraining modes fill.
#include <algorithm>

#include "YaxCSConstraintDescr.h"
#include "YaxNoxOutput.h"
#include "YaxRuxAutoConstrDescriptor.h"
#include "autoconstrain/YaxVarAutoConstrainingEngine.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"
#include "bridge/VarTezSolverContext.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

// Runs the automatic-constraining engine on the level being solved, then rebuilds the solver
// context so that the solve continues with what the engine made. Either the weight factory mode or
// activated parameters can ask for it, and a done flag keeps it to one run. When no implicit
// constraints are to be created, the engine's results go into an array that the manager owns and
// replaces. Geometries and bodies are passed as parallel arrays, cut to the shorter length: 5
// geometries with 3 bodies give 3 pairs.
int SelectionCount(const YaxVarGeometrySelection& iSelection) {
  return static_cast<int>(std::min(iSelection.geometries.size(), iSelection.bodies.size()));
}

}  // namespace

// Frees the entries and then the array. The null pointer and zero count make a repeated call
// harmless.
void YaxVariationalManagerImpl::DeleteAutoConstrainingResults() {
  for (int i = 0; i < _nbAutoConstrainingResults; ++i) delete _autoConstrainingResults[i];
  delete[] _autoConstrainingResults;
  _autoConstrainingResults = nullptr;
  _nbAutoConstrainingResults = 0;
}

void YaxVariationalManagerImpl::RunAutoConstrainingAtLevel(YaxVarGroupLevelCursor& ioCursor) {
  const bool withFactory = _autoConstrainingMode == YaxVariationalAutoConstraining_WeightFactory;
  const bool withParameters = GetAutoConstrainingParameters().IsActivated();
  if (_autoConstrainingDone || !_solverContext || (!withFactory && !withParameters)) return;
  if (withFactory && withParameters)
    YaxNoxOutput::GetOut() << "WARNING: ACWeightFactory and autoconstraining parameters are both activated.\n"
                           << "Weight rules are defined by ACWeightFactory.\n";
  _solverContext->AddEntitiesToSolver();
  int rc = 0;
  {
    // The engine works on the current context, so its block must end before NewSolverContext
    // replaces that context.
    YaxVarAutoConstrainingEngine engine(_model.get(), _solverContext.get());
    engine.SetMode(withFactory ? YaxVarAutoConstrainingEngine::kWeightFactoryMode
                               : YaxVarAutoConstrainingEngine::kParametersMode);
    // The only weight factory there is.
    engine.SetWeightFactory(static_cast<YaxWB_ACWeightFactoryImp*>(_settings.weightFactory));
    engine.SetAxialOnly(_axialOnly);
    engine.SetInterBodyOnly(_interBodyOnly);
    const YaxVarGeometrySelection& first = _settings.firstAutoConstrained;
    const YaxVarGeometrySelection& second = _settings.secondAutoConstrained;
    engine.SetGeometriesToConstrain(first.geometries.data(), first.bodies.data(), SelectionCount(first));
    engine.SetSecondGeometries(second.geometries.data(), second.bodies.data(), SelectionCount(second));
    rc = engine.Run(_createImplicitConstraints);
    if (rc == 0 && !_createImplicitConstraints) {
      // GetResults overwrites the pointer and the count, so the previous array has to be freed
      // first.
      DeleteAutoConstrainingResults();
      engine.GetResults(_autoConstrainingResults, _nbAutoConstrainingResults);
    }
  }
  // The level goes into a fresh context again, with the implicit constraints that were made.
  NewSolverContext();
  // Skipped when the engine fails, but the level is still refilled because the new context starts
  // without it.
  if (rc == 0) UpdateLevel(ioCursor);
  FillLevel(ioCursor, _settings.diagnosticsOnly, false);
  // Set after a failure too, so the engine is not tried again on a later level.
  _autoConstrainingDone = true;
}
