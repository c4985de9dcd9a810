#include "carton/YaxVariationalBend.h"

#include <cmath>

#include "YaxGeometry.h"
#include "YaxNoxOutput.h"
#include "carton/YaxVariationalWall.h"

YaxVariationalBend::YaxVariationalBend(YaxGeometry* iCell, YaxVariationalCartonModel* iModel)
    : YaxVariationalConnection(iCell, iModel), _pEquivalentBend(this) {}

YaxVariationalBend::YaxVariationalBend(YaxVarCrtConnection* iInput, YaxVariationalCartonModel* iModel)
    : YaxVariationalConnection(iInput, iModel), _pEquivalentBend(this) {}

bool YaxVariationalBend::IsActive() const {
  return _pEquivalentBend != nullptr ? _pEquivalentBend->GetOwnActiveFlag() : _active;
}

YaxVariationalBend* YaxVariationalBend::GetRepresentative(int* oSign) const {
  // Chains are short (an equivalent bend is usually a representative); the bound only guards
  // against a loop that a faulty caller could make.
  const YaxVariationalBend* bend = this;
  int sign = 1;
  for (int step = 0; bend->_pEquivalentBend != nullptr && bend->_pEquivalentBend != bend && step < 1000;
       ++step) {
    sign *= bend->_sign;
    bend = bend->_pEquivalentBend;
  }
  if (oSign != nullptr) *oSign = sign;
  return const_cast<YaxVariationalBend*>(bend);
}

void YaxVariationalBend::AppendName(YaxNoxOutput& ioOut) const {
  if (!_active) ioOut << " inactive ";
  if (_cell != nullptr) {
    ioOut << "bend " << _cell->GetPersistentTag();
    return;
  }
  ioOut << "internal bend ";
  if (_pWall1 != nullptr) ioOut << *_pWall1 << "_";
  if (_pWall2 != nullptr) ioOut << *_pWall2;
}

void YaxVariationalBend::SortByAbsoluteAngle(YaxListPtrYaxVariationalBend& ioBends) {
  auto magnitude = [](const YaxVariationalBend* iBend) {
    return iBend != nullptr ? std::fabs(iBend->GetCurrentAngle()) : 0.0;
  };
  ioBends.QuickSort([&](const YaxVariationalBend* iA, const YaxVariationalBend* iB) {
    return magnitude(iA) - magnitude(iB) > 0 ? 1 : -1;
  });
}

YaxNoxOutput& operator<<(YaxNoxOutput& ioOut, const YaxVariationalBend& iBend) {
  if (!iBend._active) ioOut << " inactive ";
  if (iBend._cell != nullptr) return ioOut << "bend " << iBend._cell->GetPersistentTag();
  ioOut << "internal bend ";
  if (iBend._pWall1 != nullptr) ioOut << "(" << *iBend._pWall1 << " , ";
  if (iBend._pWall2 != nullptr) ioOut << *iBend._pWall2 << ")";
  return ioOut;
}
