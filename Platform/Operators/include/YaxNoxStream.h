// The record stream of operators: a typed stream (YaxMathStream) that knows which record it carries.
//
// Its replay context tells a writer or a loader whether the record belongs to a multiple run (one
// operator run several times in a row), whether the current run is the first of it, and which replay
// object is in charge. Multiple and not first is a further-run record; the flags read at replay are
// those written. A new stream has a single-run context (first run) with a replay object of its own,
// so that what a loader hands over lives as long as the stream outside a replay. During a recording
// or a replay the platform gives the stream the context of that record. Tests may change the context
// or remove it; writers and loaders that need one report YaxNoxnull when it is missing.
//
// Geometry blocks carry bodies, surfaces and p-curves (each p-curve with its own surface) with every
// tag, manifold and declaration, as one entry; the caller records the count itself. A block read
// back gives its objects in order, in one new factory with the writer's tolerances (the container of
// each object). That factory is handed to the stream's replay object, so it lives until the replay
// ends, or as long as the stream outside a replay; the objects are borrowed.
//   stream.WriteLong(n);  stream.WriteGeometryQrx(n, bodies);
//   stream.ReadLong(n);   stream.ReadGeometryQrx(n, bodies);  factory = bodies[0]->GetContainer();
#pragma once

#include <memory>

#include "YaxBaseUnknown.h"
#include "YaxExtNoxReplay.h"
#include "YaxMathStream.h"
#include "YaxTopologyTypes.h"

class YaxCrvLimits;

class YaxNoxReplayContext {
 public:
  // A single-run context with a replay object of its own.
  YaxNoxReplayContext();
  // The replay object is shared (a reference is taken); it may be null.
  YaxNoxReplayContext(YaxExtNoxReplay* iReplay, bool iMultipleRun, bool iFirstRun);

  bool IsMultipleRun() const { return _multipleRun; }
  bool IsFirstRun() const { return _firstRun; }
  // A later run of a multiple run, whose record holds only what changed.
  bool IsFurtherRun() const { return _multipleRun && !_firstRun; }
  // The replay object in charge (borrowed), or null.
  YaxExtNoxReplay* GetReplay() const { return _replay.get(); }

  void SetMultipleRun(bool iMultipleRun) { _multipleRun = iMultipleRun; }
  void SetFirstRun(bool iFirstRun) { _firstRun = iFirstRun; }
  void SetReplay(YaxExtNoxReplay* iReplay) { _replay = YaxCountedPtr<YaxExtNoxReplay>(iReplay); }

 private:
  YaxCountedPtr<YaxExtNoxReplay> _replay;
  bool _multipleRun = false;
  bool _firstRun = true;
};

class YaxNoxStream : public YaxMathStream {
 public:
  YaxNoxStream();
  // A stream over the saved form of another (see YaxMathStream::Save); a foreign or cut header
  // leaves it empty and failed.
  explicit YaxNoxStream(const std::vector<std::uint8_t>& iSavedForm);

  // Null when the context was removed.
  YaxNoxReplayContext* GetReplayContext() const { return _context.get(); }
  // Replaces the context; null removes it.
  void SetReplayContext(std::unique_ptr<YaxNoxReplayContext> iContext) { _context = std::move(iContext); }

  // The replay object of the context, or null (with a YaxNoxnull report) when there is none.
  YaxExtNoxReplay* GetReplayInCharge(const char* iCaller) const;

  // Writes the iCount objects (none for 0) of the first object's factory; null entries, and objects
  // that are no body, surface or p-curve or belong to another factory, come back null.
  HRESULT WriteGeometryQrx(int iCount, YaxGeometry* const* iObjects, const char* iLabel = "");
  HRESULT WriteGeometryQrx(const YaxListPtrYaxGeometry& iObjects, const char* iLabel = "");
  HRESULT WriteGeometryQrx(const YaxListPtrYaxBody& iBodies, const char* iLabel = "");
  // Reads a block of iCount entries into oObjects[0 .. iCount - 1]. A block of another count, one
  // that fails its length or checksum, a stream already failed or one without a replay object fail
  // the stream: every entry is then null and nothing of the block is kept.
  HRESULT ReadGeometryQrx(int iCount, YaxGeometry** oObjects, const char* iLabel = "");
  // The same, appending the iCount entries to the list (nulls included), and giving the new factory
  // (borrowed; made for an empty block too) when asked. A count that the stream cannot hold
  // (negative, or more than the bytes left) appends nothing. The body form also fails on an entry
  // that is no body.
  HRESULT ReadGeometryQrx(int iCount, YaxListPtrYaxGeometry& oObjects, const char* iLabel = "",
                          YaxGeoFactory** oFactory = nullptr);
  HRESULT ReadGeometryQrx(int iCount, YaxListPtrYaxBody& oBodies, const char* iLabel = "");

  // The two parameters of curve limits.
  HRESULT WriteCrvLimits(const YaxCrvLimits& iLimits, const char* iLabel = "");
  // Limits on iCurve (borrowed, may be null); untouched when the read fails.
  HRESULT ReadCrvLimits(YaxCrvLimits& oLimits, const YaxCurve* iCurve, const char* iLabel = "");

 protected:
  std::string DescribeType(std::uint8_t iType) const override;
  std::string DescribeValue(std::uint8_t iType, const std::uint8_t* iValue, std::size_t iSize) const override;

 private:
  // The shared reading of a block; iBodiesOnly refuses entries that are no body.
  HRESULT ReadBlock(int iCount, bool iBodiesOnly, YaxListPtrYaxGeometry& oObjects, YaxGeoFactory** oFactory);

  std::unique_ptr<YaxNoxReplayContext> _context;
};
