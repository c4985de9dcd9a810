// The record stream of operators: a typed stream (YaxMathStream) that knows which record it carries.
//
// Its replay context tells a writer or a loader whether the record belongs to a multiple run (one
// operator run several times in a row), whether the current run is the first of it, and which replay
// object is in charge. Multiple and not first is a further-run record; the flags read at replay are
// those written. A new stream has a single-run context (first run) with a replay object of its own,
// so that what a loader hands over lives as long as the stream outside a replay. During a recording
// or a replay the platform gives the stream the context of that record. Tests may change the context
// or remove it; writers and loaders that need one report YaxNoxnull when it is missing.
#pragma once

#include <memory>

#include "YaxBaseUnknown.h"
#include "YaxExtNoxReplay.h"
#include "YaxMathStream.h"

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

 private:
  std::unique_ptr<YaxNoxReplayContext> _context;
};
