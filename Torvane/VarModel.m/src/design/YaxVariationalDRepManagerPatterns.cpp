// Patterns of the design representation: one pattern navigator becomes a variational pattern (the
// builder makes it), and a deviated instance the pieces of its two-instance sub-pattern.
#include <memory>

#include "YaxBody.h"
#include "YaxCellManifoldGroupNavigator.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezVariable.h"
#include "design/YaxVarPatternBuilder.h"
#include "design/YaxVariationalDRepManager.h"
#include "design/YaxVariationalPattern.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

// Turns a declared pattern into model data: AddPatternFromNavigator has a builder make the
// variational pattern and gives it to the model when it holds solver constraints.
// AddInstanceDeviation states one deviated instance as a two-instance slide or turn between a copy
// and its image. A group is recorded as treated once its pattern is built, so a failed build can
// be tried again, while a pattern dropped for lack of constraints is not rebuilt.
void YaxVariationalDRepManager::AddPatternFromNavigator(YaxCellManifoldPatternNavigator* iPattern) {
  if (!iPattern || !_model) {
    YaxNoxOutput::GetOut() << "Jov->The PatternNavigator did not give all necessary information \n";
    return;
  }
  YaxCellManifoldGroup* group = iPattern->GetCellManifoldGroup();
  if (_treatedPatternGroups.Contains(group)) return;
  if (!PassesMoveModeFilter(iPattern)) return;
  YaxVarPatternBuilder builder(*this, *_model, _body, _factory, *iPattern);
  std::unique_ptr<YaxVariationalPattern> pattern = builder.Build();
  if (!pattern) return;
  pattern->SetManifold(group);
  _treatedPatternGroups.Insert(group);
  if (YaxVarSwitches().VariationalTraces)
    YaxNoxOutput::GetOut() << "add pattern " << group->GetPersistentTag() << "\n";
  for (int j = 0; j < pattern->GetNumberOfInstances(); ++j)
    if (YaxVariationalGroup* instance = pattern->GetInstanceGroup(j)) instance->PropagateCommonUserMove();
  UpdatePatternSpacing(pattern.get());
  // Ownership passes to the model through release. In the other case the unique pointer deletes
  // the pattern on return, so the links that its constructor made with AddPattern must be removed
  // first.
  if (pattern->HasSolverConstraints()) {
    _model->AddPattern(pattern.release());
    return;
  }
  // Nothing to solve: no geometry may keep a pattern that is gone.
  for (YaxVariationalGeometry* geometry : pattern->Geometries())
    if (geometry) geometry->RemovePattern(pattern.get());
}

void YaxVariationalDRepManager::AddInstanceDeviation(
    YaxCellManifold* iImage, const YaxMathTransformation& iDeviation, YaxVariationalInternalGeometry*& ioAxis,
    VarTezVariable*& ioVariable, YaxVariationalInternalGeometry*& oCopy, VarTezConstraint*& oConstraint) {
  oCopy = nullptr;
  oConstraint = nullptr;
  if (!_model) return;
  double linear = 0.0, angular = 0.0;
  _model->GetTezTolerances(linear, angular);
  double angle = 0.0;
  YaxMathLine line;
  const bool rotation = iDeviation.IsRotation(angle, line, 0.0);
  double value = 0.0;
  YaxTezType type = YaxTezType::Nothing;
  // Rebuilding the map from its matrix alone leaves out the translation, so this tests the turning
  // part. A deviation with an identity matrix and vector (3, 4, 0) becomes a slide of value 5
  // along (0.6, 0.8, 0).
  if (YaxMathTransformation(iDeviation.GetMatrix()).IsIdentity()) {
    const YaxMathVector slide = iDeviation.GetVector();
    value = slide.Norm();
    line = YaxMathLine(YaxMathPoint(0, 0, 0), value > linear ? slide / value : slide.GetNormalized());
    type = YaxTezType::LinearPattern;
  } else if (rotation) {
    value = angle;
    type = YaxTezType::CircularPattern;
  }
  // Neither a slide nor a turn: no solver pattern states it, so the instance gets no member.
  if (type == YaxTezType::Nothing) return;
  // A variable or axis handed in is reused and keeps its value, which lets several deviations
  // share them; one made here goes back to the caller through the reference.
  if (!ioVariable) {
    ioVariable = new VarTezVariable();
    ioVariable->SetValue(value);
  }
  if (!ioAxis) ioAxis = YaxVarPatternBuilder::MakeLineConstruction(*_model, line);
  YaxMathTransformation back;
  // A failed inverse leaves the copy and the constraint null, although the axis and the variable
  // may already have been made.
  if (YaxFailed(iDeviation.ComputeInverse(back))) return;
  // The copy is built from the image with the inverse deviation, so that copy and image, in that
  // order, stand one deviation apart.
  oCopy =
      new YaxVariationalInternalGeometry(_model, _body, _model->FindNavigatorFromBody(_body), iImage, &back);
  _model->InsertConstructionGeometry(oCopy);
  YaxVariationalGeometry* image = AssociatedGeometry(iImage);
  VarTezGeometry* instances[2] = {oCopy->GetVarTezGeometryForConstraint(),
                                  image ? image->GetVarTezGeometryForConstraint() : nullptr};
  const int codes[1] = {0};
  VarTezVariable* variables[1] = {ioVariable};
  oConstraint = new VarTezConstraint(type, ioAxis->GetVarTezGeometry(), 2, instances, codes, variables);
}
