#include "bridge/VarTezVariable.h"

#include "YaxConstraintSolver.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxTezSolverLevels.h"

namespace {

// The solver's plain scalar; the library uses no other kind.
constexpr int kDefaultVariableType = 0;

}  // namespace

VarTezVariable::VarTezVariable() : VarTezEntity(VarTezEntity::Variable) {}

VarTezVariable::~VarTezVariable() = default;

void VarTezVariable::SetLowerLimit(bool iActive, double iValue) {
  _lowerActive = iActive;
  _lower = iValue;
}

void VarTezVariable::SetUpperLimit(bool iActive, double iValue) {
  _upperActive = iActive;
  _upper = iValue;
}

YaxCSVariable* VarTezVariable::GetTezVariable() {
  if (!_tezVariable) {
    _tezVariable = std::make_unique<YaxCSVariable>(kDefaultVariableType);
    _tezVariable->SetUserObj(this);
    _tezVariable->SetLimits(_lower, _upper);
    _tezVariable->SetLimitsActivity(_lowerActive, _upperActive);
  }
  return _tezVariable.get();
}

int VarTezVariable::AddToSolver(YaxConstraintSolver* iSolver) {
  YaxCSVariable* variable = GetTezVariable();
  variable->SetValue(_value);
  if (_fixed) variable->Fix();
  return iSolver ? iSolver->AddFreeVariable(variable) : 0;
}

double VarTezVariable::GetValue() const { return _tezVariable ? _tezVariable->GetValue() : _value; }

void VarTezVariable::SaveValue() {
  if (_tezVariable) _value = _tezVariable->GetValue();
}

void VarTezVariable::RemoveTezObjects() { _tezVariable.reset(); }

void VarTezVariable::DeleteTezObjets() { static_cast<void>(_tezVariable.release()); }

void AddTezLevelInSoftwareConfigurationWithPyrLevel(YaxSoftwareConfiguration* ioConfiguration) {
  YaxTezUpdateConfiguration(ioConfiguration);
}

void ForceTezLevelInSoftwareConfigurationWithPyrLevel(YaxSoftwareConfiguration* ioConfiguration) {
  ForceCurrentTezLevelInSoftwareConfiguration(ioConfiguration);
}
