// The manager's results: the walk over groups, geometries and bodies, the getters, and the degrees
// of freedom of one geometry.
#include <algorithm>
#include <cmath>

#include "YaxBody.h"
#include "YaxError.h"
#include "YaxGlobalDRepModification.h"
#include "YaxManifold.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalTransformation.h"
#include "YaxVariationalUtilities.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "design/YaxVariationalPattern.h"
#include "entities/YaxVariationalBody.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"
#include "manager/ManagerTrace.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

// Statuses of one degree of freedom in the solver's answer.
constexpr int kFreeTranslation = 1;
constexpr int kFreeRotation = 2;
constexpr int kFreeScrew = 3;
constexpr int kDegrees = 6;

// A null group answers false, so callers can pass a geometry's group or moving set without testing
// it first. A group lying inside a moving set counts the same as the set itself.
bool InMovingSet(const YaxVariationalGroup* iGroup) {
  return iGroup && (iGroup->GetKind() == static_cast<int>(YaxVariationalGroupType::MovingSet) ||
                    iGroup->IsInMovingSet());
}

}  // namespace

// Zero means before the first position, since positions count from 1. A walk is this reset
// followed by NextResultStep until it answers false, with a getter called after each successful
// step.
void YaxVariationalManagerImpl::ResetResultCursor() { _resultCursor = 0; }

// Positions run through groups, then geometries, then variational bodies. With 2 groups, 5
// geometries and 1 body the total is 8: groups hold 1 to 2, geometries 3 to 7, the body 8. The
// model must exist, because it is not tested here.
int YaxVariationalManagerImpl::NumberOfResultPositions() const {
  return _model->NumberOfAllGroups() + _model->NumberOfGeometries() + _model->NumberOfVariationalBodies();
}

bool YaxVariationalManagerImpl::NextResultStep() {
  // In an automatic-constraining mode there is no walk at all, and the cursor stays where it was.
  if (!_model || _autoConstrainingMode != YaxVariationalAutoConstraining_None) return false;
  // The cursor moves before the tests, so it advances even when the answer is false because
  // results are not allowed or the end was passed.
  ++_resultCursor;
  return _resultsAllowed && _resultCursor <= NumberOfResultPositions();
}

// Tells a caller which getter fits the current position: GetNextUpdatedBody when true,
// GetGeometriesToMove otherwise. It stays true past the last body, so the end of the walk is told
// by NextResultStep.
bool YaxVariationalManagerImpl::IsAtBodyStep() {
  return _model && _resultCursor > _model->NumberOfAllGroups() + _model->NumberOfGeometries();
}

// Answers whether the group is something to report. A moving set is reported even if it gathers no
// cell, while another group counts only if it has a global move and brings at least one other
// geometry. Positions start at 1 and model indexes at 0, hence the subtraction.
bool YaxVariationalManagerImpl::ReportGroupPosition(int iPosition, YaxVariationalTransformation& oMove,
                                                    YaxListPtrYaxGeometry& oGeometries,
                                                    YaxListPtrYaxBody& oBodies, YaxRawCollint& oFlags) {
  YaxVariationalGroup* group = _model->GetAllGroup(iPosition - 1);
  if (!group) return false;
  YaxVariationalTransformation groupMove;
  const bool hasMove = group->GetGlobalTransformation(groupMove);
  if (InMovingSet(group)) {
    oMove = groupMove;
    YaxListPtrYaxVariationalGeometry members;
    group->GetGeometries(members);
    // The caller's list may already hold entries, so the size is kept to flag only what this call
    // appends.
    const int before = oGeometries.Size();
    for (YaxVariationalGeometry* member : members)
      if (member) member->GetEquivalentGeometries(oGeometries, oBodies);
    // A rigid group carried by the set brings the cells that have no variational geometry along.
    group->GetOtherGeometriesToMove(oGeometries, oBodies);
    // One flag per geometry added, so that oFlags keeps step with oGeometries. If the list grew
    // from 3 to 5, two flags are appended. Group results carry 1 without a validity test, unlike
    // single geometries.
    for (int k = before; k < oGeometries.Size(); ++k) oFlags.Append(1);
    return true;
  }
  if (!hasMove) return false;
  oMove = groupMove;
  const int before = oGeometries.Size();
  // The members of an ordinary group are not listed here, since they are reported at their own
  // geometry positions. What is added is just the other geometries that the group carries.
  group->GetOtherGeometriesToMove(oGeometries, oBodies);
  for (int k = before; k < oGeometries.Size(); ++k) oFlags.Append(1);
  return oGeometries.Size() > before;
}

// Finds the move to report for one geometry, shared by the result walk and GetTransformation.
// False means nothing to report, and oSkip is set when the reason is a sheet metal geometry that
// its move leaves in place.
bool YaxVariationalManagerImpl::GeometryResultMove(YaxVariationalGeometry& iGeometry,
                                                   YaxVariationalTransformation& oMove, bool iReportInPlace,
                                                   bool& oSkip) {
  oSkip = false;
  YaxVariationalTransformation* own = nullptr;
  const bool hasOwn = iGeometry.GetTransformation(own);
  // The transformation handed out by GetTransformation belongs to this method from here on, and
  // the unique_ptr frees it on each return path.
  std::unique_ptr<YaxVariationalTransformation> computed(own);
  if (!hasOwn || !computed) {
    // A geometry without a transformation of its own is still reported if it takes part in the
    // move, with a default-constructed transformation. Otherwise it is left out.
    if (!iGeometry.IsInvolvedInMove()) return false;
    computed = std::make_unique<YaxVariationalTransformation>();
  }
  YaxGeometry* geometry = iGeometry.GetGeometry();
  if (_model->IsSHMBody(iGeometry.GetBody())) {
    YaxMathTransformation rigid;
    computed->GetMathTransformation(rigid);
    YaxRawColldouble deltas;
    computed->GetParametersTransformation(deltas);
    // All the conditions must hold before the geometry is skipped: the rigid part passes the check
    // against the geometry, no parameter changes, it was not moved by the user, it has no
    // post-solving, and the caller did not ask for geometries that stay in place.
    if (YaxVariationalUtilities::IsTranformationInDOS(rigid, geometry) && deltas.IsEmpty() &&
        !iGeometry.IsMoved() && !iGeometry.HasPostSolving() && !iReportInPlace) {
      oSkip = true;
      return false;
    }
    YaxVariationalTransformation user;
    // The user's move is compared only with a transformation that the geometry really has, not
    // with the default one made above.
    if (hasOwn && _model->IsGeometryMovedByUser(geometry, user)) {
      // The difference is what remains of the computed move once the user's move is taken off. Its
      // rigid part and its parameter deltas are then judged separately.
      const YaxVariationalTransformation difference = computed->LeftMultByInverseOf(user);
      YaxMathTransformation differenceRigid;
      difference.GetMathTransformation(differenceRigid);
      YaxRawColldouble differenceDeltas;
      difference.GetParametersTransformation(differenceDeltas);
      double tolerance = 0.0, second = 0.0;
      _model->GetTezTolerances(tolerance, second);
      bool withinTolerance = YaxVariationalUtilities::IsTranformationInDOS(differenceRigid, geometry);
      // The last delta is left out of the comparison.
      for (int k = 1; k < differenceDeltas.Size() && withinTolerance; ++k)
        if (std::fabs(differenceDeltas[k]) > tolerance) withinTolerance = false;
      // Within tolerance the user's own transformation replaces the computed one, so the caller
      // gets back exactly the move that was asked for, without solver noise.
      if (withinTolerance) *computed = user;
    }
  }
  oMove = *computed;
  return true;
}

// Handles the positions after the groups. With 2 groups, position 3 gives index 3 - 2 - 1 = 0, the
// first geometry. False makes the walk go on to the next position, unless oStop is set.
bool YaxVariationalManagerImpl::ReportGeometryPosition(int iPosition, YaxVariationalTransformation& oMove,
                                                       YaxListPtrYaxGeometry& oGeometries,
                                                       YaxListPtrYaxBody& oBodies, YaxRawCollint& oFlags,
                                                       bool iReportInPlace, bool& oStop) {
  oStop = false;
  const int first = _model->NumberOfAllGroups();
  YaxVariationalGeometry* geometry = _model->GetGeometry(iPosition - first - 1);
  if (!geometry) return false;
  // Both links are tested, because a geometry may hang on a moving set directly or through its
  // group. Reporting it here too would apply the same move to it twice.
  if (InMovingSet(geometry->GetMovingSet()) || InMovingSet(geometry->GetGroup())) {
    // Reported at its group's position.
    oStop = iPosition == first + _model->NumberOfGeometries();
    return false;
  }
  bool skip = false;
  YaxVariationalTransformation move;
  if (!GeometryResultMove(*geometry, move, iReportInPlace, skip)) return false;
  oMove = move;
  // A geometry whose result is not valid is still listed, but with flag 0, and each of its
  // equivalent geometries gets the same flag.
  const int flag = geometry->IsResultValid() ? 1 : 0;
  const int before = oGeometries.Size();
  geometry->GetEquivalentGeometries(oGeometries, oBodies);
  for (int k = before; k < oGeometries.Size(); ++k) oFlags.Append(flag);
  return true;
}

// Reports from the cursor's position onwards, passing over positions that have nothing to give,
// and stops at the first one that reports. The cursor stays on that position, so the caller must
// call NextResultStep before asking again. With the cursor at 0 nothing is read.
void YaxVariationalManagerImpl::GetGeometriesToMove(YaxVariationalTransformation& oMove,
                                                    YaxListPtrYaxGeometry& oGeometries,
                                                    YaxListPtrYaxBody& oBodies, YaxRawCollint& oFlags,
                                                    bool iReportInPlace) {
  if (!_model) return;
  const int nbGroups = _model->NumberOfAllGroups();
  const int nbGeometries = _model->NumberOfGeometries();
  const int before = oGeometries.Size();
  while (_resultCursor > 0 && _resultCursor <= NumberOfResultPositions()) {
    const int position = _resultCursor;
    // Body positions belong to GetNextUpdatedBody, so the loop leaves the cursor there untouched.
    if (position > nbGroups + nbGeometries) break;
    bool stop = false;
    const bool reported =
        position <= nbGroups
            ? ReportGroupPosition(position, oMove, oGeometries, oBodies, oFlags)
            : ReportGeometryPosition(position, oMove, oGeometries, oBodies, oFlags, iReportInPlace, stop);
    // A reported position ends the call because oMove can hold one transformation, which applies
    // to all the geometries gathered with it.
    if (reported || stop || !NextResultStep()) break;
  }
  if (!Tracing()) return;
  Trace() << " GetGeometriesToMove --> On applique la transfo : ";
  oMove.Dump(Trace());
  Trace() << " sur les geométries : ";
  // The lists are indexed from 1, so the first geometry added by this call is at before + 1.
  for (int k = before + 1; k <= oGeometries.Size(); ++k) {
    if (oGeometries[k])
      Trace() << "\t " << YaxVarGeoTools::GetGeometryName(oGeometries[k]).ConvertToUTF8();
    else
      Trace() << " pas de geom, bizarre, non ?";
  }
  if (oGeometries.Size() == before) Trace() << " {} \n Fini, plus rien à bouger  !!! ";
}

// Runs the whole walk and flattens it into three parallel lists. It resets the cursor and leaves
// it past the last position, so it cannot be called inside another walk without losing that walk's
// place.
void YaxVariationalManagerImpl::GetAllGeometriesToMove(YaxListPtrYaxGeometry& oGeometries,
                                                       YaxListPtrYaxBody& oBodies,
                                                       YaxListPtrYaxVariationalTransformation& oMoves) {
  ResetResultCursor();
  while (NextResultStep()) {
    YaxVariationalTransformation move;
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    YaxRawCollint flags;
    GetGeometriesToMove(move, geometries, bodies, flags, false);
    for (int k = 1; k <= geometries.Size(); ++k) {
      oGeometries.Append(geometries[k]);
      // Fewer bodies than geometries may come back, so the gap is filled with null to keep index k
      // the same in the three lists.
      oBodies.Append(k <= bodies.Size() ? bodies[k] : nullptr);
      // Each geometry gets its own copy of the move, even when a group shares one. The caller owns
      // these copies and can delete them one by one, as RunMoveOrUpdate does.
      oMoves.Append(new YaxVariationalTransformation(move));
    }
  }
  if (!Tracing() || _settings.diagnosticsOnly) return;
  Trace() << "Transfo sur les géométries : ";
  for (int k = 1; k <= oGeometries.Size(); ++k) {
    Trace() << "\t geom " << YaxVarGeoTools::GetGeometryName(oGeometries[k]).ConvertToUTF8()
            << " a une transfo de  : ";
    oMoves[k]->Dump(Trace());
  }
}

// The body half of the walk. It passes over bodies without a result body and stops on the first
// that has one, leaving the cursor there for the caller to advance. When none is left the outputs
// are unchanged.
void YaxVariationalManagerImpl::GetNextUpdatedBody(YaxMathTransformation& oMove,
                                                   YaxListPtrYaxBody& oInputBodies,
                                                   YaxListPtrYaxBody& oNewBodies,
                                                   YaxNoxJournalList*& oJournal) {
  if (!_model) return;
  const int first = _model->NumberOfAllGroups() + _model->NumberOfGeometries();
  const int last = first + _model->NumberOfVariationalBodies();
  // Only positions after the groups and geometries are accepted. With 2 groups and 5 geometries,
  // cursor 8 gives body index 8 - 7 - 1 = 0.
  while (_resultCursor > first && _resultCursor <= last) {
    YaxVariationalBody* body = _model->GetVariationalBody(_resultCursor - first - 1);
    if (body && body->HasResultBody()) {
      // The change is carried by the new body itself, so the transformation returned with it is a
      // default-constructed one.
      oMove = YaxMathTransformation();
      oInputBodies.Append(body->GetInputBody());
      oNewBodies.Append(body->GetCurrentBody());
      // The caller receives a new journal filled from the body's, so the model's own journal stays
      // in place. It is created even if the body has none, and is then left unfilled.
      oJournal = new YaxNoxJournalList(body->GetSoftwareConfiguration());
      if (const YaxNoxJournalList* journal = body->GetJournal()) oJournal->Fill(*journal);
      if (Tracing())
        Trace() << " Body " << body->GetInputBody()->GetPersistentTag() << " updated, new body = "
                << (body->GetCurrentBody() ? body->GetCurrentBody()->GetPersistentTag() : 0u);
      return;
    }
    if (!NextResultStep()) return;
  }
}

int YaxVariationalManagerImpl::GetUserMovedGeometries(YaxListPtrYaxGeometry& oGeometries,
                                                      YaxListPtrYaxBody& oBodies) {
  if (!_model) return 0;
  for (int i = 0; i < _model->NumberOfGeometries(); ++i) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    if (!geometry || !geometry->IsMovedOrSymmetricMoved()) continue;
    oGeometries.Append(geometry->GetGeometry());
    oBodies.Append(geometry->GetBody());
  }
  return _model->NumberOfGeometries();
}

// Ownership passes to the caller. A second call gives null until RunOperator creates the next
// modification.
void YaxVariationalManagerImpl::GetGlobalModification(YaxGlobalDRepModification*& oModification) {
  oModification = _globalModification.release();
}

void YaxVariationalManagerImpl::CreateTransformedGeometry(YaxGeometry* iGeometry, YaxGeometry*& oImage,
                                                          bool& oMoved, YaxMathTransformation& oMove) {
  // The outputs are set first, so each early return means no image and no move.
  oImage = nullptr;
  oMoved = false;
  if (!iGeometry || !_model) return;
  YaxGeometry* key = iGeometry;
  // The model is searched by the edge that represents this one, since the given edge may not be
  // registered itself. The image is still built in the container of the edge that was passed in.
  if (iGeometry->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::Edge)))
    key = _model->GetRepresentativeEdge(static_cast<YaxEdge*>(iGeometry), nullptr);
  YaxVariationalGeometry* geometry = _model->LocateGeometry(key);
  if (!geometry || !geometry->HasTransformation()) return;
  if (VarTezGeometry* shadow = geometry->GetVarTezGeometry())
    oImage = shadow->CreateTransformedGeometry(iGeometry->GetContainer(), oMoved, oMove, 1);
}

// The variant for manifolds of dimension 2, which can yield two lists of geometries. True means
// that the bridge geometry was asked, not that the lists received anything.
bool YaxVariationalManagerImpl::CreateTransformedGeometries(YaxGeometry* iManifold,
                                                            YaxListPtrYaxGeometry& oFirst,
                                                            YaxListPtrYaxGeometry& oSecond) {
  if (!iManifold || !_model ||
      !iManifold->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::CellManifold)) ||
      iManifold->GetDimension() != 2)
    return false;
  YaxVariationalGeometry* geometry = _model->LocateGeometry(iManifold);
  if (!geometry || !geometry->HasTransformation()) return false;
  VarTezGeometry* shadow = geometry->GetVarTezGeometry();
  if (!shadow) return false;
  shadow->CreateTransformedGeometry(iManifold->GetContainer(), oFirst, oSecond, 0);
  return true;
}

YaxGeometry* YaxVariationalManagerImpl::GetAssociatedGeometry(YaxGeometry* iGeometry, YaxBody* iBody) {
  if (!_model) return nullptr;
  YaxVariationalGeometry* geometry =
      _model->GetAssociatedVariationalGeometry(_factory, iBody, iGeometry, false);
  if (!geometry) return nullptr;
  YaxListPtrYaxVariationalBaseGeometry partners;
  geometry->GetPartners(partners);
  // An association is given only when it is unambiguous: with no partner, or with two or more, the
  // answer is null. The list is indexed from 1.
  if (partners.Size() != 1 || !partners[1]) return nullptr;
  return partners[1]->GetGeometry();
}

bool YaxVariationalManagerImpl::GetTransformation(YaxGeometry* iGeometry, YaxBody* iBody,
                                                  YaxVariationalTransformation& oMove) {
  if (!_model) return false;
  YaxVariationalGeometry* geometry =
      _model->GetAssociatedVariationalGeometry(_factory, iBody, iGeometry, false);
  if (!geometry) return false;
  // The moving set's move takes precedence over the geometry's own, matching the walk, where such
  // a geometry is reported at its group's position.
  if (YaxVariationalGroup* movingSet = geometry->GetMovingSet())
    return movingSet->GetGlobalTransformation(oMove);
  bool skip = false;
  // Passing true for the in-place argument makes a sheet metal geometry that its move leaves in
  // place answer with that move, where the walk may skip it.
  return GeometryResultMove(*geometry, oMove, true, skip);
}

int YaxVariationalManagerImpl::GetAutoConstrainingResults(YaxRuxAutoConstrDescriptor**& oResults,
                                                          int& oCount) {
  oResults = _autoConstrainingResults;
  oCount = _nbAutoConstrainingResults;
  // The caller owns them now: a second call must not hand them over again.
  _autoConstrainingResults = nullptr;
  _nbAutoConstrainingResults = 0;
  _autoConstrainingResultsGiven = true;
  return oCount;
}

// Sorts the geometries by the solver status that UpdateGeometryStatuses stored. A geometry has one
// status, so it enters at most one of the four pairs, and each pair stays parallel. Nothing is
// cleared first, and S_OK is returned even if no geometry was diagnosed.
HRESULT YaxVariationalManagerImpl::GetDiagnosedGeometries(
    YaxListPtrYaxGeometry& oOverDefined, YaxListPtrYaxBody& oOverDefinedBodies,
    YaxListPtrYaxGeometry& oNotConsistent, YaxListPtrYaxBody& oNotConsistentBodies,
    YaxListPtrYaxGeometry& oOverDefinedToo, YaxListPtrYaxBody& oOverDefinedTooBodies,
    YaxListPtrYaxGeometry& oFixed, YaxListPtrYaxBody& oFixedBodies) {
  if (!_model) return E_FAIL;
  for (int i = 0; i < _model->NumberOfGeometries(); ++i) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    if (!geometry) continue;
    const auto add = [&](YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies) {
      oGeometries.Append(geometry->GetGeometry());
      oBodies.Append(geometry->GetBody());
    };
    switch (geometry->GetSolverStatus()) {
      case YaxVariationalGeometry::kSolverOverDefined: add(oOverDefined, oOverDefinedBodies); break;
      case YaxVariationalGeometry::kSolverInConflict: add(oNotConsistent, oNotConsistentBodies); break;
      case YaxVariationalGeometry::kSolverOverDefinedInSet:
        add(oOverDefinedToo, oOverDefinedTooBodies);
        break;
      case YaxVariationalGeometry::kSolverFixed: add(oFixed, oFixedBodies); break;
      default: break;
    }
  }
  return S_OK;
}

void YaxVariationalManagerImpl::GetError(YaxError*& oError) {
  oError = _model ? _model->GetError() : nullptr;
}

void YaxVariationalManagerImpl::GetWarning(YaxError*& oWarning) {
  oWarning = _model ? _model->GetWarning() : nullptr;
}

// Hands out the arrays kept by the last successful ComputeDegreesOfFreedom. The pointers lead into
// the manager's own vectors, so they become stale when the next computation refills these. An
// empty kind gives a null pointer with count 0.
void YaxVariationalManagerImpl::GetDegreesOfFreedom(int& oNbTranslations, int& oNbRotations, int& oNbScrews,
                                                    const YaxMathVector*& oTranslations,
                                                    const YaxMathLine*& oRotationAxes,
                                                    const YaxMathLine*& oScrewAxes,
                                                    const double*& oScrewPitches) {
  oNbTranslations = static_cast<int>(_dofTranslations.size());
  oNbRotations = static_cast<int>(_dofRotationAxes.size());
  oNbScrews = static_cast<int>(_dofScrewAxes.size());
  oTranslations = _dofTranslations.empty() ? nullptr : _dofTranslations.data();
  oRotationAxes = _dofRotationAxes.empty() ? nullptr : _dofRotationAxes.data();
  oScrewAxes = _dofScrewAxes.empty() ? nullptr : _dofScrewAxes.data();
  oScrewPitches = _dofScrewPitches.empty() ? nullptr : _dofScrewPitches.data();
}

// Fills a solver context for the level of _dofGeometry and asks it for the freedoms, without
// solving. A non-zero answer leaves the previously stored freedoms as they were, since storing
// comes last.
int YaxVariationalManagerImpl::ComputeDegreesOfFreedom() {
  if (!_model) return 1;
  NewSolverContext();
  YaxVarGroupLevelCursor cursor(_model.get());
  // The highest level is the default for a geometry without a group. One that has a group is
  // examined at that group's level, so the right relations are loaded.
  cursor.SetCurrentLevel(_model->GetMaxGroupLevel());
  YaxVariationalGeometry* geometry = _model->LocateGeometry(_dofGeometry);
  if (!geometry) {
    _solverContext.reset();
    return YaxVariationalManagerRun_GeometryNotInModel;
  }
  if (YaxVariationalGroup* group = geometry->GetGroup())
    cursor.SetCurrentLevel(_model->GetGroupLevel(group->GetResolutionIndex()));
  FillLevel(cursor, _settings.diagnosticsOnly, false);
  // The solver answers only for what it holds.
  _solverContext->AddEntitiesToSolver();
  unsigned translations = 0, rotations = 0, screws = 0;
  int statuses[kDegrees] = {};
  double rows[kDegrees][7] = {};
  const int rc = _solverContext->GetDegreesOfFreedom(geometry->GetVarTezGeometry(), translations, rotations,
                                                     screws, statuses, rows);
  // The answer has been copied into local arrays by now, so the context can go before the return
  // code is examined.
  _solverContext.reset();
  if (rc != 0) return rc;
  int counts[3] = {static_cast<int>(translations), static_cast<int>(rotations), static_cast<int>(screws)};
  StoreDegreesOfFreedom(counts, statuses, rows);
  return 0;
}

// Each row is read according to its status. A translation takes its vector from columns 0 to 2. A
// rotation takes a point from 0 to 2 and a direction from 3 to 5. A screw adds its pitch from
// column 6.
void YaxVariationalManagerImpl::StoreDegreesOfFreedom(int iCounts[3], const int iStatuses[6],
                                                      const double iRows[6][7]) {
  _dofTranslations.clear();
  _dofRotationAxes.clear();
  _dofScrewAxes.clear();
  _dofScrewPitches.clear();
  // The counts bound what is stored, whatever the statuses say.
  const auto room = [&](std::size_t iStored, int iCount) {
    // With a translation count of 1 and two rows marked as translations, the first is stored and
    // the second is dropped because 1 < 1 is false. A negative count is taken as 0.
    return static_cast<int>(iStored) < std::max(iCount, 0);
  };
  for (int k = 0; k < kDegrees; ++k) {
    const double* row = iRows[k];
    const YaxMathPoint point(row[0], row[1], row[2]);
    const YaxMathVector direction(row[3], row[4], row[5]);
    switch (iStatuses[k]) {
      case kFreeTranslation:
        if (room(_dofTranslations.size(), iCounts[0])) _dofTranslations.emplace_back(row[0], row[1], row[2]);
        break;
      case kFreeRotation:
        if (room(_dofRotationAxes.size(), iCounts[1])) _dofRotationAxes.emplace_back(point, direction);
        break;
      case kFreeScrew:
        if (room(_dofScrewAxes.size(), iCounts[2])) {
          // Axis and pitch are added under the same test, so both vectors keep the same length and
          // index k describes one screw.
          _dofScrewAxes.emplace_back(point, direction);
          _dofScrewPitches.push_back(row[6]);
        }
        break;
      default: break;
    }
  }
}

// Fills the modification at most once per run; RunOperator creates the object and clears the flag.
// If the modification has already been released to the caller, there is nothing to fill.
void YaxVariationalManagerImpl::FillGlobalModification() {
  if (_globalModificationFilled || !_globalModification) return;
  _globalModificationFilled = true;
  AppendDraftPullingDirections();
  AppendPatternSteps();
}

void YaxVariationalManagerImpl::AppendPatternSteps() {
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  for (int i = 0; i < _model->NumberOfPatterns(); ++i) {
    YaxVariationalPattern* pattern = _model->GetVariationalPattern(i);
    if (!pattern) continue;
    YaxMathTransformation step;
    if (!pattern->ComputeUnitaryTransformationChange(step)) {
      out << " modif on pattern skipped \n";
      continue;
    }
    YaxVariationalGeometry* first = pattern->GetFirstGeometry();
    if (YaxManifold* manifold = pattern->GetManifold();
        manifold && YaxFailed(_globalModification->AppendTransfo(manifold, first ? first->GetBody() : nullptr,
                                                                 PatternUnitaryTransfoKey, step))) {
      out << "Erreur d'ajout d'une modif de transfo unitaire sur le pattern " << manifold->GetPersistentTag()
          << "\n";
      continue;
    }
    out << "Ajout d'une modif de transfo unitaire sur le pattern = " << step;
  }
}

void YaxVariationalManagerImpl::AppendDraftPullingDirections() {
  for (int i = 0; i < _model->NumberOfGeometries(); ++i) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    if (!geometry || !geometry->IsDraft()) continue;
    YaxVariationalTransformation* own = nullptr;
    if (!geometry->GetTransformation(own) || !own) continue;
    // The transformation handed out is owned here, so the later exits from this iteration free it
    // too.
    const std::unique_ptr<YaxVariationalTransformation> move(own);
    YaxMathVector direction;
    if (!geometry->GetPullingDirection(direction)) continue;
    YaxMathTransformation rigid;
    move->GetMathTransformation(rigid);
    YaxMathVector moved = rigid * direction;
    const double squared = moved * moved;
    // The direction is stored with unit length. A null vector cannot be divided by its length, so
    // X stands in for it. For example (0, 3, 4) has a squared length of 25 and becomes (0, 0.6,
    // 0.8).
    if (squared == 0.0)
      moved = YaxMathVector(1, 0, 0);
    else if (squared != 1.0)
      moved = moved / std::sqrt(squared);
    auto* manifold = dynamic_cast<YaxManifold*>(geometry->GetGeometry());
    if (!manifold) continue;
    if (YaxFailed(
            _globalModification->AppendVector(manifold, geometry->GetBody(), DraftPullingDirKey, moved)))
      YaxNoxOutput::GetOut() << "Erreur d'ajout d'une modif de PullDir pour " << manifold->GetPersistentTag()
                             << " sur la global Modification \n";
    else if (Tracing())
      Trace() << "Fill GlobalModif for " << manifold->GetPersistentTag()
              << " of type DraftPullingDirKey with " << moved << "\n";
  }
}
