/*
 * Replays a record by rebuilding its operator from the recorded input, running it and letting it
 * compare itself with the recorded output. Preparation finds a factory that lists the operator and
 * then its loader; the runs follow in recorded order. The loader builds the operator for the first
 * run, and the operator's extension creates or updates it for later ones. Failures and standard
 * exceptions become the message of the result, so one bad record does not stop the replay of a
 * file.
 */
#include "YaxNoxReplayer.h"

#include <dlfcn.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "RecordingSession.h"
#include "YaxDictionary.h"
#include "YaxExtGeoOperator.h"
#include "YaxExtNoxReplay.h"
#include "YaxNoxOperator.h"
#include "YaxNoxStream.h"

namespace {

using YaxNoxLoader = YaxNoxOperator* (*)(YaxNoxStream&, short, short);

// An operator identified as "Abc" is loaded through the exported symbol YaxLoadAbc.
constexpr const char* kLoaderPrefix = "YaxLoad";
constexpr const char* kFactoryInterface = "YaxINoxStreamFactory";

// Raised inside a replay to end it with a message.
struct ReplayFailure {
  std::string message;
};

// Being noreturn lets functions that answer a value end with this call.
[[noreturn]] void Fail(std::string iMessage) { throw ReplayFailure{std::move(iMessage)}; }

class Replay {
 public:
  Replay(const YaxNoxRecord& iRecord, YaxNoxOutput& ioOutput) : _record(iRecord), _output(ioOutput) {}
  // Popping from the back deletes the newest operator first.
  ~Replay() {
    // The rebuilt operators go before the replay object that keeps what their loaders read.
    while (!_operators.empty()) _operators.pop_back();
  }

  // A run that differs still counts as replayed, but not as validated. A failure skips both
  // assignments, while the run count, passed by reference, keeps the runs done so far.
  YaxNoxReplayResult Run() {
    YaxNoxReplayResult result;
    result.operatorId = _record.operatorId;
    try {
      Prepare();
      result.validated = ReplayRuns(result.runs, result.message);
      result.replayed = true;
    } catch (const ReplayFailure& failure) {
      result.message = YaxString(failure.message);
    } catch (const std::exception& raised) {
      result.message = YaxString(Subject() + " raised an error during its replay: " + raised.what());
    }
    return result;
  }

 private:
  std::string Subject() const { return "operator '" + _record.operatorId.str() + "'"; }

  void Prepare() {
    if (_record.runs.empty()) Fail("the record of " + Subject() + " holds no run");
    if (_record.writerFailed) Fail("the record of " + Subject() + " was marked failed while it was written");
    // The factory comes first, so the symbol of an operator that no factory lists is not even
    // looked up.
    _replay = FindFactory();
    _loader = FindLoader();
  }

  // The first registered stream factory that lists the operator. Each is made through the creator
  // registered under its class name and asked in turn; the factory class that the record names is
  // not trusted for this.
  YaxCountedPtr<YaxExtNoxReplay> FindFactory() const {
    for (const YaxDictionaryEntry& entry : YaxListImplementationsOf(kFactoryInterface)) {
      const YaxFunctionCreation create = YaxLookupFunctionCreation(entry.implementation->GetName());
      if (!create) continue;
      const auto object = YaxCountedPtr<YaxBaseUnknown>::Attach(create());
      // Where the entry has a creation function, it supplies the interface to ask; otherwise the
      // object itself is asked. A null result fails the cast below and the entry is skipped.
      YaxBaseUnknown* seen = object && entry.creation ? entry.creation(object.get(), nullptr) : object.get();
      auto* factory = dynamic_cast<YaxINoxStreamFactory*>(seen);
      if (!factory || !Lists(*factory)) continue;
      // A factory that is itself a replay object is used directly, with a reference of its own
      // that outlasts the local one. Any other factory only vouches for the operator, and a plain
      // replay object does the holding.
      if (auto* replay = dynamic_cast<YaxExtNoxReplay*>(factory))
        return YaxCountedPtr<YaxExtNoxReplay>(replay);
      return YaxCountedPtr<YaxExtNoxReplay>::Attach(new YaxExtNoxReplay);
    }
    Fail(Subject() + " is refused: no registered stream factory lists it");
  }

  bool Lists(YaxINoxStreamFactory& iFactory) const {
    YaxListValYaxString listed;
    return YaxSucceeded(iFactory.GetAvailableOperators(listed)) && listed.Contains(_record.operatorId);
  }

  YaxNoxLoader FindLoader() const {
    const std::string symbol = kLoaderPrefix + _record.operatorId.str();
    // The search covers what the process has already loaded and loads nothing, so the operator's
    // library must be present beforehand.
    void* found = dlsym(RTLD_DEFAULT, symbol.c_str());
    if (!found) Fail(Subject() + " has no loader in this process: " + symbol + " is not exported");
    // The cast cannot check the signature; the exported function has to match YaxNoxLoader
    // exactly.
    return reinterpret_cast<YaxNoxLoader>(found);
  }

  // Gives the stream the same kind of context it had when recorded; only the run at index 0 is
  // marked as the first.
  YaxNoxStream StreamOf(const YaxNoxStreamBytes& iBytes, bool iFirstRun) const {
    YaxNoxStream stream(iBytes);
    stream.SetReplayContext(
        std::make_unique<YaxNoxReplayContext>(_replay.get(), _record.multipleRun, iFirstRun));
    return stream;
  }

  // Answers whether every run validated; oMessage names the first that did not.
  bool ReplayRuns(int& oRuns, YaxString& oMessage) {
    // Needed because the operators run through the same Run that records. Its destructor ends the
    // pause even when a failure is thrown.
    const torvane::records::RecordingPause pause;
    bool validated = true;
    YaxNoxOperator* current = nullptr;
    for (std::size_t i = 0; i < _record.runs.size(); ++i) {
      const std::string run = "run " + std::to_string(i + 1);
      YaxNoxStream input = StreamOf(_record.runs[i].input, i == 0);
      current = Rebuild(current, input);
      if (!current) Fail(Subject() + ": no operator was rebuilt for " + run);
      if (input.IsFailed()) Fail(Subject() + ": the input of " + run + " could not be read");
      current->Run();
      // Counted before validation, so a run whose output cannot be read is still included.
      ++oRuns;
      YaxNoxStream output = StreamOf(_record.runs[i].output, i == 0);
      const bool same = current->ValidateOutput(output, _output, _record.version);
      // Tested before the verdict is used, because a difference found on an unreadable stream says
      // nothing about the operator.
      if (output.IsFailed()) Fail(Subject() + ": the recorded output of " + run + " could not be read");
      // If runs 2 and 3 both differ, the message names run 2, and the later runs are still
      // replayed.
      if (!same && validated)
        oMessage = YaxString(Subject() + ": " + run + " differs from its recorded output");
      validated = validated && same;
    }
    return validated;
  }

  // Answers null when a later run finds no extension on the current operator, which ends the
  // replay in ReplayRuns.
  YaxNoxOperator* Rebuild(YaxNoxOperator* iCurrent, YaxNoxStream& ioInput) {
    YaxNoxOperator* next = nullptr;
    if (!iCurrent)
      next = _loader(ioInput, _record.level, _record.version);
    else if (YaxExtGeoOperator* extension = iCurrent->GetExtension())
      next = extension->CreateOrUpdate(ioInput, _record.level, _record.version);
    Adopt(next);
    return next;
  }

  // A loader or an update that makes a new operator hands it to the replay.
  void Adopt(YaxNoxOperator* iOperator) {
    // An update may answer the operator it was called on, which is already owned. A second owner
    // would delete it twice.
    if (!iOperator) return;
    for (const auto& owned : _operators)
      if (owned.get() == iOperator) return;
    _operators.emplace_back(iOperator);
  }

  // The record and the output are only referenced, so both must outlive the replay.
  const YaxNoxRecord& _record;
  YaxNoxOutput& _output;
  YaxCountedPtr<YaxExtNoxReplay> _replay;
  YaxNoxLoader _loader = nullptr;
  std::vector<std::unique_ptr<YaxNoxOperator>> _operators;
};

}  // namespace

YaxNoxReplayResult YaxNoxReplay(const YaxNoxRecord& iRecord, YaxNoxOutput& ioOutput) {
  return Replay(iRecord, ioOutput).Run();
}

HRESULT YaxNoxReplayFile(const char* iPath, YaxNoxOutput& ioOutput, std::vector<YaxNoxReplayResult>& oResults,
                         YaxString& oError) {
  std::vector<YaxNoxRecord> records;
  // A file that cannot be loaded leaves the caller's earlier results in place; they are cleared
  // only after loading succeeds.
  if (YaxFailed(YaxNoxLoadRecords(iPath, records, oError))) return E_FAIL;
  oResults.clear();
  for (const YaxNoxRecord& record : records) oResults.push_back(YaxNoxReplay(record, ioOutput));
  return S_OK;
}
