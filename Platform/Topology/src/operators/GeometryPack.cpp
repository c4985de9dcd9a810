// Packs of curves: their record, their comparison by shape and their copy into another factory.
//
// Record of a pack (all labels empty but the first):
//   ULong count "YaxGeometryPack"
//   per curve: UChar kind (0 empty place, 1 curve in space, 2 p-curve), then for 1: String carrier,
//   Double first, Double last; for 2: String surface, four Doubles of its limits, String 2D
//   carrier, Double first, Double last.
// Carriers are the kernel's text form written with 17 significant digits, so doubles come back
// bit for bit.

#include "YaxGeometryPack.h"

#include <GeomTools.hxx>
#include <Standard_Failure.hxx>

#include <new>
#include <sstream>

#include "KernelText.h"
#include "OperatorKernel.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxMathStream.h"
#include "YaxNoxOutput.h"

namespace {

// These values are written to the record as a byte, so changing one would make existing records
// unreadable or misread.
enum class PackedKind : unsigned char { Empty = 0, Curve = 1, PCurve = 2 };

// Points compared along each curve, ends included.
constexpr int kComparedPoints = 9;

// The template parameter shares its name with the kernel's Handle macro. That macro takes an
// argument, so it is expanded only where a parenthesis follows the name, which is not the case in
// this function.
template <class Handle>
std::string ToText(const Handle& iCarrier) {
  std::ostringstream text;
  text.precision(17);
  GeomTools::Write(iCarrier, text);
  return text.str();
}

// An edge curve stands for the curve that evaluates it, so a pack works on carriers and not on
// edge curves. The answer is null for an empty place and also for an edge curve that has neither a
// 3D curve nor a p-curve.
const YaxCurve* Packed(const YaxCurve* iCurve) { return iCurve ? YaxEvaluatingCurve(*iCurve) : nullptr; }

// Expects a curve that has been through Packed. An edge curve given directly would count as a
// curve in space, whatever lies behind it.
PackedKind KindOf(const YaxCurve* iCurve) {
  if (!iCurve) return PackedKind::Empty;
  return iCurve->IsATypeOf(YaxGeometryType::PCurve) ? PackedKind::PCurve : PackedKind::Curve;
}

// One curve read from a record into a factory, or false.
bool ReadCurve(YaxMathStream& iStream, YaxGeoFactory& ioFactory, YaxCurve*& oCurve) {
  // Success and an empty place are told apart by two answers: true with a null curve is an empty
  // place, while false means that the record is unreadable and the whole read has to stop.
  unsigned char kind = 0;
  if (iStream.ReadUChar(kind) < 0) return false;
  oCurve = nullptr;
  if (kind == static_cast<unsigned char>(PackedKind::Empty)) return true;
  double first = 0.0, last = 0.0;
  std::string text;
  if (kind == static_cast<unsigned char>(PackedKind::Curve)) {
    if (iStream.ReadString(text) < 0 || iStream.ReadDouble(first) < 0 || iStream.ReadDouble(last) < 0)
      return false;
    oCurve = YaxCreateCurve(ioFactory, YaxCurveFromText(text), YaxCrvLimits(first, last));
    return oCurve != nullptr;
  }
  // A kind byte above 2 is refused, since the length of what follows it is unknown and the next
  // curve could not be found.
  if (kind != static_cast<unsigned char>(PackedKind::PCurve)) return false;
  double limits[4] = {0.0, 0.0, 0.0, 0.0};
  std::string curveText;
  if (iStream.ReadString(text) < 0) return false;
  // The order is U min, U max, V min, V max, the same in which StreamInto writes them.
  for (double& limit : limits)
    if (iStream.ReadDouble(limit) < 0) return false;
  if (iStream.ReadString(curveText) < 0 || iStream.ReadDouble(first) < 0 || iStream.ReadDouble(last) < 0)
    return false;
  // The record holds the surface with each p-curve, so p-curves that shared one surface before
  // streaming each get their own here.
  YaxSurface* surface = YaxCreateSurface(ioFactory, YaxSurfaceFromText(text),
                                         YaxSurLimits(limits[0], limits[1], limits[2], limits[3]));
  if (!surface) return false;
  oCurve = YaxCreatePCurve(ioFactory, YaxCurve2dFromText(curveText), surface, YaxCrvLimits(first, last));
  return oCurve != nullptr;
}

// A copy of a curve in another factory (with a copy of a p-curve's surface).
YaxCurve* CopyInto(const YaxCurve& iCurve, YaxGeoFactory& ioFactory) {
  if (iCurve.IsATypeOf(YaxGeometryType::PCurve)) {
    const auto& pcurve = static_cast<const YaxPCurve&>(iCurve);
    const YaxSurface* surface = pcurve.GetSurface();
    // Copy answers a general geometry handle, hence the cast back. The carrier is duplicated, so
    // that changing the geometry in one factory does not reach the other.
    YaxSurface* copy =
        YaxCreateSurface(ioFactory, Handle(Geom_Surface)::DownCast(surface->GetCarrier().surface->Copy()),
                         surface->GetLimits());
    if (!copy) return nullptr;
    return YaxCreatePCurve(ioFactory, Handle(Geom2d_Curve)::DownCast(pcurve.GetCarrier().curve2d->Copy()),
                           copy, pcurve.GetLimits());
  }
  return YaxCreateCurve(ioFactory, Handle(Geom_Curve)::DownCast(iCurve.GetCarrier().curve->Copy()),
                        iCurve.GetLimits());
}

}  // namespace

YaxGeometryPack::YaxGeometryPack(YaxSoftwareConfiguration* iConfiguration, YaxGeoFactory* iFactory)
    : _configuration(iConfiguration), _factory(iFactory) {}

YaxGeometryPack::~YaxGeometryPack() = default;

// Empty places are appended as null, so that positions in the list match those in the pack.
void YaxGeometryPack::GetCurves(YaxListPtrYaxCurve& oCurves) const {
  for (YaxCurve* curve : _curves) oCurves.Append(curve);
}

// The factory given at construction comes first. Without one, the answer is null until Read has
// made the pack's own factory.
YaxGeoFactory* YaxGeometryPack::GetFactory() const { return _factory ? _factory : _ownFactory.get(); }

HRESULT YaxGeometryPack::Stream(YaxMathStream& oStream) const {
  // The record is built aside, so that a kernel failure leaves the stream as it was.
  YaxMathStream record;
  try {
    StreamInto(record);
  } catch (const Standard_Failure&) {
    return E_FAIL;
  }
  oStream.Append(record);
  return S_OK;
}

void YaxGeometryPack::StreamInto(YaxMathStream& oStream) const {
  // The count includes empty places, each of which still writes its kind byte. Read relies on that
  // when it checks the count.
  oStream.WriteULong(static_cast<YaxULONG32>(_curves.size()), "YaxGeometryPack");
  for (const YaxCurve* entry : _curves) {
    const YaxCurve* curve = Packed(entry);
    const PackedKind kind = KindOf(curve);
    oStream.WriteUChar(static_cast<unsigned char>(kind));
    if (kind == PackedKind::Empty) continue;
    // The range comes from the entry itself and not from the curve behind it, so an edge curve is
    // recorded with its own limits.
    const YaxCrvLimits& limits = entry->GetLimits();
    if (kind == PackedKind::PCurve) {
      const auto* pcurve = static_cast<const YaxPCurve*>(curve);
      const YaxSurface* surface = pcurve->GetSurface();
      oStream.WriteString(ToText(surface->GetCarrier().surface).c_str());
      const YaxSurLimits& box = surface->GetLimits();
      for (double limit : {box.GetUMin(), box.GetUMax(), box.GetVMin(), box.GetVMax()})
        oStream.WriteDouble(limit);
      oStream.WriteString(ToText(pcurve->GetCarrier().curve2d).c_str());
    } else {
      oStream.WriteString(ToText(curve->GetCarrier().curve).c_str());
    }
    oStream.WriteDouble(limits.GetFirstParam());
    oStream.WriteDouble(limits.GetLastParam());
  }
}

HRESULT YaxGeometryPack::Read(YaxMathStream& iStream) {
  YaxULONG32 count = 0;
  // Each curve takes at least one byte, its kind, so a count is first tested against that many
  // bytes before anything is read for it.
  if (iStream.ReadULong(count) < 0 || !iStream.CanHold(count, YaxMathStreamType::UChar)) return E_FAIL;
  if (!GetFactory()) _ownFactory = std::make_unique<YaxGeoFactory>();
  YaxGeoFactory& factory = *GetFactory();
  // The curves are gathered aside and added in one go at the end, so a record that fails halfway
  // leaves the pack's list unchanged. A successful read adds to the curves already held and does
  // not replace them.
  std::vector<YaxCurve*> read;
  try {
    for (YaxULONG32 k = 0; k < count; ++k) {
      YaxCurve* curve = nullptr;
      if (!ReadCurve(iStream, factory, curve)) return E_FAIL;
      read.push_back(curve);
    }
  } catch (const Standard_Failure&) {
    return E_FAIL;
  } catch (const std::bad_alloc&) {
    // A record may announce more poles than it holds.
    return E_FAIL;
  }
  _curves.insert(_curves.end(), read.begin(), read.end());
  return S_OK;
}

// The answer is true when the packs differ, not when they match. Without an output the verdict is
// the same and only the messages are dropped.
bool YaxGeometryPack::Compare(const YaxGeometryPack& iOther, YaxNoxOutput* oOutput, double iTolerance,
                              double iSecondTolerance, const YaxRawColldouble* iValues, bool iFlag) const {
  // Answers true whatever happens, so that a caller can write the message and set the verdict in
  // one expression.
  auto report = [&](const std::string& iText) {
    if (oOutput) *oOutput << iText << "\n";
    return true;
  };
  // Packs of different sizes are not compared any further, as the curves are paired by position.
  // Other differences do not stop the loop, so each differing curve gets its own message.
  if (_curves.size() != iOther._curves.size())
    return report("the packs hold " + std::to_string(_curves.size()) + " and " +
                  std::to_string(iOther._curves.size()) + " curves");
  bool differ = false;
  for (std::size_t k = 0; k < _curves.size(); ++k) {
    const YaxCurve* mine = _curves[k];
    const YaxCurve* other = iOther._curves[k];
    const std::string which = "curve " + std::to_string(k + 1);
    if (KindOf(Packed(mine)) != KindOf(Packed(other))) {
      differ = report(which + " is of another kind");
      continue;
    }
    // The kinds are equal at this point, so neither side has a curve to evaluate.
    if (!mine) continue;
    double worst = 0.0;
    for (int i = 0; i < kComparedPoints; ++i) {
      // Both curves are taken at the same fraction of their own limits, so i = 2 gives 0.25 on
      // each. Ranges may differ between them, but the same shape run in the opposite direction
      // counts as different.
      const double r = static_cast<double>(i) / (kComparedPoints - 1);
      YaxCrvParam a, b;
      a.SetParam(r, mine->GetLimits().GetFirst(), mine->GetLimits().GetLast());
      b.SetParam(r, other->GetLimits().GetFirst(), other->GetLimits().GetLast());
      worst = std::max(worst, mine->GetPoint(a.GetParam()).DistanceTo(other->GetPoint(b.GetParam())));
    }
    // A distance equal to the tolerance still passes. The message numbers curves from 1.
    if (worst > iTolerance) differ = report(which + " is off by " + std::to_string(worst));
  }
  return differ;
}

// The caller owns the pack that is returned. On a kernel failure the half-filled copy is deleted
// and null is returned.
YaxGeometryPack* YaxGeometryPack::TransfertIntoOtherFactory(YaxGeoFactory* iFactory) const {
  if (!iFactory) return nullptr;
  auto copy = std::make_unique<YaxGeometryPack>(_configuration, iFactory);
  try {
    // An edge curve arrives in the copy as the curve that evaluates it. An entry with nothing to
    // evaluate is passed on as null.
    for (const YaxCurve* curve : _curves)
      copy->AddCurve(Packed(curve) ? CopyInto(*Packed(curve), *iFactory) : nullptr);
  } catch (const Standard_Failure&) {
    return nullptr;
  }
  return copy.release();
}
