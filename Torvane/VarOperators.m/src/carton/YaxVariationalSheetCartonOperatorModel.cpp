// The carton model built from the body's design declarations and the host's connections.
#include "YaxCellManifoldGroupNavigator.h"
#include "YaxDRepNavigator.h"
#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "YaxITezAdvanced.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxTopData.h"
#include "YaxTopTools.h"
#include "YaxVarCrtConnection.h"
#include "bends/YaxVariationalCurvedBend.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalWall.h"

namespace {

// Fills _cartonModel with walls, bends and glues in two passes, first from the body's group
// navigators, then from the connections, which adjust what the body gave or add objects of their
// own. The order matters: a connection with a cell looks up a bend or glue that the body pass
// created, and bends are initialized last, once their walls and inputs are in place. Reading
// connections also fills lists of bend and value pairs. HandInputsToBends passes some of these to
// the bends, while CollectPresolveInputs later reads the target and soft target lists for the tree
// solve.
constexpr int kInvalidBody = 3;

// Tag 0 stands for a null cell, so log messages can be written without a test at each call.
YaxULONG32 TagOf(const YaxGeometry* iCell) { return iCell != nullptr ? iCell->GetPersistentTag() : 0; }

}  // namespace

// Returns 0 when the model is built and kInvalidBody when the body is refused. Objects built
// before a refusal stay in the model, as nothing here removes them.
int YaxVariationalSheetCartonOperatorImpl::BuildCartonModelFromBody() {
  _cartonModel.SetThickness(_thickness);
  if (YaxTopTools::IsANoxPolyhedralTopology(_pBody)) return kInvalidBody;
  if (_midSurfaceMode) _cartonModel.SetMidSurfaceMode();
  if (BuildFromNavigators() == kInvalidBody) return kInvalidBody;
  ReadConnections();
  HandInputsToBends();
  InitializeBends();
  *_pTraceOutput << " --- Variational model contains ---"
                 << "\n"
                 << _cartonModel.GetNumberOfWalls() << " walls "
                 << "\n"
                 << _cartonModel.GetNumberOfBends() << " bends"
                 << "\n"
                 << _cartonModel.GetNumberOfGlues() << " glues"
                 << "\n"
                 << " ------"
                 << "\n";
  return 0;
}

// A body without a live body, or whose groups cannot be created, is not an error: the result is 0,
// the model gets nothing from the body, and the connections are still read.
int YaxVariationalSheetCartonOperatorImpl::BuildFromNavigators() {
  YaxLiveBody* live = YaxLiveBody::GetLiveBody(_pBody);
  if (live == nullptr) return 0;
  YaxDRepNavigator navigator(*GetTopData(), live);
  YaxListPtrYaxCellManifoldGroupNavigator groups;
  if (navigator.CreateGroupNavigators(groups) < 0) return 0;
  // The list holds bare pointers, so ownership moves here at once. The groups are then released on
  // every exit, including the early return for an invalid body.
  std::vector<std::unique_ptr<YaxCellManifoldGroupNavigator>> owned;
  for (YaxCellManifoldGroupNavigator* group : groups) owned.emplace_back(group);
  for (const auto& group : owned) {
    if (group == nullptr) continue;
    if (YaxCellManifoldCRTWallNavigator* wall = group->GetAsCRTWallNavigator();
        wall != nullptr && wall->GetFace()) {
      if (_cartonModel.FindOrCreateWall(wall->GetFace()) == nullptr) {
        YaxNoxOutput::GetOut() << " Problem at creation of wall " << TagOf(wall->GetFace()) << "\n";
        // Skips the rest of this group, so the bend and glue builders do not see it either. The
        // other groups are still built.
        continue;
      }
      // BuildWall finds the wall again by its face and uses it without a null test, so it must
      // only be called after the creation above has succeeded.
      BuildWall(*group);
    }
    // Each group is offered to every builder, and a builder returns quietly when the group is not
    // of its kind. Only a linear bend can stop the whole build.
    if (!BuildBend(*group)) return kInvalidBody;
    BuildCurvedBend(*group);
    BuildGlue(*group);
  }
  return 0;
}

void YaxVariationalSheetCartonOperatorImpl::BuildWall(YaxCellManifoldGroupNavigator& iGroup) {
  YaxCellManifoldCRTWallNavigator& navigator = *iGroup.GetAsCRTWallNavigator();
  YaxVariationalWall* wall = _cartonModel.FindWall(navigator.GetFace());
  YaxSoftwareConfiguration* configuration = GetTopData()->GetSoftwareConfiguration();
  YaxListPtrYaxGeometry cells;
  YaxListValShort loopStarts;
  // A negative result means failure throughout these navigator calls, and the wall's boundary is
  // then left as it was.
  if (navigator.GetBoundary(YaxLiveBody::GetLiveBody(_pBody), configuration, cells, loopStarts) >= 0)
    wall->SetBoundary(cells, loopStarts);
  bool fakeBendAllowed = false;
  if (navigator.IsFakeBendAllowed(configuration, fakeBendAllowed) >= 0 && fakeBendAllowed)
    wall->SetFakeBendAllowed();
  YaxListPtrYaxCellManifold faces, unused;
  navigator.GetLiveFaces(faces, unused);
  YaxListPtr<YaxGeometry> liveFaces;
  for (YaxCellManifold* face : faces) liveFaces.Append(face);
  wall->SetLiveFaces(liveFaces);
}

// False when the bend's two walls are one wall, or a support names no wall: the body cannot fold.
bool YaxVariationalSheetCartonOperatorImpl::BuildBend(YaxCellManifoldGroupNavigator& iGroup) {
  YaxCellManifoldCRTBendNavigator* navigator = iGroup.GetAsCRTBendNavigator();
  // True here means "nothing to build", not "bend built", so the caller goes on with the other
  // builders.
  if (navigator == nullptr || navigator->GetFoldFace() == nullptr) return true;
  // The cast relies on the second argument: true asks for a linear bend, while BuildCurvedBend
  // passes false.
  auto* bend =
      static_cast<YaxVariationalLinearBend*>(_cartonModel.FindOrCreateBend(navigator->GetFoldFace(), true));
  if (bend == nullptr) {
    YaxNoxOutput::GetOut() << " Problem at creation of bend " << TagOf(navigator->GetFoldFace()) << "\n";
    return true;
  }
  // A bend without topology loses only that; its walls, frames and law are still set below.
  if (navigator->HasNoTopology()) {
    YaxNoxOutput::GetOut() << " Bend " << TagOf(navigator->GetFoldFace()) << " without topo "
                           << "\n";
    bend->ClearTopology();
  }
  YaxGeometry *support1 = nullptr, *support2 = nullptr;
  YaxMathAxis frame1, frame2;
  navigator->GetFirstSupport(support1, frame1);
  navigator->GetSecondSupport(support2, frame2);
  // The walls are created on demand because a bend's group may come before the groups of its
  // walls. When such a wall's group is reached later, it finds this same wall and completes it
  // with boundary and live faces.
  YaxVariationalWall* wall1 = _cartonModel.FindOrCreateWall(support1);
  YaxVariationalWall* wall2 = _cartonModel.FindOrCreateWall(support2);
  // A missing wall would reach the bend's geometry as a null wall.
  if (wall1 == wall2 || wall1 == nullptr || wall2 == nullptr) return false;
  bend->SetFirstWall(wall1, frame1);
  bend->SetSecondWall(wall2, frame2);
  if (YaxWBExpression* law = navigator->GetAltitudeLaw(_cartonModel.GetWBFactory()))
    bend->SetAltitudeLaw(law);
  bend->AddWall(wall1);
  bend->AddWall(wall2);
  return true;
}

void YaxVariationalSheetCartonOperatorImpl::BuildCurvedBend(YaxCellManifoldGroupNavigator& iGroup) {
  YaxCellManifoldCRTCurvedBendNavigator* navigator = iGroup.GetCurvedBendNavigator();
  if (navigator == nullptr || navigator->GetFoldFace() == nullptr) return;
  YaxVariationalBend* bend = _cartonModel.FindOrCreateBend(navigator->GetFoldFace(), false);
  if (bend == nullptr) {
    YaxNoxOutput::GetOut() << " Problem at creation of curved bend " << TagOf(navigator->GetFoldFace())
                           << "\n";
    return;
  }
  YaxGeometry *support1 = nullptr, *support2 = nullptr;
  navigator->GetFirstSupport(support1);
  navigator->GetSecondSupport(support2);
  YaxVariationalWall* wall1 = _cartonModel.FindOrCreateWall(support1);
  YaxVariationalWall* wall2 = _cartonModel.FindOrCreateWall(support2);
  // Unlike a linear bend, a curved bend with a missing support does not refuse the body. It stays
  // in the model without walls from here, and the build goes on.
  if (wall1 == nullptr || wall2 == nullptr) {
    YaxNoxOutput::GetOut() << " Missing support for curved bend " << TagOf(navigator->GetFoldFace()) << "\n";
    return;
  }
  bend->AddWall(wall1);
  bend->AddWall(wall2);
  // The link is made in both directions, since the walls must also know the curved bend that joins
  // them.
  wall1->AddConnection(bend);
  wall2->AddConnection(bend);
}

void YaxVariationalSheetCartonOperatorImpl::BuildGlue(YaxCellManifoldGroupNavigator& iGroup) {
  YaxCellManifoldCRTGlueNavigator* navigator = iGroup.GetAsCRTGlueNavigator();
  // In mid-surface mode the body gives no glues at all.
  if (_midSurfaceMode || navigator == nullptr) return;
  YaxGeometry* face = nullptr;
  if (navigator->GetFace(face) < 0) return;
  YaxVariationalGlue* glue = _cartonModel.FindOrCreateGlue(face);
  if (glue == nullptr) return;
  YaxGeometry* support = nullptr;
  YaxMathAxis frame;
  if (navigator->GetFirstSupport(support, frame) >= 0) {
    YaxVariationalWall* wall = _cartonModel.FindOrCreateWall(support);
    glue->SetFirstWall(wall, frame);
    glue->AddWall(wall);
  }
  // The support and frame variables are used again, which is sound because this block runs only
  // when the second call has succeeded.
  if (navigator->GetSecondSupport(support, frame) >= 0) {
    YaxVariationalWall* wall = _cartonModel.FindOrCreateWall(support);
    glue->SetSecondWall(wall, frame);
    glue->AddWall(wall);
  }
}

void YaxVariationalSheetCartonOperatorImpl::ReadConnections() {
  int number = 0;
  for (const auto& connection : _listOfCreatedConnections) {
    YaxNoxOutput::GetOut() << "--- Connection " << number++ << " --- "
                           << "\n";
    if (connection->GetCellManifoldGroup() != nullptr)
      ReadConnectionOfCell(*connection);
    else
      ReadConnectionWithoutCell(*connection);
  }
}

// The cell is looked up as a linear bend, then a curved bend, then a glue, and the first match
// wins. A cell that matches none leaves the model unchanged. Walls are only looked up here, never
// created, so a connection cannot add a wall to the body's model by this path.
void YaxVariationalSheetCartonOperatorImpl::ReadConnectionOfCell(YaxVarCrtConnection& iConnection) {
  YaxGeometry* cell = iConnection.GetCellManifoldGroup();
  YaxMathAxis frame1, frame2;
  YaxGeometry *support1 = nullptr, *support2 = nullptr;
  iConnection.GetSupports(frame1, support1, frame2, support2);
  YaxVariationalWall* wall1 = _cartonModel.FindWall(support1);
  YaxVariationalWall* wall2 = _cartonModel.FindWall(support2);
  // A support that names no wall keeps the body's wall and frame on that side.
  if (YaxVariationalLinearBend* bend = _cartonModel.FindLinearBend(cell)) {
    if (wall1 != nullptr) bend->SetFirstWall(wall1, frame1);
    if (wall2 != nullptr) bend->SetSecondWall(wall2, frame2);
    ReadBendInputs(iConnection, *bend, false);
    _listOfConnectionObjects.Append(bend);
  } else if (YaxVariationalBend* curved = _cartonModel.FindCurvedBend(cell)) {
    YaxListValYaxMathPoint points;
    YaxListValYaxMathAxis axes1, axes2;
    iConnection.GetCurvedBendAxes(support1, support2, points, axes1, axes2);
    static_cast<YaxVariationalCurvedBend*>(curved)->SetCurvedGeometry(support1, support2, points, axes1,
                                                                      axes2);
  } else if (YaxVariationalGlue* glue = _cartonModel.FindGlue(cell)) {
    if (wall1 != nullptr) glue->SetFirstWall(wall1, frame1);
    if (wall2 != nullptr) glue->SetSecondWall(wall2, frame2);
    _listOfConnectionObjects.Append(glue);
  }
}

void YaxVariationalSheetCartonOperatorImpl::ReadConnectionWithoutCell(YaxVarCrtConnection& iConnection) {
  YaxVariationalConnection* object = _cartonModel.CreateCartonConnection(&iConnection);
  if (object == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:pVarConnect", __FILE__, __LINE__);
    return;
  }
  // IsBend is what makes the cast valid. An object that is not a bend is just recorded in the
  // list.
  if (object->IsBend()) ReadBendInputs(iConnection, *static_cast<YaxVariationalBend*>(object), true);
  _listOfConnectionObjects.Append(object);
}

// The result code, not the value, tells whether the connection carries an input. A target angle of
// 0.0 returned with code 0 is therefore stored as a real target of 0, while a negative code stores
// nothing. The lists keep bare pointers, so the bends must outlive the entries.
void YaxVariationalSheetCartonOperatorImpl::ReadBendInputs(YaxVarCrtConnection& iConnection,
                                                           YaxVariationalBend& iBend, bool iTrace) {
  double value = 0.0;
  if (iConnection.GetTargetAngle(value) >= 0) {
    _targetBends.push_back({&iBend, value});
    if (iTrace) YaxNoxOutput::GetOut() << "Connection with target angle = " << value << "\n";
  }
  value = 0.0;
  if (iConnection.GetPreferredAngle(value) >= 0) {
    _softTargetBends.push_back({&iBend, value});
    if (iTrace) YaxNoxOutput::GetOut() << "Connection with soft target angle = " << value << "\n";
  }
  value = 0.0;
  if (iConnection.GetFixedAltitude(value) >= 0) _fixedAltitudeBends.push_back({&iBend, value});
  short orientation = 0;
  if (iConnection.GetOrientation(orientation) >= 0) {
    _orientedBends.push_back({&iBend, orientation});
    if (iTrace)
      YaxNoxOutput::GetOut() << "Connection with target orientation = " << static_cast<int>(orientation)
                             << "\n";
  }
  // The mark is set even when the connection gave no angle, altitude or orientation.
  iBend.SetDefinedByConnection();
  YaxWBExpression* law = nullptr;
  // The curved bend test must stand before the cast, as only linear bends take an altitude law
  // here. A law read this way is set after the one that BuildBend took from the body.
  if (iConnection.GetAltitudeLaw(law) >= 0 && law != nullptr && !iBend.isCurvedBend())
    static_cast<YaxVariationalLinearBend&>(iBend).SetAltitudeLaw(law);
}

void YaxVariationalSheetCartonOperatorImpl::HandInputsToBends() {
  if (YaxVariationalWall* reference = _cartonModel.FindWall(_pReferenceWall)) reference->SetFixed();
  // The face lists count from 1 and the value vectors from 0, so face 1 takes _altitudes[0] and
  // face 3 takes _altitudes[2]. Each vector needs a value for every listed face. A face that names
  // no linear bend is skipped without shifting the pairs after it; the same holds for the two
  // loops below.
  for (int i = 1; i <= _listOfAltitudeFaces.Size(); ++i)
    if (YaxVariationalLinearBend* bend = _cartonModel.FindLinearBend(_listOfAltitudeFaces[i]))
      bend->SetInputAltitude(_altitudes[static_cast<size_t>(i - 1)]);
  for (int i = 1; i <= _listOfTargetAngleFaces.Size(); ++i)
    if (YaxVariationalLinearBend* bend = _cartonModel.FindLinearBend(_listOfTargetAngleFaces[i]))
      bend->SetTargetAngle(_targetAngles[static_cast<size_t>(i - 1)]);
  for (int i = 1; i <= _listOfOrientationFaces.Size(); ++i)
    if (YaxVariationalLinearBend* bend = _cartonModel.FindLinearBend(_listOfOrientationFaces[i]))
      bend->SetOrientation(_orientations[static_cast<size_t>(i - 1)]);
  // These values come from connections and are applied after the face lists. If a bend is listed
  // twice, the later entry is set last.
  for (const BendValue& entry : _softTargetBends) entry.bend->SetPreferredAngle(entry.value);
  for (const BendValue& entry : _fixedAltitudeBends) entry.bend->SetFixedAltitude(entry.value);
}

void YaxVariationalSheetCartonOperatorImpl::InitializeBends() {
  // An existing solver is used again, and one is created only when there is none.
  if (_pSolver == nullptr) _pSolver = _cartonModel.CreateCartonSolver();
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i)
    _cartonModel.GetBend(i)->InitializeFromGeometry(_pSolver);
  // The solver is dropped once the bends are initialized; RunPresolveCombination creates another
  // when it finds none.
  RemoveSolver();
}
