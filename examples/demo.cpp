// A host's first calls into Torvane: the version, and a recorded operator run replayed in a new
// process.
//   torvane-demo [FILE]           records a run of the demo's operator (by default into
//                                 torvane-demo.tvr in the temporary directory)
//   torvane-demo --replay FILE    replays the record, here, in a process that never ran it
// The operator lives in this program, which exports its loader; so this program replays its record.
// bin/torvane-replay FILE does the same for the records of the library's own operators.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "TorvaneVersion.h"
#include "YaxDictionary.h"
#include "YaxExtNoxReplay.h"
#include "YaxNoxOperator.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"
#include "YaxNoxStream.h"

namespace {

const YaxString kMidpointId("DemoMidpoint");

// The stream factory that tells a replay which of this program's operators it may rebuild.
class DemoFactory : public YaxExtNoxReplay {
 public:
  static const YaxMetaClass* MetaObject() {
    static const YaxMetaClass* meta = fct_RetrieveMetaObject("DemoFactory", 1, YaxExtNoxReplay::MetaObject(),
                                                             "YaxNull", "TorvaneDemo", sizeof(DemoFactory));
    return meta;
  }
  const YaxMetaClass* GetMetaObject() const override { return MetaObject(); }
  HRESULT GetAvailableOperators(YaxListValYaxString& ioOperators) override {
    ioOperators.Append(kMidpointId);
    return S_OK;
  }
};

YaxBaseUnknown* CreateDemoFactory() { return new DemoFactory; }
YaxBaseUnknown* SeeAsFactory(void* iObject, void*) { return static_cast<DemoFactory*>(iObject); }
const YaxFillDictionary kFactoryEntry(DemoFactory::MetaObject(), YaxINoxStreamFactory::MetaObject(),
                                      &SeeAsFactory, nullptr, 1);
const int kFactoryCreator = YaxFillDictionary::RegisterFunctionCreation("DemoFactory", &CreateDemoFactory);

// The midpoint of two points: a recordable operator in a dozen lines.
class DemoMidpoint : public YaxNoxOperator {
 public:
  DemoMidpoint(const YaxMathPoint& iFrom, const YaxMathPoint& iTo)
      : YaxNoxOperator(nullptr, nullptr), _from(iFrom), _to(iTo) {}
  const YaxString* GetOperatorId() override { return &kMidpointId; }
  YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion) override {
    oLevel = 1;
    oVersion = 1;
    return new DemoFactory;
  }
  void WriteInput(YaxNoxStream& ioStream) override {
    ioStream.WritePoint(_from, "From");
    ioStream.WritePoint(_to, "To");
  }
  void WriteOutput(YaxNoxStream& ioStream) override { ioStream.WritePoint(_midpoint, "Midpoint"); }
  bool ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int) override {
    YaxMathPoint recorded;
    if (YaxFailed(ioRecorded.ReadPoint(recorded))) return false;
    if (!(recorded == _midpoint)) ioOutput << "recorded " << recorded << ", replayed " << _midpoint << "\n";
    return recorded == _midpoint;
  }
  const YaxMathPoint& GetMidpoint() const { return _midpoint; }

 protected:
  int RunOperator() override {
    _midpoint = _from + 0.5 * (_to - _from);
    return 0;
  }

 private:
  YaxMathPoint _from, _to, _midpoint;
};

int Record(const char* iFile) {
  DemoMidpoint midpoint({0, 0, 0}, {10, 4, -2});
  YaxNoxRecorder::Start();
  midpoint.Run();
  YaxNoxRecorder::Stop();
  YaxString error;
  if (YaxFailed(YaxNoxSaveRecords(iFile, YaxNoxRecorder::TakeRecords(), error))) {
    std::cerr << error << "\n";
    return 1;
  }
  std::cout << "Recorded the midpoint " << midpoint.GetMidpoint() << " into " << iFile << "\n"
            << "Replay it in a new process: torvane-demo --replay " << iFile << "\n";
  return 0;
}

int Replay(const char* iFile) {
  YaxNoxOutput differences;
  std::vector<YaxNoxReplayResult> results;
  YaxString error;
  if (YaxFailed(YaxNoxReplayFile(iFile, differences, results, error))) {
    std::cerr << error << "\n";
    return 2;
  }
  std::cout << differences.Get();
  bool validated = !results.empty();
  for (const YaxNoxReplayResult& result : results) {
    std::cout << result.operatorId << ": "
              << (result.validated ? "validated" : "not validated: " + result.message.str()) << "\n";
    validated = validated && result.validated;
  }
  return validated ? 0 : 1;
}

}  // namespace

extern "C" YaxNoxOperator* YaxLoadDemoMidpoint(YaxNoxStream& ioStream, short, short iVersion) {
  YaxMathPoint from, to;
  if (iVersion != 1 || YaxFailed(ioStream.ReadPoint(from)) || YaxFailed(ioStream.ReadPoint(to)))
    return nullptr;
  return new DemoMidpoint(from, to);
}

int main(int argc, char** argv) {
  std::cout << "Torvane " << TorvaneVersion() << "\n";
  if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) return Replay(argv[2]);
  const std::string file =
      argc == 2 ? argv[1] : (std::filesystem::temp_directory_path() / "torvane-demo.tvr").string();
  return Record(file.c_str());
}
