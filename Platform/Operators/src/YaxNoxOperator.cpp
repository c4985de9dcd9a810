/*
 * Runs operators and records a run when the session asks for it. Run chooses the path: an
 * outermost run goes to RecordRun while runs are being recorded, and others go straight to
 * RunOperator. RecordRun still falls back to a plain run when IsRecordable gives no factory, which
 * is the default here.
 */
#include "YaxNoxOperator.h"

#include "RecordingSession.h"
#include "YaxExtGeoOperator.h"
#include "YaxExtNoxReplay.h"
#include "YaxNoxStream.h"

namespace {

using torvane::records::RecordingSession;
using torvane::records::RunStreams;

// Depth of Run calls on this thread, so that only the outermost run of a recording is recorded.
thread_local int tRunDepth = 0;

// The destructor restores the depth even when a run throws. A copy would count down twice, so
// copying is barred.
class RunNesting {
 public:
  RunNesting() { ++tRunDepth; }
  ~RunNesting() { --tRunDepth; }
  RunNesting(const RunNesting&) = delete;
  RunNesting& operator=(const RunNesting&) = delete;
  // If A runs B inside its own run, the depth is 1 for A and 2 for B, and only A is recorded.
  bool IsOutermost() const { return tRunDepth == 1; }
};

}  // namespace

const YaxNoxVirtualMetaClass& YaxNoxOperator::StaticMetaClass() {
  static const YaxNoxVirtualMetaClass meta("YaxNoxOperator", &YaxNoxVirtual::StaticMetaClass());
  return meta;
}

YaxNoxOperator::YaxNoxOperator(YaxGeoFactory* iFactory, YaxExtGeoOperator* iExtension)
    : _factory(iFactory), _extension(iExtension) {}

YaxNoxOperator::~YaxNoxOperator() { RecordingSession::Instance().Forget(*this); }

int YaxNoxOperator::Run() {
  const RunNesting nesting;
  if (nesting.IsOutermost() && RecordingSession::Instance().RecordsRuns()) return RecordRun();
  return RunOperator();
}

int YaxNoxOperator::RecordRun() {
  short level = 0;
  short version = 0;
  // Declared before the streams, so it is released after them; their contexts were given its
  // address.
  const auto factory = YaxCountedPtr<YaxExtNoxReplay>::Attach(IsRecordable(level, version));
  if (!factory) return RunOperator();

  RecordingSession& session = RecordingSession::Instance();
  RunStreams run = session.Begin(*this, *factory, level, version);
  // Written before the operator runs, because the run may change what it was given.
  WriteInput(run.input);
  const int result = RunOperator();
  WriteOutput(run.output);
  // If RunOperator throws, this is not reached and the run is not filed.
  session.End(run);
  return result;
}

const YaxString* YaxNoxOperator::GetOperatorId() {
  // Replay finds a loader by this identifier, so a recordable operator needs one of its own.
  static const YaxString id("YaxNoxOperator");
  return &id;
}

YaxSoftwareConfiguration* YaxNoxOperator::GetSoftwareConfiguration() { return nullptr; }
void YaxNoxOperator::Dump(YaxNoxOutput&) {}
YaxCheckDiagnostic YaxNoxOperator::CheckInput(YaxNoxOutput&) { return YaxCheckDiagnostic_Fine; }
void YaxNoxOperator::WriteInput(YaxNoxStream&) {}
void YaxNoxOperator::DumpOutput(YaxNoxStream&, YaxNoxOutput&, int) {}
void YaxNoxOperator::DumpOutput(YaxNoxOutput&) {}
YaxCheckDiagnostic YaxNoxOperator::CheckOutput(YaxNoxOutput&) { return YaxCheckDiagnostic_Fine; }
void YaxNoxOperator::WriteOutput(YaxNoxStream&) {}
bool YaxNoxOperator::ValidateOutput(YaxNoxStream&, YaxNoxOutput&, int) { return true; }
YaxExtNoxReplay* YaxNoxOperator::IsRecordable(short&, short&) { return nullptr; }

void YaxNoxOperator::RegisterFactory(YaxGeoFactory* iFactory) {
  // Null and repeated factories are left out, so a factory registered twice here is listed once.
  if (iFactory && !_registeredFactories.Contains(iFactory)) _registeredFactories.Append(iFactory);
}

void YaxNoxOperator::UnregisterFactory(YaxGeoFactory* iFactory) {
  _registeredFactories.RemoveValue(iFactory);
}
