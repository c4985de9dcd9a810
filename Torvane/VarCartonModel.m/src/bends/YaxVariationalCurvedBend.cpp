#include "bends/YaxVariationalCurvedBend.h"

#include <cmath>

#include "YaxFailureReport.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxMathTransformation.h"
#include "YaxNoxOutput.h"
#include "bends/YaxVarTezBend.h"
#include "carton/YaxVarAnalyticCycle.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

// What a curved fold cannot answer: reported, and the caller gets a neutral value.
void ReportUnsupported(int iLine) { YaxSysCheckFailure("ExpressionCheck:0", __FILE__, iLine); }

// A line from a solver line's origin and direction; a zero direction becomes (1, 0, 0).
YaxMathLine LineOf(const YaxITezLine& iLine) {
  double origin[3], direction[3];
  iLine.GetOrigin(origin);
  iLine.GetDirection(direction);
  YaxMathVector d(direction[0], direction[1], direction[2]);
  const double squared = d * d;
  if (squared == 0.0)
    d = YaxMathVector(1.0, 0.0, 0.0);
  else if (squared != 1.0)
    d = d / std::sqrt(squared);
  return YaxMathLine(YaxMathPoint(origin[0], origin[1], origin[2]), d);
}

bool IsConcurrentCycle(const YaxVarAnalyticCycle* iCycle) {
  return iCycle != nullptr && iCycle->GetType() == varCONCURRENT;
}

}  // namespace

YaxVariationalCurvedBend::YaxVariationalCurvedBend(YaxGeometry* iCell, YaxVariationalCartonModel* iModel)
    : YaxVariationalBend(iCell, iModel) {
  ResetSolverObjects();
}

YaxVariationalCurvedBend::~YaxVariationalCurvedBend() { ResetSolverObjects(); }

void YaxVariationalCurvedBend::SetCurvedGeometry(YaxGeometry* iSupport1, YaxGeometry* iSupport2,
                                                 const YaxListValYaxMathPoint& iPoints,
                                                 const YaxListValYaxMathAxis& iFrames1,
                                                 const YaxListValYaxMathAxis& iFrames2) {
  _points = iPoints;
  YaxVariationalWall* wall1 = _model->FindWall(iSupport1);
  YaxVariationalWall* wall2 = _model->FindWall(iSupport2);
  _pointBends.clear();
  _pointAltitudes.clear();
  // Point i, point bend i and altitude i belong together: a frame without its pair has no bend.
  for (int i = 1; i <= iPoints.Size(); ++i) {
    if (i > iFrames1.Size() || i > iFrames2.Size()) {
      _pointBends.push_back(nullptr);
      continue;
    }
    auto pointBend = std::make_unique<YaxVarTezBend>(_model, this);
    pointBend->SetFirstWall(wall1, iFrames1[i]);
    pointBend->SetSecondWall(wall2, iFrames2[i]);
    _pointBends.push_back(std::move(pointBend));
  }
}

int YaxVariationalCurvedBend::FindPointIndex(const YaxMathPoint& iPoint) const {
  const double tolerance = _model->GetLooseTolerance();
  for (int i = 1; i <= _points.Size(); ++i)
    if (_points[i].DistanceTo(iPoint) < tolerance) return i - 1;
  return -1;
}

YaxVarTezBend* YaxVariationalCurvedBend::PointBendAt(const YaxMathPoint& iPoint) const {
  const int index = FindPointIndex(iPoint);
  if (index < 0 || static_cast<size_t>(index) >= _pointBends.size()) return nullptr;
  return _pointBends[static_cast<size_t>(index)].get();
}

int YaxVariationalCurvedBend::ComputeAltitudes(YaxITezAdvanced* iSolver, bool iAcceptPartial) {
  for (size_t i = 0; i < _pointBends.size(); ++i) {
    YaxVarTezBend* pointBend = _pointBends[i].get();
    double altitude = 0.0;
    if (pointBend != nullptr) {
      pointBend->AddToSolver(iSolver);
      pointBend->StartAxisOnFoldLines(iSolver);
      pointBend->ComputeAltitude(nullptr, altitude, iAcceptPartial);
    }
    if (i < _pointAltitudes.size()) _pointAltitudes[i] = altitude;
  }
  return 0;
}

void YaxVariationalCurvedBend::AddToSolverAtPoint(YaxITezAdvanced* iSolver, const YaxMathPoint& iPoint) {
  if (iSolver == nullptr) return;
  YaxVarTezBend* pointBend = PointBendAt(iPoint);
  if (pointBend == nullptr) return;
  pointBend->AddToSolver(iSolver);
  double altitude = 0.0;
  if (_hasAnalyticAltitude) {
    altitude = _analyticAltitude;
  } else if (pointBend->ComputeAltitude(iSolver, altitude, false)) {
    YaxNoxOutput& out = YaxNoxOutput::GetOut();
    out << " les coordonn\xe9"
           "es des axes du pli courbe ";
    out << *this << " sont incorrectes. "
        << "\n";
  }
  pointBend->CreateAxisConstraints(iSolver);
  // The fold angle at this point, measured and held: the curved fold takes no angle input.
  if (YaxITezAngle* angle =
          YaxITezAngle::Create(iSolver->GetFactory(), pointBend->GetFirstWallPlane(),
                               pointBend->GetSecondWallPlane(), pointBend->GetFirstLine())) {
    angle->SetOption(true);
    angle->SetValue(pointBend->GetCurrentAngle());
  }
  YaxITezVariable* height = YaxITezVariable::Create(iSolver->GetFactory(), YaxITezVariable::Length, this);
  if (height != nullptr) {
    height->SetValue(altitude);
    height->Fix();
  }
  pointBend->BindAltitudeVariable(height);
  pointBend->CreateSectionCoincidence(iSolver);
}

HRESULT YaxVariationalCurvedBend::GetAltitudeAtPoint(const YaxMathPoint& iPoint, double& oAltitude) const {
  if (!IsActive()) return 1;
  const int index = FindPointIndex(iPoint);
  if (index < 0 || static_cast<size_t>(index) >= _pointAltitudes.size()) return E_FAIL;
  oAltitude = _pointAltitudes[static_cast<size_t>(index)];
  return S_OK;
}

HRESULT YaxVariationalCurvedBend::GetAngleAtPoint(const YaxMathPoint& iPoint, double& oAngle) const {
  if (!IsActive()) return 1;
  const YaxVarTezBend* pointBend = PointBendAt(iPoint);
  if (pointBend == nullptr) return E_FAIL;
  oAngle = pointBend->GetCurrentAngle();
  return S_OK;
}

double YaxVariationalCurvedBend::GetCurrentAngleAtPoint(const YaxMathPoint& iPoint) const {
  const YaxVarTezBend* pointBend = PointBendAt(iPoint);
  if (pointBend == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:pTezBend", __FILE__, __LINE__);
    return 0.0;
  }
  return pointBend->GetCurrentAngle();
}

HRESULT YaxVariationalCurvedBend::GetRotationAxisAtPoint(const YaxMathPoint& iPoint,
                                                         YaxMathLine& oAxis) const {
  if (!IsActive()) return 1;
  const YaxVarTezBend* pointBend = PointBendAt(iPoint);
  if (pointBend == nullptr || pointBend->GetAxisLine() == nullptr) return E_FAIL;
  oAxis = LineOf(*pointBend->GetAxisLine());
  return S_OK;
}

void YaxVariationalCurvedBend::AddToSolver(YaxITezAdvanced* iSolver) {
  for (const YaxMathPoint& point : _points) AddToSolverAtPoint(iSolver, point);
}

void YaxVariationalCurvedBend::InitializeFromGeometry(YaxITezAdvanced* iSolver) {
  if (_initialized) return;
  _initialized = true;
  _pointAltitudes.assign(_pointBends.size(), 0.0);
  ComputeAltitudes(iSolver, false);
}

void YaxVariationalCurvedBend::SetEquivalentBend(YaxVariationalBend* iBend) {
  if (_model != nullptr) _model->NoteEquivalenceChanged();
  _pEquivalentBend = iBend;
}

bool YaxVariationalCurvedBend::RecomputeAltitude() {
  ComputeAltitudes(nullptr, true);
  return true;
}

void YaxVariationalCurvedBend::ResetSolverObjects() {
  for (const auto& pointBend : _pointBends)
    if (pointBend != nullptr) pointBend->ResetSolverObjects();
}

void YaxVariationalCurvedBend::AddTezBendToSolver(YaxITezAdvanced* iSolver) {
  for (const auto& pointBend : _pointBends)
    if (pointBend != nullptr) pointBend->AddToSolver(iSolver);
}

double YaxVariationalCurvedBend::EvaluateAltitudeLaw(double) { return _model->GetThickness() / 2.0; }

void YaxVariationalCurvedBend::SetAnalyticAltitude(double iAltitude) {
  _analyticAltitude = iAltitude;
  _hasAnalyticAltitude = true;
}

bool YaxVariationalCurvedBend::GetAnalyticAltitude(double& oAltitude) const {
  oAltitude = _analyticAltitude;
  return false;
}

bool YaxVariationalCurvedBend::GetCurvedDefinition(YaxVariationalWall*& oWall1, YaxVariationalWall*& oWall2,
                                                   YaxListValYaxMathPoint&, YaxListValYaxMathAxis& oFrames1,
                                                   YaxListValYaxMathAxis& oFrames2) const {
  oWall1 = _pWall1;
  oWall2 = _pWall2;
  for (const auto& pointBend : _pointBends) {
    if (pointBend == nullptr) continue;
    YaxMathAxis frame1, frame2;
    pointBend->GetFrames(frame1, frame2);
    oFrames1.Append(frame1);
    oFrames2.Append(frame2);
  }
  return true;
}

YaxVarTezBend* YaxVariationalCurvedBend::PointBendAtApex(const YaxVarAnalyticCycle* iCycle) const {
  if (!IsConcurrentCycle(iCycle)) {
    YaxSysCheckFailure("ExpressionCheck:ipCycle && ipCycle->GetType() == YaxVarAnalyticCycle::varCONCURRENT",
                       __FILE__, __LINE__);
    return nullptr;
  }
  YaxMathPoint apex;
  iCycle->GetApex(apex);
  return PointBendAt(apex);
}

int YaxVariationalCurvedBend::SideOf(const YaxVarTezBend& iPointBend, const YaxVariationalWall* iWall) {
  if (iWall == nullptr) return 0;
  YaxVariationalWall *wall1 = nullptr, *wall2 = nullptr;
  iPointBend.GetWalls(wall1, wall2);
  // The second wall wins when both match, as when a fold closes on one wall.
  if (wall2 != nullptr && wall2->GetParent() == iWall->GetParent()) return 2;
  if (wall1 != nullptr && wall1->GetParent() == iWall->GetParent()) return 1;
  return 0;
}

void YaxVariationalCurvedBend::GetWallsAndAxis(YaxVariationalWall*& oWall1, YaxVariationalWall*& oWall2,
                                               YaxMathLine& oAxis, YaxVarAnalyticCycle* iCycle) {
  const YaxVarTezBend* pointBend = PointBendAtApex(iCycle);
  if (pointBend == nullptr) return;
  pointBend->GetWalls(oWall1, oWall2);
  if (pointBend->GetAxisLine() != nullptr) oAxis = LineOf(*pointBend->GetAxisLine());
}

HRESULT YaxVariationalCurvedBend::GetWallAxis(const YaxVariationalWall* iWall, YaxMathAxis& oFrame,
                                              YaxVarAnalyticCycle* iCycle) {
  const YaxVarTezBend* pointBend = PointBendAtApex(iCycle);
  if (pointBend == nullptr) return E_FAIL;
  const int side = SideOf(*pointBend, iWall);
  if (side == 0) return E_FAIL;
  YaxMathAxis frame1, frame2;
  pointBend->GetFrames(frame1, frame2);
  oFrame = side == 1 ? frame1 : frame2;
  return S_OK;
}

void YaxVariationalCurvedBend::GetWallNormal(const YaxVariationalWall* iWall, YaxMathVector& oNormal,
                                             YaxVarAnalyticCycle* iCycle) {
  PlaceFrameDirection(iWall, kNormal, iCycle, oNormal);
}

void YaxVariationalCurvedBend::GetWallBorderNormal(const YaxVariationalWall* iWall, YaxMathVector& oDirection,
                                                   YaxVarAnalyticCycle* iCycle) {
  PlaceFrameDirection(iWall, kAcross, iCycle, oDirection);
}

void YaxVariationalCurvedBend::PlaceFrameDirection(const YaxVariationalWall* iWall, FrameDirection iDirection,
                                                   const YaxVarAnalyticCycle* iCycle,
                                                   YaxMathVector& ioVector) const {
  const YaxVarTezBend* pointBend = PointBendAtApex(iCycle);
  if (pointBend == nullptr) return;
  YaxVariationalWall *wall1 = nullptr, *wall2 = nullptr;
  pointBend->GetWalls(wall1, wall2);
  YaxMathAxis frame1, frame2;
  pointBend->GetFrames(frame1, frame2);
  auto direction = [&](const YaxMathAxis& iFrame) {
    return iDirection == kNormal ? iFrame.GetThirdDirection() : iFrame.GetFirstDirection();
  };
  YaxMathTransformation placement;
  // The first wall that matches gives the direction here, unlike the frame look-up.
  if (iWall != nullptr && wall1 != nullptr && wall1->GetParent() == iWall->GetParent()) {
    wall1->GetTransformation(placement);
    ioVector = direction(frame1);
  } else if (iWall != nullptr && wall2 != nullptr && wall2->GetParent() == iWall->GetParent()) {
    wall2->GetTransformation(placement);
    ioVector = direction(frame2);
  } else {
    ReportUnsupported(__LINE__);
  }
  ioVector = placement * ioVector;
}

// Inputs and solver objects that a curved fold does not have.
void YaxVariationalCurvedBend::SetTargetAngle(const double&) { ReportUnsupported(__LINE__); }
void YaxVariationalCurvedBend::SetPreferredAngle(const double&) { ReportUnsupported(__LINE__); }
void YaxVariationalCurvedBend::UsePreferredAngleAsTarget() { ReportUnsupported(__LINE__); }
double YaxVariationalCurvedBend::GetTargetAngle() const {
  ReportUnsupported(__LINE__);
  return 0.0;
}
void YaxVariationalCurvedBend::GetWallTezPlane(const YaxVariationalWall*, YaxITezGeometryLeaf*& oPlane) {
  ReportUnsupported(__LINE__);
  oPlane = nullptr;
}
YaxITezAngle* YaxVariationalCurvedBend::CreateAngleConstraint(YaxITezAdvanced*, double, bool) {
  ReportUnsupported(__LINE__);
  return nullptr;
}
YaxITezGeometryLeaf* YaxVariationalCurvedBend::GetTezAxisLine() const {
  ReportUnsupported(__LINE__);
  return nullptr;
}
void YaxVariationalCurvedBend::CreateSectionObjects(YaxITezAdvanced*, const YaxMathPlane&) {
  ReportUnsupported(__LINE__);
}
void YaxVariationalCurvedBend::AttachToApex(YaxITezAdvanced*, YaxITezGeometryLeaf*) {
  ReportUnsupported(__LINE__);
}
void YaxVariationalCurvedBend::DetachFromApex(YaxITezAdvanced*) { ReportUnsupported(__LINE__); }
double YaxVariationalCurvedBend::GetCurrentAngle() const {
  ReportUnsupported(__LINE__);
  return 0.0;
}
void YaxVariationalCurvedBend::SetAnalyticAngle(double) { ReportUnsupported(__LINE__); }
bool YaxVariationalCurvedBend::GetAnalyticAngle(double&) const {
  ReportUnsupported(__LINE__);
  return false;
}
double YaxVariationalCurvedBend::GetInputAltitude() const {
  ReportUnsupported(__LINE__);
  return 0.0;
}
void YaxVariationalCurvedBend::CreateAngleVariable(YaxITezAdvanced*) { ReportUnsupported(__LINE__); }
