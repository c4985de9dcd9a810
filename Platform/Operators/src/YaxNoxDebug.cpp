/*
 * Notes colour and visibility requests in a list while noting is on, and moves the bodies of a
 * geometry factory to and from a stream. The noted objects are kept as addresses and not read
 * here. The two container methods must keep the same order: body count, then geometry.
 */
#include "YaxNoxDebug.h"

#include "YaxBody.h"
#include "YaxGeoFactory.h"
#include "YaxNoxStream.h"

namespace {

struct Notes {
  bool on = false;
  std::vector<YaxNoxDebugCall> calls;
};

Notes& TheNotes() {
  static Notes notes;
  return notes;
}

void Note(const YaxNoxDebugCall& iCall) {
  Notes& notes = TheNotes();
  // Requests made while noting is off are dropped, not queued.
  if (notes.on) notes.calls.push_back(iCall);
}

}  // namespace

void YaxNoxDebug::PutColor(const void* iObject, int iColour) {
  // The 1 is the number of colour values given; the overload below passes 3, and Show and NoShow
  // pass 0.
  Note({YaxNoxDebugRequest::PutColor, iObject, 1, {iColour, 0, 0}});
}

void YaxNoxDebug::PutColor(const void* iObject, int iRed, int iGreen, int iBlue) {
  Note({YaxNoxDebugRequest::PutColor, iObject, 3, {iRed, iGreen, iBlue}});
}

void YaxNoxDebug::Show(const void* iObject) { Note({YaxNoxDebugRequest::Show, iObject, 0, {0, 0, 0}}); }
void YaxNoxDebug::NoShow(const void* iObject) { Note({YaxNoxDebugRequest::NoShow, iObject, 0, {0, 0, 0}}); }

void YaxNoxDebug::SetNoting(bool iOn) {
  TheNotes().on = iOn;
  // Switching off also empties the list, so calls must be read before that.
  if (!iOn) TheNotes().calls.clear();
}

const std::vector<YaxNoxDebugCall>& YaxNoxDebug::GetCalls() { return TheNotes().calls; }
void YaxNoxDebug::ClearCalls() { TheNotes().calls.clear(); }

HRESULT YaxNoxDebug::NoxWriteRootContainer(YaxNoxStream& ioStream, const YaxGeoFactory& iFactory) {
  YaxListPtrYaxBody bodies;
  iFactory.GetBodies(bodies);
  ioStream.WriteLong(bodies.Size(), "RootBodies");
  return ioStream.WriteGeometryQrx(bodies, "RootContainer");
}

YaxGeoFactory* YaxNoxDebug::NoxLoadRootContainer(YaxNoxStream& ioStream) {
  YaxLONG32 count = 0;
  if (YaxFailed(ioStream.ReadLong(count))) return nullptr;
  YaxListPtrYaxGeometry bodies;
  YaxGeoFactory* factory = nullptr;
  // The geometry read needs the count beforehand, which is why it is written first.
  if (YaxFailed(ioStream.ReadGeometryQrx(count, bodies, "", &factory))) return nullptr;
  return factory;
}
