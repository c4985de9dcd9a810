// The automatic-constraining engine: collecting the level's solver geometries, registering patterns,
// weighing candidates and keeping the accepted ones.
#include "autoconstrain/YaxVarAutoConstrainingEngine.h"

#include <algorithm>
#include <unordered_map>

#include "YaxBody.h"
#include "YaxCSConstraintDescr.h"
#include "YaxCSEntity.h"
#include "YaxConstraintSolver.h"
#include "YaxRuxAutoConstrDescriptor.h"
#include "YaxRuxRelationEnum.h"
#include "YaxVariationalTypes.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

using Rux = YaxRuxRelationEnum;

// The solver's family code of a geometry leaf.
constexpr int kGeometryLeaf = 3;
// Patterns that the weight factory's walk registers: any constraint (1) or types 33 to 45.
constexpr int kAnyConstraintPattern = 1;
constexpr int kFirstPatternType = 33;
constexpr int kLastPatternType = 45;
// Parameter types 1 to 13 stand for solver types 33 to 45; 14 and 15 give no pattern.
constexpr int kParameterTypeOffset = 32;
constexpr int kLastParameterPattern = 13;
constexpr int kFirstWeighedType = 33;
constexpr int kLastWeighedType = 47;
constexpr int kCallersWeights = 1;

bool IsAxial(const YaxCSEntity* iEntity) {
  return iEntity && (iEntity->IsMatched(YaxTezType::Circle) || iEntity->IsMatched(YaxTezType::Cylinder) ||
                     iEntity->IsMatched(YaxTezType::Cone) || iEntity->IsMatched(YaxTezType::Torus));
}

void KeepAxial(std::vector<YaxCSEntity*>& ioEntities) {
  std::erase_if(ioEntities, [](YaxCSEntity* iEntity) { return !IsAxial(iEntity); });
}

// The relation type of a candidate's solver type: concentricity and coaxiality are coincidences.
int RelationTypeOf(int iSolverType) {
  switch (static_cast<YaxTezType>(iSolverType)) {
    case YaxTezType::Distance: return Rux::DistanceConstraint;
    case YaxTezType::Angle: return Rux::AngularConstraint;
    case YaxTezType::Parallelism: return Rux::ParallelismConstraint;
    case YaxTezType::Perpendicularity: return Rux::PerpendicularityConstraint;
    case YaxTezType::Coincidence:
    case YaxTezType::Concentricity:
    case YaxTezType::Coaxiality: return Rux::CoincidenceConstraint;
    case YaxTezType::Tangency: return Rux::TangencyConstraint;
    case YaxTezType::Radius: return Rux::RadiusConstraint;
    case YaxTezType::MajorRadius: return Rux::MajorRadiusConstraint;
    case YaxTezType::MinorRadius: return Rux::MinorRadiusConstraint;
    case YaxTezType::ApexAngle: return Rux::ApexAngleConstraint;
    case YaxTezType::Symmetry: return Rux::SymmetryConstraint;
    default: return iSolverType == kTezMiddleCode ? Rux::MiddleConstraint : Rux::UndefRelation;
  }
}

// The variational geometry that a candidate's solver entity stands for, or null.
YaxVariationalBaseGeometry* BaseGeometryOf(const YaxCSEntity* iEntity) {
  auto* shadow = iEntity ? static_cast<VarTezGeometry*>(iEntity->GetUserObj()) : nullptr;
  YaxVarEntity* entity = shadow ? shadow->GetRefEntity() : nullptr;
  return entity ? entity->AsBaseGeometry() : nullptr;
}

void FreeCandidates(int iCount, YaxCSConstraintDescr** iCandidates) {
  if (!iCandidates) return;
  for (int i = 0; i < iCount; ++i) delete iCandidates[i];
  delete[] iCandidates;
}

}  // namespace

YaxVarAutoConstrainingEngine::YaxVarAutoConstrainingEngine(YaxVariationalModel* iModel,
                                                           VarTezSolverContext* iContext)
    : _model(iModel), _context(iContext), _solver(iContext ? iContext->GetSolver() : nullptr) {}

YaxVarAutoConstrainingEngine::~YaxVarAutoConstrainingEngine() { DeleteResults(); }

void YaxVarAutoConstrainingEngine::DeleteResults() {
  if (_handedOver || !_results) return;
  for (int i = 0; i < _nbResults; ++i) delete _results[i];
  delete[] _results;
  _results = nullptr;
  _nbResults = 0;
}

void YaxVarAutoConstrainingEngine::GetResults(YaxRuxAutoConstrDescriptor**& oResults, int& oCount) {
  oResults = _results;
  oCount = _nbResults;
  _handedOver = true;
}

namespace {

void StoreSelection(YaxGeometry* const* iGeometries, YaxBody* const* iBodies, int iCount,
                    std::vector<YaxGeometry*>& oGeometries, std::vector<YaxBody*>& oBodies, bool& oGiven) {
  oGeometries.clear();
  oBodies.clear();
  oGiven = iCount > 0 && iGeometries && iBodies;
  if (!oGiven) return;
  oGeometries.assign(iGeometries, iGeometries + iCount);
  oBodies.assign(iBodies, iBodies + iCount);
}

}  // namespace

void YaxVarAutoConstrainingEngine::SetGeometriesToConstrain(YaxGeometry* const* iGeometries,
                                                            YaxBody* const* iBodies, int iCount) {
  StoreSelection(iGeometries, iBodies, iCount, _first.geometries, _first.bodies, _first.given);
}

void YaxVarAutoConstrainingEngine::SetSecondGeometries(YaxGeometry* const* iGeometries,
                                                       YaxBody* const* iBodies, int iCount) {
  StoreSelection(iGeometries, iBodies, iCount, _second.geometries, _second.bodies, _second.given);
}

YaxCSEntity* YaxVarAutoConstrainingEngine::Load(VarTezGeometry* iShadow) {
  if (!iShadow) return nullptr;
  iShadow->AddToSolver(_solver);
  // The context's release clears only the shadows it lists.
  if (!_context->ContainsGeometry(iShadow)) _context->AddGeometry(iShadow);
  YaxCSEntity* entity = iShadow->GetTezGeometry();
  return entity && entity->IsMatched(kGeometryLeaf) && entity->GetNode() ? entity : nullptr;
}

int YaxVarAutoConstrainingEngine::CollectSolverGeometries(std::vector<YaxCSEntity*>& oAll) {
  const int nU = _model->NumberOfGeometries();
  const int nI = _model->NumberOfInternalGeometries();
  const int nK = _model->NumberOfConstructionGeometry();
  if (nU + nI + nK == 0) return 1;
  oAll.assign(nU + nI + nK, nullptr);
  std::unordered_map<const YaxBody*, int> bodyIndex;
  if (_interBodyOnly) {
    _bodyPlanes.assign(_model->NumberOfBodies(), {});
    // The first equal body of the model's list gives the index.
    for (int b = _model->NumberOfBodies() - 1; b >= 0; --b) bodyIndex[_model->GetBody(b)] = b;
  }
  for (int k = 0; k < nU; ++k) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(k);
    if (!geometry) continue;
    oAll[k] = Load(geometry->GetVarTezGeometry());
    if (!_interBodyOnly || !oAll[k] || !oAll[k]->IsMatched(YaxTezType::Plane)) continue;
    if (const auto found = bodyIndex.find(geometry->GetBody()); found != bodyIndex.end())
      _bodyPlanes[found->second].push_back(oAll[k]);
  }
  if (_interBodyOnly) return 0;
  for (int j = 0; j < nI; ++j)
    if (YaxVariationalInternalGeometry* internal = _model->GetInternalGeometry(j))
      oAll[nU + j] = Load(internal->GetVarTezGeometry());
  for (int j = 0; j < nK; ++j)
    if (YaxVariationalInternalGeometry* construction = _model->GetConstructionGeometry(j))
      oAll[nU + nI + j] = Load(construction->GetVarTezGeometry());
  return 0;
}

std::vector<YaxCSEntity*> YaxVarAutoConstrainingEngine::SelectionEntities(const Selection& iSelection,
                                                                          bool iAddToSolver) {
  std::vector<YaxCSEntity*> entities(iSelection.geometries.size(), nullptr);
  for (std::size_t i = 0; i < entities.size(); ++i) {
    YaxBody* body = iSelection.bodies[i];
    YaxVariationalGeometry* geometry = _model->GetAssociatedVariationalGeometry(
        body ? body->GetContainer() : nullptr, body, iSelection.geometries[i], 0);
    VarTezGeometry* shadow = geometry ? geometry->GetVarTezGeometry() : nullptr;
    if (!shadow) continue;
    if (iAddToSolver) {
      entities[i] = Load(shadow);
      continue;
    }
    YaxCSEntity* entity = shadow->GetTezGeometry();
    entities[i] = entity && entity->IsMatched(kGeometryLeaf) && entity->GetNode() ? entity : nullptr;
  }
  return entities;
}

int YaxVarAutoConstrainingEngine::Run(bool iCreateImplicitConstraints) {
  if (!_model || !_solver) return 1;
  std::vector<YaxCSEntity*> all;
  if (CollectSolverGeometries(all) != 0) return 2;
  std::vector<YaxCSEntity*> first = SelectionEntities(_first, false);
  std::vector<YaxCSEntity*> second = SelectionEntities(_second, true);
  if (_axialOnly) {
    KeepAxial(all);
    KeepAxial(first);
    KeepAxial(second);
  }
  if (_mode == kParametersMode) SetPatternsFromParameters(all);
  if (_mode == kWeightFactoryMode && _weightFactory) SetPatternsFromWeightFactory(all, first, second);

  int count = 0;
  YaxCSConstraintDescr** candidates = nullptr;
  _solver->CreateListFoAutoConstraining(count, candidates, 0, 1);
  _solver->SetACWeightType(kCallersWeights);
  WeighCandidates(count, candidates);
  _solver->DoACAddConstraint(count, candidates, 0, nullptr);
  if (iCreateImplicitConstraints)
    CreateImplicitConstraints(count, candidates);
  else
    MakeResults(count, candidates);
  FreeCandidates(count, candidates);
  return 0;
}

void YaxVarAutoConstrainingEngine::SetPatternsFromParameters(const std::vector<YaxCSEntity*>& iAll) {
  const YaxCSAutoConstrainingParameters& parameters = GetAutoConstrainingParameters();
  for (int t = 1; t <= kLastParameterPattern; ++t)
    if (parameters.GetConstraint(t))
      _solver->SetAutoConstrainingPattern(kParameterTypeOffset + t, 0, 1, 1, static_cast<int>(iAll.size()),
                                          iAll.data());
}

void YaxVarAutoConstrainingEngine::SetPatternsFromWeightFactory(const std::vector<YaxCSEntity*>& iAll,
                                                                const std::vector<YaxCSEntity*>& iFirst,
                                                                const std::vector<YaxCSEntity*>& iSecond) {
  const bool couplesOnly = _first.given || _interBodyOnly;
  const Couples couples = _interBodyOnly ? BuildInterBodyCouples() : BuildCouples(iAll, iFirst, iSecond);
  int iterator = 0;
  YaxTezType type, g1, g2, g3;
  while (_weightFactory->GetNextACPattern(iterator, type, g1, g2, g3) != 0) {
    const int t = YaxTezCode(type);
    if (t != kAnyConstraintPattern && (t < kFirstPatternType || t > kLastPatternType)) continue;
    if (couplesOnly)
      _solver->SetAutoConstrainingCouplePattern(t, 0, YaxTezCode(g1), YaxTezCode(g2),
                                                static_cast<int>(couples.first.size()), couples.first.data(),
                                                couples.second.data());
    else
      _solver->SetAutoConstrainingPattern(t, 0, YaxTezCode(g1), YaxTezCode(g2), static_cast<int>(iAll.size()),
                                          iAll.data());
  }
}

YaxVarAutoConstrainingEngine::Couples YaxVarAutoConstrainingEngine::BuildCouples(
    const std::vector<YaxCSEntity*>& iAll, const std::vector<YaxCSEntity*>& iFirst,
    const std::vector<YaxCSEntity*>& iSecond) const {
  Couples couples;
  if (!_first.given) return couples;
  // Without a second selection a selected geometry meets every collected one, itself too.
  const std::vector<YaxCSEntity*>& partners = _second.given ? iSecond : iAll;
  couples.first.reserve(iFirst.size() * partners.size());
  couples.second.reserve(iFirst.size() * partners.size());
  for (YaxCSEntity* selected : iFirst)
    for (YaxCSEntity* partner : partners) {
      couples.first.push_back(selected);
      couples.second.push_back(partner);
    }
  return couples;
}

YaxVarAutoConstrainingEngine::Couples YaxVarAutoConstrainingEngine::BuildInterBodyCouples() const {
  // Exactly the couples that are made: the sum over body pairs of the products of their planes.
  std::size_t total = 0, planes = 0;
  for (const auto& bucket : _bodyPlanes) {
    total += planes * bucket.size();
    planes += bucket.size();
  }
  Couples couples;
  couples.first.reserve(total);
  couples.second.reserve(total);
  for (std::size_t b1 = 0; b1 < _bodyPlanes.size(); ++b1)
    for (YaxCSEntity* own : _bodyPlanes[b1])
      for (std::size_t b2 = b1 + 1; b2 < _bodyPlanes.size(); ++b2)
        for (YaxCSEntity* other : _bodyPlanes[b2]) {
          couples.first.push_back(own);
          couples.second.push_back(other);
        }
  return couples;
}

void YaxVarAutoConstrainingEngine::WeighCandidates(int iCount, YaxCSConstraintDescr** iCandidates) {
  if (!iCandidates) return;
  if (_mode == kParametersMode) {
    const YaxCSAutoConstrainingParameters& parameters = GetAutoConstrainingParameters();
    for (int i = 0; i < iCount; ++i)
      if (YaxCSConstraintDescr* candidate = iCandidates[i];
          candidate && candidate->type >= kFirstWeighedType && candidate->type <= kLastWeighedType)
        candidate->SetWeight(parameters.GetWeight(candidate->type - kParameterTypeOffset));
    return;
  }
  if (_mode != kWeightFactoryMode || !_weightFactory) return;
  for (int i = 0; i < iCount; ++i) {
    YaxCSConstraintDescr* candidate = iCandidates[i];
    if (!candidate) continue;
    _weightFactory->SetConstraintDescriptorToAnalyse(*candidate, _model);
    if (_weightFactory->GetWeightFunction()) candidate->SetWeight(_weightFactory->EvalWeight());
  }
}

void YaxVarAutoConstrainingEngine::CreateImplicitConstraints(int iCount, YaxCSConstraintDescr** iCandidates) {
  if (!iCandidates) return;
  for (int i = 0; i < iCount; ++i) {
    const YaxCSConstraintDescr* candidate = iCandidates[i];
    if (!candidate) continue;
    YaxCSConstraint* added = _solver->CreateAndAddConstraint(*candidate);
    YaxVariationalBaseGeometry* supports[3] = {};
    VarTezGeometry* shadows[3] = {};
    for (int k = 0; k < 3; ++k) {
      supports[k] = BaseGeometryOf(candidate->entities[k]);
      shadows[k] = supports[k] ? supports[k]->GetVarTezGeometry() : nullptr;
    }
    const YaxTezType type = added ? added->GetType() : YaxTezType::Nothing;
    auto constraint = std::make_unique<VarTezConstraint>(type, shadows[0], shadows[1], shadows[2]);
    // A guessed dimension keeps the value the candidate measured, else it is solved towards 0.
    if (constraint->IsDimensional()) constraint->SetValue(candidate->value);
    constraint->SetStiffness(_model->GetStiffnessForP2Constraint());
    _model->AppendImplicitConstraint(new YaxVariationalInternalConstraint(
        _model, std::move(constraint), supports[0], supports[1], supports[2]));
  }
}

void YaxVarAutoConstrainingEngine::MakeResults(int iCount, YaxCSConstraintDescr** iCandidates) {
  DeleteResults();
  _handedOver = false;
  _nbResults = iCandidates ? iCount : 0;
  _results = _nbResults > 0 ? new YaxRuxAutoConstrDescriptor*[_nbResults] : nullptr;
  for (int i = 0; i < _nbResults; ++i) {
    const YaxCSConstraintDescr* candidate = iCandidates[i];
    _results[i] = nullptr;
    if (!candidate) continue;
    auto* result = new YaxRuxAutoConstrDescriptor;
    result->_type = RelationTypeOf(candidate->type);
    for (int k = 0; k < YaxRuxAutoConstrDescriptor::kNbSupports; ++k) {
      YaxVariationalBaseGeometry* base = BaseGeometryOf(candidate->entities[k]);
      YaxVariationalGeometry* user = base ? base->AsVariationalGeometry() : nullptr;
      if (!user) continue;
      result->_geometries[k] = user->GetGeometry();
      result->_bodies[k] = user->GetBody();
    }
    if (candidate->type == YaxTezCode(YaxTezType::Coaxiality))
      for (int k = 0; k < 2; ++k)
        if (IsAxial(candidate->entities[k]))
          result->_contracts[k] = static_cast<int>(YaxVarSupportType::Axis);
    result->_value = candidate->value;
    _results[i] = result;
  }
}
