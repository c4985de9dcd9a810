#include "carton/YaxVariationalSheetCartonOperatorImpl.h"

#include "YaxFailureReport.h"
#include "YaxITezAdvanced.h"
#include "YaxMathLine.h"
#include "YaxMathTransformation.h"
#include "YaxNoxOutput.h"
#include "YaxTopData.h"
#include "YaxVariationalOpFactory.h"
#include "carton/YaxVarNoxProgressBar.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVarCrtConnectionImp.h"

namespace {
// Digits of the general output stream, which the model's and bends' traces share.
constexpr int kTracePrecision = 10;
// Replay level and stream version of the operator's record.
constexpr short kRecordLevel = 1;
constexpr short kRecordVersion = 13;
}  // namespace

YaxString YaxVariationalSheetCartonOperatorImpl::_OperatorId("YaxVariationalSheetCartonOperator");

const YaxNoxVirtualMetaClass& YaxVariationalSheetCartonOperator::StaticMetaClass() {
  static const YaxNoxVirtualMetaClass meta("YaxVariationalSheetCartonOperator",
                                           &YaxNoxOperator::StaticMetaClass());
  return meta;
}

YaxVariationalSheetCartonOperator::YaxVariationalSheetCartonOperator(YaxGeoFactory* iFactory,
                                                                     YaxTopData* iTopData)
    : YaxNoxOperator(iFactory, nullptr), _pTopData(std::make_unique<YaxTopData>(*iTopData)) {}

YaxVariationalSheetCartonOperator::~YaxVariationalSheetCartonOperator() = default;

extern "C" YaxVariationalSheetCartonOperator* YaxCreateYaxVariationalSheetCartonOperator(
    YaxGeoFactory* iFactory, YaxTopData* iTopData) {
  if (iFactory == nullptr || iTopData == nullptr) return nullptr;
  return new (std::nothrow) YaxVariationalSheetCartonOperatorImpl(iFactory, iTopData);
}

YaxVariationalSheetCartonOperatorImpl::YaxVariationalSheetCartonOperatorImpl(YaxGeoFactory* iFactory,
                                                                             YaxTopData* iTopData)
    : YaxVariationalSheetCartonOperator(iFactory, iTopData),
      _cartonModel(iFactory),
      _pTraceOutput(std::make_unique<YaxNoxOutput>(0, nullptr, 0)) {
  YaxNoxOutput::GetOut().SetPrecision(kTracePrecision);
  _cartonModel.SetSoftwareConfiguration(GetTopData()->GetSoftwareConfiguration());
}

YaxVariationalSheetCartonOperatorImpl::~YaxVariationalSheetCartonOperatorImpl() { RemoveSolver(); }

void YaxVariationalSheetCartonOperatorImpl::RemoveSolver() {
  if (_pSolver == nullptr) return;
  _cartonModel.ResetSolverObjects();
  YaxITezAdvanced::Remove(_pSolver);
  _pSolver = nullptr;
}

YaxExtNoxReplay* YaxVariationalSheetCartonOperatorImpl::IsRecordable(short& oLevel, short& oVersion) {
  oLevel = kRecordLevel;
  oVersion = kRecordVersion;
  return new YaxVariationalOpFactory;
}

int YaxVariationalSheetCartonOperatorImpl::AddTargetAngle(YaxGeometry* iFoldFace, const double& iAngle) {
  _listOfTargetAngleFaces.Append(iFoldFace);
  _targetAngles.push_back(iAngle);
  return static_cast<int>(_targetAngles.size());
}

void YaxVariationalSheetCartonOperatorImpl::AddOrientation(YaxGeometry* iFoldFace, short iOrientation) {
  if (iFoldFace == nullptr) return;
  _listOfOrientationFaces.Append(iFoldFace);
  _orientations.push_back(iOrientation);
}

int YaxVariationalSheetCartonOperatorImpl::AddAltitude(YaxGeometry* iFoldFace, const double& iAltitude) {
  _listOfAltitudeFaces.Append(iFoldFace);
  _altitudes.push_back(iAltitude);
  return static_cast<int>(_altitudes.size());
}

void YaxVariationalSheetCartonOperatorImpl::SetProgressBar(YaxNoxProgressBar* iProgressBar) {
  // The counter it replaces is deleted with it.
  _pProgressBar.reset(new (std::nothrow) YaxVarNoxProgressBar(iProgressBar));
}

void YaxVariationalSheetCartonOperatorImpl::SetVarProgressBar(YaxVarNoxProgressBar* iProgressBar) {
  _pProgressBar.reset(iProgressBar);
}

namespace {

constexpr const char* kAngleCheck = "ExpressionCheck:pVarEquivBend";
constexpr const char* kAltitudeCheck = "ExpressionCheck:pVarEquivalentBend";

// What the representative of the bend answers to the query: the getters read every result through
// the bend that owns the solver objects of its class.
template <class Value>
HRESULT AskRepresentative(YaxVariationalBend* iBend, const char* iCheck,
                          HRESULT (YaxVariationalBend::*iQuery)(Value&), Value& oValue) {
  if (iBend == nullptr) return E_FAIL;
  YaxVariationalBend* representative = iBend->GetEquivalentBend();
  if (representative == nullptr) {
    YaxSysCheckFailure(iCheck, __FILE__, __LINE__);
    return E_FAIL;
  }
  return (representative->*iQuery)(oValue);
}

}  // namespace

HRESULT YaxVariationalSheetCartonOperatorImpl::GetInternalBendAngle(YaxVarCrtConnection* iConnection,
                                                                    double& oAngle) {
  if (iConnection == nullptr) return E_FAIL;
  return AskRepresentative(_cartonModel.FindBendOfInputConnection(iConnection), kAngleCheck,
                           &YaxVariationalBend::GetAngle, oAngle);
}

HRESULT YaxVariationalSheetCartonOperatorImpl::GetBendAngle(YaxGeometry* iFoldFace, double& oAngle) {
  if (iFoldFace == nullptr) return E_FAIL;
  return AskRepresentative(_cartonModel.FindBend(iFoldFace), kAngleCheck, &YaxVariationalBend::GetAngle,
                           oAngle);
}

HRESULT YaxVariationalSheetCartonOperatorImpl::GetInternalBendAltitude(YaxVarCrtConnection* iConnection,
                                                                       double& oAltitude) {
  if (iConnection == nullptr) return E_FAIL;
  return AskRepresentative(_cartonModel.FindBendOfInputConnection(iConnection), kAltitudeCheck,
                           &YaxVariationalBend::GetAltitude, oAltitude);
}

HRESULT YaxVariationalSheetCartonOperatorImpl::GetBendAltitude(YaxGeometry* iFoldFace, double& oAltitude) {
  if (iFoldFace == nullptr) return E_FAIL;
  return AskRepresentative(_cartonModel.FindBend(iFoldFace), kAltitudeCheck, &YaxVariationalBend::GetAltitude,
                           oAltitude);
}

HRESULT YaxVariationalSheetCartonOperatorImpl::GetBendRotationAxis(YaxGeometry* iFoldFace,
                                                                   YaxMathLine& oAxis) {
  if (iFoldFace == nullptr) return E_FAIL;
  return AskRepresentative(_cartonModel.FindBend(iFoldFace), kAltitudeCheck,
                           &YaxVariationalBend::GetRotationAxis, oAxis);
}

HRESULT YaxVariationalSheetCartonOperatorImpl::GetWallTransformation(YaxGeometry* iWallFace,
                                                                     YaxMathTransformation& oPlacement) {
  if (iWallFace == nullptr) return E_FAIL;
  YaxVariationalWall* wall = _cartonModel.FindWall(iWallFace);
  if (wall == nullptr) return E_FAIL;
  YaxVariationalWall* parent = wall->GetParent();
  if (parent == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:pRefWall", __FILE__, __LINE__);
    return E_FAIL;
  }
  return parent->GetTransformation(oPlacement);
}

HRESULT YaxVariationalSheetCartonOperatorImpl::GetCycles(YaxListPtrNoxVoidP& ioCycles) {
  for (int i = 1; i <= _cartonModel.GetNumberOfCycles(); ++i) {
    const YaxVariationalSheetCartonCycleImpl* cycle =
        YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, i);
    YaxVariationalSheetCartonCycle* copy = new YaxVariationalSheetCartonCycleImpl(*cycle);
    ioCycles.Append(copy);
  }
  return S_OK;
}

YaxVarCrtConnection* YaxVariationalSheetCartonOperatorImpl::CreateConnection(YaxGeometry* iCell) {
  auto* connection = new (std::nothrow) YaxVarCrtConnectionImp(iCell, &_cartonModel);
  if (connection != nullptr) _listOfCreatedConnections.emplace_back(connection);
  return connection;
}

HRESULT YaxVariationalSheetCartonOperatorImpl::CheckConnection(YaxVarCrtConnection* iConnection) {
  for (const auto& connection : _listOfCreatedConnections)
    if (connection.get() == iConnection) return S_OK;
  return E_FAIL;
}

void YaxVariationalSheetCartonOperatorImpl::GetInvalidConnections(YaxListPtrNoxVoidP& ioCells) {
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i)
    if (!_cartonModel.GetBend(i)->IsValid()) ioCells.Append(_cartonModel.GetBend(i)->GetCell());
  for (int i = 0; i < _cartonModel.GetNumberOfGlues(); ++i)
    if (!_cartonModel.GetGlue(i)->IsValid()) ioCells.Append(_cartonModel.GetGlue(i)->GetCell());
}

YaxListPtrYaxVariationalBend YaxVariationalSheetCartonOperatorImpl::BendsOf(
    const std::vector<BendValue>& iList) {
  YaxListPtrYaxVariationalBend bends;
  for (const BendValue& entry : iList) bends.Append(entry.bend);
  return bends;
}

YaxListPtrYaxVariationalBend YaxVariationalSheetCartonOperatorImpl::OrientedBends() const {
  YaxListPtrYaxVariationalBend bends;
  for (const BendOrientation& entry : _orientedBends) bends.Append(entry.bend);
  return bends;
}
