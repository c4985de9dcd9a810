// The pattern builder: the navigator's answers, the instances of each reference, and the pieces of
// the variational pattern.
#include "design/YaxVarPatternBuilder.h"

#include <cmath>
#include <utility>

#include "YaxBody.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxTezGMTools.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezVariable.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "design/YaxVariationalDRepManager.h"
#include "design/YaxVariationalPattern.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
// Orientation codes of the gaps of a solver pattern: as found, or reversed.
constexpr int kSameOrientation = 2;
constexpr int kReversedOrientation = 3;

// The normal of a plane shadow, the last three of its coordinates.
bool PlaneNormal(const VarTezGeometry* iGeometry, YaxMathVector& oNormal) {
  // On failure oNormal keeps its former value, so callers must test the result before they use it.
  if (!iGeometry || iGeometry->GetType() != YaxTezType::Plane) return false;
  double coordinates[VarTezGeometry::kCoordinateCount];
  iGeometry->GetCoord(coordinates);
  oNormal = YaxMathVector(coordinates + VarTezGeometry::kDirectionStart);
  return true;
}

// A face whose normal runs against the step is instanced reversed; a circular pattern compares each
// instance's normal with the previous one, in the step's sense of turn.
std::vector<int> OrientationCodes(bool iCircular, double iAngle, const VarTezGeometry* iAxis,
                                  const std::vector<VarTezGeometry*>& iInstances) {
  // There is one code per gap, so four instances give three codes, and codes[j - 1] belongs to the
  // gap that ends at instance j. The list must hold at least one instance, or the size would wrap
  // round; Build refuses patterns of fewer than two positions before this is reached.
  std::vector<int> codes(iInstances.size() - 1, kSameOrientation);
  YaxMathVector previous;
  // Without a line as axis and a plane as first instance there is no direction to compare, and
  // every gap keeps the default code.
  if (!iAxis || iAxis->GetType() != YaxTezType::Line || !PlaneNormal(iInstances.front(), previous))
    return codes;
  double coordinates[VarTezGeometry::kCoordinateCount];
  iAxis->GetCoord(coordinates);
  const YaxMathVector axis(coordinates + VarTezGeometry::kDirectionStart);
  const double sense = iAngle > 0.0 ? 1.0 : -1.0;
  for (std::size_t j = 1; j < iInstances.size(); ++j) {
    YaxMathVector normal;
    // An instance that is not a plane keeps the default code and leaves the previous normal alone,
    // so the next plane is compared with the last plane seen.
    if (!PlaneNormal(iInstances[j], normal)) continue;
    if (!iCircular) {
      // In a linear pattern each normal is compared with the step direction by itself: axis
      // (1,0,0) and normal (-1,0,0) give -1, hence reversed.
      if (axis * normal < 0.0) codes[j - 1] = kReversedOrientation;
      continue;
    }
    // The cross product tells which way the normal turned about the axis. With axis z, a positive
    // angle and previous normal x, a normal y gives +1 and keeps its orientation, while -y gives
    // -1 and is reversed. A negative angle swaps the two outcomes. Parallel normals give 0 and
    // count as not reversed.
    const bool reversed = ((previous ^ normal) * axis) * sense < 0.0;
    codes[j - 1] = reversed ? kReversedOrientation : kSameOrientation;
    // The normal is carried on as it would be without the reversal. In the example above -y is
    // stored as y, so one reversed face does not upset the comparison for the next instance.
    previous = reversed ? -1.0 * normal : normal;
  }
  return codes;
}

// Deviations and instance transformations are read in normal mode and leave edition mode on.
template <class Query>
HRESULT InNormalMode(YaxCellManifoldPatternNavigator& ioNavigator, Query iQuery) {
  ioNavigator.SetEditionMode(false);
  const HRESULT rc = iQuery();
  ioNavigator.SetEditionMode(true);
  return rc;
}

// A null manifold counts as having no canonical type, so it passes the draft and surface tests of
// the callers.
int Canonicity(const YaxCellManifold* iManifold, YaxBody* iBody) {
  return iManifold ? YaxTezGMTools::GetCellManifoldCanonicity(iManifold, iBody) : YaxTezGMGeoType_None;
}

// A draft face enters a pattern through the geometry of its declaration.
YaxGeometry* DraftGeometryOf(YaxCellManifold* iManifold) {
  if (YaxDeclarativeManifold* declarative = iManifold->GetDeclarativeManifold()) return declarative;
  return iManifold;
}

}  // namespace

// The line is packed into one coordinate array, origin first and direction from kDirectionStart
// on, the layout that OrientationCodes reads back. The caller owns the returned geometry.
YaxVariationalInternalGeometry* YaxVarPatternBuilder::MakeLineConstruction(YaxVariationalModel& ioModel,
                                                                           const YaxMathLine& iLine) {
  double coordinates[VarTezGeometry::kCoordinateCount];
  iLine.GetOrigin().GetCoord(coordinates);
  iLine.GetDirection().GetCoord(coordinates + VarTezGeometry::kDirectionStart);
  const double parameters[VarTezGeometry::kParameterCount] = {0.0, 0.0};
  const VarTezGeometry raw(&ioModel, YaxTezType::Line, coordinates, parameters);
  return new YaxVariationalInternalGeometry(&ioModel, &raw, YaxVariationalInternalGeometry::kConstruction);
}

YaxVarPatternBuilder::YaxVarPatternBuilder(YaxVariationalDRepManager& ioManager, YaxVariationalModel& ioModel,
                                           YaxBody* iBody, YaxGeoFactory* iFactory,
                                           YaxCellManifoldPatternNavigator& ioNavigator)
    : _manager(ioManager), _model(ioModel), _body(iBody), _factory(iFactory), _navigator(ioNavigator) {}

YaxVarPatternBuilder::~YaxVarPatternBuilder() = default;

// Instances are counted from 0 here, whereas the position list is read from 1: instance 0 belongs
// to _positions[1].
const YaxListPtrYaxVariationalBaseGeometry& YaxVarPatternBuilder::MembersOf(int iInstance) const {
  return _instances[static_cast<std::size_t>(iInstance)].members;
}

// Reads the navigator, sets up the axis and step variables, adds each reference in turn, then
// assembles the pattern. A null result means that the navigator's answers do not describe a
// pattern that can be built. The builder's parts are moved into the result, so one builder serves
// for one pattern.
std::unique_ptr<YaxVariationalPattern> YaxVarPatternBuilder::Build() {
  YaxCellManifoldPatternNavigator::PatternType type = YaxCellManifoldPatternNavigator::Linear;
  int instances = 0;
  short references = 0;
  YaxMathTransformation step;
  const HRESULT typeRc = _navigator.GetPatternType(type);
  _navigator.SetEditionMode(true);
  _navigator.GetNumberOfInstances(instances);
  _navigator.SetEditionMode(false);
  const HRESULT countRc = _navigator.GetNumberOfInstances(instances);
  _navigator.SetEditionMode(false);
  _navigator.GetPositions(_positions);
  // The number of places comes from the position list; the instance query contributes just its
  // return code to the test below.
  _count = _positions.Size();
  const HRESULT referencesRc = _navigator.GetNumberOfReferenceCellManifolds(references);
  const HRESULT stepRc = _navigator.GetUnitaryTransfo(step);
  // At least two positions are required because later steps divide by _count - 1 and make one code
  // per gap.
  if (_count <= 1 || references <= 0 || YaxFailed(typeRc) || YaxFailed(countRc) || YaxFailed(referencesRc) ||
      YaxFailed(stepRc))
    return nullptr;
  const bool fixedSpacing = _navigator.IsFixedSpacing();
  // This must run before the references are added: it creates the axis and step variables that
  // their solver constraints point to, and gives _instances its size.
  if (!ReadAxisAndSpacing(type)) return nullptr;
  for (short r = 1; r <= references; ++r) AddReference(r);
  // Deviations wait until all references are in, because the references of one instance share its
  // deviation axis and variable and go into a single deviation pattern.
  AddDeviationPatterns();
  std::unique_ptr<YaxVariationalPattern> pattern = MakePattern(step);
  if (fixedSpacing) pattern->SetFixed(true);
  return pattern;
}

bool YaxVarPatternBuilder::ReadAxisAndSpacing(YaxCellManifoldPatternNavigator::PatternType iType) {
  double linear = 0.0, angular = 0.0;
  _model.GetTezTolerances(linear, angular);
  YaxMathLine axis;
  // The spacing is a length for a linear pattern and an angle for a circular one, so the tolerance
  // of the step equations changes with the type as well.
  double spacing = 0.0, tolerance = linear;
  _navigator.SetEditionMode(false);
  if (iType == YaxCellManifoldPatternNavigator::Linear) {
    YaxMathVector stepVector;
    _navigator.GetStepVector(stepVector);
    spacing = stepVector.Norm();
    // Only the direction matters for a linear step, so the line is simply put through the origin;
    // the length of the step vector goes into the spacing.
    axis = YaxMathLine(YaxMathPoint(0, 0, 0), stepVector);
  } else if (iType == YaxCellManifoldPatternNavigator::Circular) {
    _navigator.GetAxisAndAngle(axis, spacing);
    _circular = true;
    _angle = spacing;
    _solverType = YaxTezType::CircularPattern;
    tolerance = angular;
  } else {
    YaxNoxOutput::GetOut() << "Jov->This type of pattern is not supported \n";
    return false;
  }
  _axis.reset(MakeLineConstruction(_model, axis));
  _spacing = std::make_unique<VarTezVariable>();
  _spacing->SetValue(spacing);
  if (_circular) {
    // The gaps together never make more than a full turn.
    const double bound = _model.GetEpsgForAngleTest() + kTwoPi / (_count - 1);
    _spacing->SetLowerLimit(true, -bound);
    _spacing->SetUpperLimit(true, bound);
  }
  // Step i spans k = S[i+1] - S[i] positions: k V - Vi = 0.
  for (int i = 1; i < _count; ++i) {
    // For positions 0, 1, 3 and a spacing of 10, the second gap has k = 2 and starts at 20, and
    // its equation reads 2 * 10 - 20 = 0. Starting the variable at k times the spacing makes the
    // equation hold from the outset. A gap in the numbering thus needs no place of its own.
    const double k = _positions[i + 1] - _positions[i];
    auto variable = std::make_unique<VarTezVariable>();
    variable->SetValue(k * spacing);
    // The equation keeps plain pointers to both variables, so they must live as long as it does;
    // MakePattern hands all of them over together.
    _equations.push_back(std::make_unique<VarTezConstraint>(
        &_model, YaxTezType::LinearEquation, tolerance,
        std::vector<std::pair<VarTezVariable*, double>>{{_spacing.get(), k}, {variable.get(), -1.0}}, 0.0));
    _steps.push_back(std::move(variable));
  }
  _instances.resize(static_cast<std::size_t>(_count));
  return true;
}

// A reference whose images are drafts is patterned only through a draft the model knows already.
bool YaxVarPatternBuilder::IsDraftReferenceKnown(short iReference, YaxCellManifold* iReferenceManifold) {
  // The reference itself is tried first, then the first image at each position; one known draft is
  // enough to let the whole reference in.
  if (_model.LocateGeometry(DraftGeometryOf(iReferenceManifold))) return true;
  for (int j = 1; j <= _count; ++j) {
    YaxCellManifold* reference = nullptr;
    YaxListPtrYaxCellManifold images;
    _navigator.GetReferenceCellManifoldImages(iReference, _positions[j], reference, images);
    if (images.IsEmpty() || !images[1]) continue;
    if (Canonicity(images[1], _body) == YaxTezGMGeoType_Draft &&
        _model.LocateGeometry(DraftGeometryOf(images[1])))
      return true;
  }
  return false;
}

void YaxVarPatternBuilder::AddReference(short iReference) {
  YaxCellManifold* reference = nullptr;
  YaxListPtrYaxCellManifold atZero;
  _navigator.GetReferenceCellManifoldImages(iReference, 0, reference, atZero);
  const int canonicity = Canonicity(reference, _body);
  // The search through the images is made just for a draft reference. For any other canonicity
  // draftKnown stays false, so a draft image found later makes the loop below give up the
  // reference.
  const bool draftKnown =
      canonicity == YaxTezGMGeoType_Draft && reference && IsDraftReferenceKnown(iReference, reference);
  if ((canonicity == YaxTezGMGeoType_Draft && !draftKnown) || canonicity == YaxTezGMGeoType_Surface) {
    YaxNoxOutput::GetOut() << " Jov, rigid surfaces or draft patterned !!!!\n";
    return;
  }
  // Places start out null and are filled by position, so one that is skipped in the loop can be
  // recognised afterwards.
  std::vector<VarTezGeometry*> places(static_cast<std::size_t>(_count), nullptr);
  for (int j = 1; j <= _count; ++j) {
    const short position = _positions[j];
    Position& instance = _instances[static_cast<std::size_t>(j - 1)];
    YaxCellManifold* ignored = nullptr;
    YaxListPtrYaxCellManifold images;
    _navigator.GetReferenceCellManifoldImages(iReference, position, ignored, images);
    YaxMathTransformation deviation;
    InNormalMode(_navigator, [&] { return _navigator.GetInstanceDeviation(position, deviation); });
    VarTezGeometry*& place = places[static_cast<std::size_t>(j - 1)];
    if (images.IsEmpty()) {
      place = AddMissingInstance(instance, reference, position);
      continue;
    }
    YaxCellManifold* image = images[1];
    const int imageCanonicity = Canonicity(image, _body);
    if (imageCanonicity == YaxTezGMGeoType_Surface ||
        (imageCanonicity == YaxTezGMGeoType_Draft && !draftKnown)) {
      YaxNoxOutput::GetOut() << " Jov, rigid surfaces patterned with a canonical geometry !!!!\n";
      return;
    }
    const bool draft = imageCanonicity == YaxTezGMGeoType_Draft;
    YaxVariationalBaseGeometry* member = nullptr;
    // For a deviated instance the solver pattern runs through a copy, not through the real face.
    // The copy joins the nominal group of the deviation pattern and the image its real group, so
    // the regular step and the deviation stay separate.
    if (!deviation.IsIdentity()) {
      YaxVariationalInternalGeometry* copy = nullptr;
      VarTezConstraint* tie = nullptr;
      _manager.AddInstanceDeviation(image, deviation, instance.deviationAxis, instance.deviationVariable,
                                    copy, tie);
      // The tie, the copy and the image are recorded together or not at all. Without a copy the
      // member stays null and so does its place, which later stops the pattern constraint for this
      // reference.
      if (copy) {
        instance.deviationConstraints.emplace_back(tie);
        instance.deviationCopies.Append(copy);
        instance.deviatedImages.Append(_model.LocateGeometry(image));
      }
      member = copy;
    } else {
      member = InstanceMember(image, draft);
    }
    if (!member) continue;
    TakeMember(instance, member);
    // The first image alone represents the instance in the solver pattern; the other pieces follow
    // it through coincidences.
    place = member->GetVarTezGeometryForConstraint();
    for (int k = 2; k <= images.Size(); ++k) TieSplitImage(instance, member, place, images[k], draft);
  }
  // A place without geometry (no associated geometry, or a deviation that no solver pattern states)
  // leaves the reference without a pattern constraint rather than with one over a hole.
  for (const VarTezGeometry* place : places)
    if (!place) return;
  // The codes can be computed only now, since a circular pattern needs the whole row of places in
  // order.
  const std::vector<int> codes = OrientationCodes(_circular, _angle, _axis->GetVarTezGeometry(), places);
  std::vector<VarTezVariable*> steps;
  for (const std::unique_ptr<VarTezVariable>& variable : _steps) steps.push_back(variable.get());
  // For _count places the constraint receives _count - 1 codes and as many step variables, in gap
  // order. The variables and the axis are still the builder's and pass to the pattern in
  // MakePattern.
  _solverConstraints.push_back(std::make_unique<VarTezConstraint>(
      _solverType, _axis->GetVarTezGeometry(), _count, places.data(), codes.data(), steps.data()));
}

YaxVariationalBaseGeometry* YaxVarPatternBuilder::InstanceMember(YaxCellManifold* iImage, bool iDraft) {
  YaxVariationalGeometry* member =
      _model.GetAssociatedVariationalGeometry(_factory, _body, iDraft ? DraftGeometryOf(iImage) : iImage, 0);
  // The replacement is made before the callers ask for the shadow, so the constraints on a draft
  // are built on what it leaves in place.
  if (member && iDraft) member->ReplaceTezGeometryByAxis();
  return member;
}

void YaxVarPatternBuilder::TakeMember(Position& ioInstance, YaxVariationalBaseGeometry* iMember) {
  // User geometries are activated and internal ones are not; the two kinds go to separate lists of
  // the pattern, but both become members of the instance and so enter its group.
  if (YaxVariationalGeometry* user = iMember->AsVariationalGeometry()) {
    user->SetActive(true);
    _geometries.Append(user);
  } else if (YaxVariationalInternalGeometry* internal = iMember->AsInternalGeometry()) {
    _internalGeometries.Append(internal);
  }
  ioInstance.members.Append(iMember);
}

// The further pieces of a split instance face coincide with the first.
void YaxVarPatternBuilder::TieSplitImage(Position& ioInstance, YaxVariationalBaseGeometry* iMember,
                                         VarTezGeometry* iPlace, YaxCellManifold* iImage, bool iDraft) {
  YaxVariationalBaseGeometry* found = iImage ? InstanceMember(iImage, iDraft) : nullptr;
  YaxVariationalGeometry* piece = found ? found->AsVariationalGeometry() : nullptr;
  if (!piece) return;
  piece->SetActive(true);
  // Without a shadow on either side no coincidence is stated, yet the piece still joins the
  // instance's members and is solved in its group.
  if (VarTezGeometry* shadow = piece->GetVarTezGeometryForConstraint(); shadow && iPlace)
    _model.AppendImplicitConstraint(new YaxVariationalInternalConstraint(
        &_model, std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, iPlace, shadow), iMember, piece,
        nullptr));
  ioInstance.members.Append(piece);
}

// A missing instance is stood in for by the reference carried to its nominal place.
VarTezGeometry* YaxVarPatternBuilder::AddMissingInstance(Position& ioInstance, YaxCellManifold* iReference,
                                                         short iPosition) {
  if (!iReference) return nullptr;
  YaxMathTransformation nominal;
  // The nominal transformation is used, not the deviation: with no face present there is nothing
  // to deviate from the regular place.
  InNormalMode(_navigator, [&] { return _navigator.GetInstanceTransformation(iPosition, nominal); });
  auto* copy = new YaxVariationalInternalGeometry(&_model, _body, _model.FindNavigatorFromBody(_body),
                                                  iReference, &nominal);
  // The copy is made known to the model as construction geometry and also listed for the pattern
  // and the instance, which TakeMember does for ordinary members.
  _model.InsertConstructionGeometry(copy);
  ioInstance.members.Append(copy);
  _internalGeometries.Append(copy);
  return copy->GetVarTezGeometryForConstraint();
}

void YaxVarPatternBuilder::AddDeviationPatterns() {
  for (Position& instance : _instances) {
    // An instance without deviation has neither an axis nor a variable and needs no pattern of its
    // own.
    if (!instance.deviationAxis || !instance.deviationVariable) continue;
    YaxVariationalInternalGeometry* axis = instance.deviationAxis;
    YaxVariationalPattern::Parts parts;
    parts.solverConstraints = std::move(instance.deviationConstraints);
    // The axis and the variable pass to the new pattern here, and the instance's pointers are
    // cleared below so that they are not taken a second time.
    parts.spacing.reset(instance.deviationVariable);
    parts.reference.reset(axis);
    parts.internalGeometries = instance.deviationCopies;
    parts.geometries = instance.deviatedImages;
    instance.deviationAxis = nullptr;
    instance.deviationVariable = nullptr;
    // A deviation is itself a pattern of two instances: group 0 holds the nominal copies with the
    // axis, group 1 the real images.
    auto* deviation = new YaxVariationalPattern(2, std::move(parts));
    if (YaxVariationalGroup* nominal = deviation->GetInstanceGroup(0)) {
      for (YaxVariationalInternalGeometry* copy : instance.deviationCopies) nominal->AddGeometry(copy);
      nominal->AddGeometry(axis);
    }
    if (YaxVariationalGroup* real = deviation->GetInstanceGroup(1))
      for (YaxVariationalGeometry* image : instance.deviatedImages) real->AddGeometry(image);
    _model.AddPattern(deviation);
  }
}

std::unique_ptr<YaxVariationalPattern> YaxVarPatternBuilder::MakePattern(const YaxMathTransformation& iStep) {
  YaxVariationalPattern::Parts parts;
  // Constraints, variables, equations and axis move together because they point to one another;
  // keeping one of them in the builder would leave the pattern with dangling pointers once the
  // builder is gone.
  parts.solverConstraints = std::move(_solverConstraints);
  parts.spacing = std::move(_spacing);
  parts.steps = std::move(_steps);
  parts.equations = std::move(_equations);
  parts.reference = std::move(_axis);
  parts.internalGeometries = _internalGeometries;
  parts.geometries = _geometries;
  auto pattern = std::make_unique<YaxVariationalPattern>(_count, std::move(parts));
  pattern->SetUnitaryTransformation(iStep);
  // Every instance group depends on all of them, through one shared list, so that they are solved
  // at one index.
  YaxListPtrYaxVariationalGroup groups;
  for (int j = 0; j < pattern->GetNumberOfInstances(); ++j)
    if (YaxVariationalGroup* instance = pattern->GetInstanceGroup(j)) {
      for (YaxVariationalBaseGeometry* member : MembersOf(j)) instance->AddGeometry(member);
      groups.Append(instance);
    }
  // The list is shared only after the loop has filled it; sharing it earlier would give the groups
  // an incomplete set of dependencies.
  const auto shared = std::make_shared<const YaxListPtrYaxVariationalGroup>(groups);
  for (YaxVariationalGroup* instance : groups) instance->ShareDependencyGroups(shared);
  return pattern;
}
