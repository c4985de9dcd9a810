#include "YaxNoxStream.h"

#include "YaxBody.h"
#include "YaxFailureReport.h"
#include "YaxGeoFactory.h"
#include "YaxGeometryParams.h"

YaxNoxReplayContext::YaxNoxReplayContext()
    : _replay(YaxCountedPtr<YaxExtNoxReplay>::Attach(new YaxExtNoxReplay)) {}

YaxNoxReplayContext::YaxNoxReplayContext(YaxExtNoxReplay* iReplay, bool iMultipleRun, bool iFirstRun)
    : _replay(iReplay), _multipleRun(iMultipleRun), _firstRun(iFirstRun) {}

YaxNoxStream::YaxNoxStream() : _context(std::make_unique<YaxNoxReplayContext>()) {}

YaxNoxStream::YaxNoxStream(const std::vector<std::uint8_t>& iSavedForm) : YaxNoxStream() {
  if (YaxFailed(Load(iSavedForm))) SetFailed();
}

YaxExtNoxReplay* YaxNoxStream::GetReplayInCharge(const char* iCaller) const {
  YaxExtNoxReplay* replay = _context ? _context->GetReplay() : nullptr;
  if (!replay) YaxNoxnull(iCaller, __FILE__, __LINE__);
  return replay;
}

namespace {

// Stored entry types of record streams, after those of the typed stream.
enum class NoxEntry : std::uint8_t { GeometryBlock = YaxMathStream::kFirstDerivedType };

constexpr std::uint8_t Code(NoxEntry iType) { return static_cast<std::uint8_t>(iType); }

// The factory whose objects a block carries: that of the first object.
const YaxGeoFactory* FactoryOf(const YaxListPtrYaxGeometry& iObjects) {
  for (const YaxGeometry* object : iObjects)
    if (object) return object->GetContainer();
  return nullptr;
}

}  // namespace

HRESULT YaxNoxStream::WriteGeometryQrx(const YaxListPtrYaxGeometry& iObjects, const char* iLabel) {
  std::vector<std::uint8_t> block;
  if (const YaxGeoFactory* factory = FactoryOf(iObjects))
    block = factory->WriteGeometryBlock(iObjects);
  else
    block = YaxGeoFactory().WriteGeometryBlock(iObjects);
  WriteEntry(Code(NoxEntry::GeometryBlock), iLabel, block.data(), block.size());
  return S_OK;
}

HRESULT YaxNoxStream::WriteGeometryQrx(int iCount, YaxGeometry* const* iObjects, const char* iLabel) {
  YaxListPtrYaxGeometry objects;
  for (int k = 0; k < iCount; ++k) objects.Append(iObjects ? iObjects[k] : nullptr);
  return WriteGeometryQrx(objects, iLabel);
}

HRESULT YaxNoxStream::WriteGeometryQrx(const YaxListPtrYaxBody& iBodies, const char* iLabel) {
  YaxListPtrYaxGeometry objects;
  for (YaxBody* body : iBodies) objects.Append(body);
  return WriteGeometryQrx(objects, iLabel);
}

HRESULT YaxNoxStream::ReadBlock(int iCount, bool iBodiesOnly, YaxListPtrYaxGeometry& oObjects,
                                YaxGeoFactory** oFactory) {
  // Every entry of a block takes at least one byte, so no record holds more entries than bytes.
  const bool possible = iCount >= 0 && static_cast<std::size_t>(iCount) <= GetBytesLeft();
  auto refuse = [&] {
    SetFailed();
    for (int k = 0; possible && k < iCount; ++k) oObjects.Append(nullptr);
    return E_FAIL;
  };
  const std::uint8_t* value = nullptr;
  std::size_t size = 0;
  if (!possible || !ReadEntry(Code(NoxEntry::GeometryBlock), value, size)) return refuse();
  YaxListPtrYaxGeometry objects;
  auto factory = YaxGeoFactory::ReadGeometryBlock(std::vector<std::uint8_t>(value, value + size), objects);
  if (!factory || objects.Size() != iCount) return refuse();
  if (iBodiesOnly)
    for (const YaxGeometry* object : objects)
      if (object && !object->IsATypeOf(YaxGeometryType::Body)) return refuse();
  YaxExtNoxReplay* replay = GetReplayInCharge("YaxNoxStream::ReadGeometryQrx");
  if (!replay) return refuse();
  if (oFactory) *oFactory = factory.get();
  replay->AddToolsToDelete(factory.release());
  oObjects.Append(objects);
  return S_OK;
}

HRESULT YaxNoxStream::ReadGeometryQrx(int iCount, YaxListPtrYaxGeometry& oObjects, const char* iLabel,
                                      YaxGeoFactory** oFactory) {
  return ReadBlock(iCount, false, oObjects, oFactory);
}

HRESULT YaxNoxStream::ReadGeometryQrx(int iCount, YaxGeometry** oObjects, const char* iLabel) {
  YaxListPtrYaxGeometry objects;
  const HRESULT result = ReadBlock(iCount, false, objects, nullptr);
  if (oObjects)
    for (int k = 0; k < iCount; ++k) oObjects[k] = k < objects.Size() ? objects[k + 1] : nullptr;
  return result;
}

HRESULT YaxNoxStream::ReadGeometryQrx(int iCount, YaxListPtrYaxBody& oBodies, const char* iLabel) {
  YaxListPtrYaxGeometry objects;
  const HRESULT result = ReadBlock(iCount, true, objects, nullptr);
  for (YaxGeometry* object : objects) oBodies.Append(static_cast<YaxBody*>(object));
  return result;
}

HRESULT YaxNoxStream::WriteCrvLimits(const YaxCrvLimits& iLimits, const char* iLabel) {
  WriteDouble(iLimits.GetFirstParam(), iLabel);
  return WriteDouble(iLimits.GetLastParam(), iLabel);
}

HRESULT YaxNoxStream::ReadCrvLimits(YaxCrvLimits& oLimits, const YaxCurve* iCurve, const char* iLabel) {
  double first = 0.0, last = 0.0;
  if (YaxFailed(ReadDouble(first, iLabel)) || YaxFailed(ReadDouble(last, iLabel))) return E_FAIL;
  oLimits.SetExtremities(YaxCrvParam(first, iCurve), YaxCrvParam(last, iCurve));
  return S_OK;
}

std::string YaxNoxStream::DescribeType(std::uint8_t iType) const {
  if (iType == Code(NoxEntry::GeometryBlock)) return "GeometryBlock";
  return YaxMathStream::DescribeType(iType);
}

std::string YaxNoxStream::DescribeValue(std::uint8_t iType, const std::uint8_t* iValue,
                                        std::size_t iSize) const {
  if (iType == Code(NoxEntry::GeometryBlock)) return "(" + std::to_string(iSize) + " bytes)";
  return YaxMathStream::DescribeValue(iType, iValue, iSize);
}
