/*
 * Stores the description of one bend or glue and answers questions about it, partly from its own
 * fields and partly from the model it points to. Setters raise a flag beside an angle, altitude or
 * orientation, and the matching getters turn that flag into a return code. IsActive looks up the
 * model object made from this input, and the getters that call it refuse to answer once that
 * object is inactive. The type must therefore be set before those getters run. The altitude law is
 * the supplied one or a default built on the model's factory.
 */
#include "model/YaxVarCrtConnectionImp.h"

#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "YaxNoxOutput.h"
#include "YaxWBFactory.h"
#include "YaxWBValue.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

// A getter's answer when the model object made from the input is inactive.
constexpr HRESULT kInputInactive = 1;

const char* DumpWord(YaxVarCrtConnectionType iType) {
  switch (iType) {
    case YaxVarCrtConnection_Unknown: return " ben, on ne sait pas ! ";
    case YaxVarCrtConnection_Bend: return " bend ";
    case YaxVarCrtConnection_Glue: return " Glue ";
    case YaxVarCrtConnection_CoplanarGlue: return " Glue de type coplanaire ";
    case YaxVarCrtConnection_CurvedBend: return " Curved bend ";
  }
  // The switch has no default, so a value outside the listed enumerators ends up here.
  return "pfff ";
}

}  // namespace

YaxVarCrtConnectionImp::YaxVarCrtConnectionImp(YaxGeometry* iCell, YaxVariationalCartonModel* iModel)
    : _cell(iCell), _model(iModel) {}

// The members left out fall back to their initializers: an active copy answers E_FAIL to
// GetPreferredAngle, and its GetCurvedBendAxes gives the supports with empty lists. A field added
// to the class must also be added here, or copies silently lose it.
YaxVarCrtConnectionImp::YaxVarCrtConnectionImp(const YaxVarCrtConnectionImp& iOther)
    : YaxVarCrtConnection(),
      _cell(iOther._cell),
      _support1(iOther._support1),
      _support2(iOther._support2),
      _frame1(iOther._frame1),
      _frame2(iOther._frame2),
      _hasTargetAngle(iOther._hasTargetAngle),
      _targetAngle(iOther._targetAngle),
      _hasOrientation(iOther._hasOrientation),
      _orientation(iOther._orientation),
      _hasFixedAltitude(iOther._hasFixedAltitude),
      _fixedAltitude(iOther._fixedAltitude),
      _type(iOther._type),
      _model(iOther._model),
      _altitudeLaw(iOther._altitudeLaw) {}

// Replaces both sides without comparing them with earlier ones, so the last call wins. Supports
// set here also count as the first ones for AddCurvedBendAxis.
void YaxVarCrtConnectionImp::SetSupports(const YaxMathAxis& iFrame1, YaxGeometry* iSupport1,
                                         const YaxMathAxis& iFrame2, YaxGeometry* iSupport2) {
  _frame1 = iFrame1;
  _support1 = iSupport1;
  _frame2 = iFrame2;
  _support2 = iSupport2;
}

void YaxVarCrtConnectionImp::AddCurvedBendAxis(const YaxMathPoint& iPoint, const YaxMathAxis& iAxis1,
                                               YaxGeometry* iSupport1, const YaxMathAxis& iAxis2,
                                               YaxGeometry* iSupport2) {
  // Every axis of a curved bend joins the same two walls; the supports given first stay.
  if (_support1 == nullptr) {
    // A null support leaves the slot open for the next call to fill. Once the slot is set, a null
    // argument counts as a mismatch too.
    _support1 = iSupport1;
  } else if (iSupport1 != _support1) {
    YaxSysCheckFailure("ExpressionCheck:ipGeo1 == _pGeoSupport1", __FILE__, __LINE__);
  }
  if (_support2 == nullptr) {
    _support2 = iSupport2;
  } else if (iSupport2 != _support2) {
    YaxSysCheckFailure("ExpressionCheck:ipGeo2 == _pGeoSupport2", __FILE__, __LINE__);
  }
  // The three lists grow together, so the same index in each describes one axis of the bend.
  // Appending to one alone would shift the pairs that GetCurvedBendAxes hands out.
  _curvedPoints.Append(iPoint);
  _curvedAxes1.Append(iAxis1);
  _curvedAxes2.Append(iAxis2);
}

// The flag, not the value, marks the angle as given, so 0.0 is a real target.
void YaxVarCrtConnectionImp::SetTargetAngle(double iRadians) {
  _targetAngle = iRadians;
  _hasTargetAngle = true;
}

void YaxVarCrtConnectionImp::SetFixedAltitude(double iAltitude) {
  _fixedAltitude = iAltitude;
  _hasFixedAltitude = true;
}

void YaxVarCrtConnectionImp::SetPreferredAngle(double iRadians) {
  _preferredAngle = iRadians;
  _hasPreferredAngle = true;
}

void YaxVarCrtConnectionImp::SetOrientation(short iOrientation) {
  _orientation = iOrientation;
  _hasOrientation = true;
}

void YaxVarCrtConnectionImp::GetSupports(YaxMathAxis& oFrame1, YaxGeometry*& oSupport1, YaxMathAxis& oFrame2,
                                         YaxGeometry*& oSupport2) {
  oFrame1 = _frame1;
  oSupport1 = _support1;
  oFrame2 = _frame2;
  oSupport2 = _support2;
}

void YaxVarCrtConnectionImp::GetCurvedBendAxes(YaxGeometry*& oSupport1, YaxGeometry*& oSupport2,
                                               YaxListValYaxMathPoint& oPoints, YaxListValYaxMathAxis& oAxes1,
                                               YaxListValYaxMathAxis& oAxes2) {
  oSupport1 = _support1;
  oSupport2 = _support2;
  oPoints = _curvedPoints;
  oAxes1 = _curvedAxes1;
  oAxes2 = _curvedAxes2;
}

YaxBoolean YaxVarCrtConnectionImp::IsActive() {
  // The input counts as active until the bend or glue made from it is merged away.
  const YaxVariationalConnection* made = nullptr;
  // The lookup goes by cell when there is one, otherwise by the address of this object, so an
  // input without cell is matched by identity and not by content. Without a model nothing is
  // looked up and the input stays active.
  switch (_type) {
    case YaxVarCrtConnection_Bend:
    case YaxVarCrtConnection_CurvedBend:
      if (_model != nullptr)
        made = _cell != nullptr ? static_cast<const YaxVariationalConnection*>(_model->FindBend(_cell))
                                : _model->FindBendOfInputConnection(this);
      break;
    case YaxVarCrtConnection_Glue:
    case YaxVarCrtConnection_CoplanarGlue:
      if (_model != nullptr)
        made = _cell != nullptr ? static_cast<const YaxVariationalConnection*>(_model->FindGlue(_cell))
                                : _model->FindGlueOfInputConnection(this);
      break;
    // An input whose type was never set also lands here: the failure is reported and the answer is
    // still active.
    default: YaxSysCheckFailure("ExpressionCheck:0", __FILE__, __LINE__); return YaxTrue;
  }
  return made == nullptr || made->IsActive() ? YaxTrue : YaxFalse;
}

// The output is written before the flag is tested, so on E_FAIL it holds the stored 0.0. When the
// input is inactive it is left untouched.
HRESULT YaxVarCrtConnectionImp::GetTargetAngle(double& oRadians) {
  if (!IsActive()) return kInputInactive;
  oRadians = _targetAngle;
  return _hasTargetAngle ? S_OK : E_FAIL;
}

// Unlike GetTargetAngle, this leaves the output untouched when no angle was set.
HRESULT YaxVarCrtConnectionImp::GetPreferredAngle(double& oRadians) {
  if (!IsActive()) return kInputInactive;
  if (!_hasPreferredAngle) return E_FAIL;
  oRadians = _preferredAngle;
  return S_OK;
}

HRESULT YaxVarCrtConnectionImp::GetOrientation(short& oOrientation) {
  if (!IsActive()) return kInputInactive;
  oOrientation = _orientation;
  return _hasOrientation ? S_OK : E_FAIL;
}

// Does not ask IsActive, so a fixed altitude can still be read after the bend or glue has been
// merged away.
HRESULT YaxVarCrtConnectionImp::GetFixedAltitude(double& oAltitude) {
  if (!_hasFixedAltitude) return E_FAIL;
  oAltitude = _fixedAltitude;
  return S_OK;
}

HRESULT YaxVarCrtConnectionImp::GetWBFactory(YaxWBFactory*& oFactory) {
  if (!IsActive()) return kInputInactive;
  if (_model == nullptr) return E_FAIL;
  oFactory = _model->GetWBFactory();
  return S_OK;
}

// A law given through SetAltitudeLaw takes precedence and needs no model. The default needs one,
// and without it the answer is E_FAIL with the output untouched.
HRESULT YaxVarCrtConnectionImp::GetAltitudeLaw(YaxWBExpression*& oLaw) {
  if (!IsActive()) return kInputInactive;
  if (_altitudeLaw != nullptr) {
    oLaw = _altitudeLaw;
    return S_OK;
  }
  YaxWBFactory* factory = nullptr;
  // S_OK from GetWBFactory also proves that _model is not null, which the thickness query below
  // relies on.
  if (GetWBFactory(factory) != S_OK || factory == nullptr) return E_FAIL;
  // Built anew at every call: the law follows the model's present thickness.
  oLaw = CreateDefaultAltitudeLaw(*factory, _model->GetThickness());
  return S_OK;
}

// With thickness 2, an angle of 3pi/4 gives 1 * 0.707 = 0.707, an angle of 0 gives 1, and -3pi/4
// gives 2 * (1 - 0.354) = 1.293. The nodes for the sine, the half thickness and pi/2 are each
// built once and used in several branches.
YaxWBExpression* YaxVarCrtConnectionImp::CreateDefaultAltitudeLaw(YaxWBFactory& iFactory, double iThickness) {
  YaxWBExpression* x = iFactory.CreateVariable();
  YaxWBExpression* halfPi =
      iFactory.CreateQuotient(iFactory.CreateConstantPi(), iFactory.CreateIntegerConstant(2));
  YaxWBExpression* minusHalfPi = iFactory.CreateProduct(iFactory.CreateIntegerConstant(-1), halfPi);
  // Both comparisons are strict, so exactly pi/2 or -pi/2 takes the middle value, which the outer
  // branches meet there.
  YaxWBExpression* above = iFactory.CreateGreater(x, halfPi);
  YaxWBExpression* thickness = iFactory.CreateConstant(YaxWBValue(iThickness));
  YaxWBExpression* half = iFactory.CreateQuotient(thickness, iFactory.CreateIntegerConstant(2));
  YaxWBExpression* sine = iFactory.CreateSin(x);
  YaxWBExpression* upper = iFactory.CreateProduct(half, sine);
  YaxWBExpression* below = iFactory.CreateLess(x, minusHalfPi);
  YaxWBExpression* lower = iFactory.CreateProduct(
      thickness, iFactory.CreateSum(iFactory.CreateIntegerConstant(1),
                                    iFactory.CreateQuotient(sine, iFactory.CreateIntegerConstant(2))));
  return iFactory.CreateIfThenElse(above, upper, iFactory.CreateIfThenElse(below, lower, half));
}

void YaxVarCrtConnectionImp::Dump(YaxNoxOutput& ioOut, const YaxVarCrtConnectionImp& iInput) {
  ioOut << DumpWord(iInput._type);
  // The cell's tag takes precedence; the support pair is printed only for a connection without
  // cell that has both supports.
  if (iInput._cell != nullptr) {
    ioOut << iInput._cell->GetPersistentTag() << "\n";
  } else if (iInput._support1 != nullptr && iInput._support2 != nullptr) {
    ioOut << " interne (" << iInput._support1->GetPersistentTag() << ", "
          << iInput._support2->GetPersistentTag() << ")"
          << "\n";
  }
  if (iInput._hasTargetAngle) ioOut << "d'angle cible = " << iInput._targetAngle << "\n";
  if (iInput._hasPreferredAngle) ioOut << "d'angle de préférence = " << iInput._preferredAngle << "\n";
  if (iInput._hasOrientation) ioOut << "d'orientation" << iInput._orientation << "\n";
}
