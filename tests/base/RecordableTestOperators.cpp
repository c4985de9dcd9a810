/*
 * Supplies the operators, stream factories and loaders that recording and replay tests work with.
 * Static initialisers register both factories, so no test has to do it. WriteInput and the
 * matching loader form a pair that must agree on the order of values, and ValidateOutput reads
 * back what WriteOutput stored. TvAccumulate is rebuilt by its loader for the first run only; its
 * extension updates the same object for later ones. The deletion log and the loader counter are
 * shared by the whole process.
 */
#include "RecordableTestOperators.h"

#include <cstring>

#include "YaxDictionary.h"
#include "YaxNoxOutput.h"

namespace torvane::testing {

namespace {

// The multiple-run extension of TvAccumulate: a further run records and reads only the new step.
class TvAccumulateExtension : public YaxExtGeoOperator {
 public:
  // Asking also sets the flag; asking again changes nothing, as the bit is already set.
  bool IsMultipleRun() override {
    _flags |= kMultipleRunFlag;
    return true;
  }
  // Reads the lone step that WriteInput writes on a further run and changes the existing operator,
  // so its total carries on. The cast holds because only the TvAccumulate constructor creates this
  // extension. A failed read answers null and leaves the step as it was.
  YaxNoxOperator* CreateOrUpdate(YaxNoxStream& ioStream, short, short) override {
    double step = 0.0;
    if (YaxFailed(ioStream.ReadDouble(step))) return nullptr;
    static_cast<TvAccumulate*>(_operator)->SetStep(step);
    return _operator;
  }
};

YaxBaseUnknown* CreateTestFactory() { return new TvTestStreamFactory; }
YaxBaseUnknown* CreateMultipleRunFactory() { return new TvMultipleRunStreamFactory; }
// The pointer must have been a YaxBaseUnknown* before it became void*. Going back through that
// type lets the second cast adjust the address; a direct cast from void* to the interface would
// not.
YaxBaseUnknown* SeeAsStreamFactory(void* iObject, void*) {
  return static_cast<YaxINoxStreamFactory*>(static_cast<YaxBaseUnknown*>(iObject));
}

// Objects in one source file are initialised in the order they are defined, so this factory is
// registered before the multiple-run one.
const YaxFillDictionary kFactoryEntry(TvTestStreamFactory::MetaObject(), YaxINoxStreamFactory::MetaObject(),
                                      &SeeAsStreamFactory, nullptr, 1);
const int kFactoryCreator =
    YaxFillDictionary::RegisterFunctionCreation(TvTestStreamFactory::kClassName, &CreateTestFactory);
const YaxFillDictionary kMultipleRunFactoryEntry(TvMultipleRunStreamFactory::MetaObject(),
                                                 YaxINoxStreamFactory::MetaObject(), &SeeAsStreamFactory,
                                                 nullptr, 1);
const int kMultipleRunFactoryCreator = YaxFillDictionary::RegisterFunctionCreation(
    TvMultipleRunStreamFactory::kClassName, &CreateMultipleRunFactory);

// Only ever grows, so a test that counts calls should compare with an earlier reading.
int gUnlistedLoaderCalls = 0;

struct ScaleTool {
  ~ScaleTool() { DeletionLog().push_back("tool of TvScale"); }
};

// Compares exactly, without a tolerance, so a NaN counts as changed even against a NaN. A failed
// read also answers false, but writes no text.
bool ReadAndCompare(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, const char* iName, double iCurrent) {
  double recorded = 0.0;
  if (YaxFailed(ioRecorded.ReadDouble(recorded))) return false;
  if (recorded == iCurrent) return true;
  ioOutput << iName << " was " << recorded << " and is now " << iCurrent << "\n";
  return false;
}

}  // namespace

std::vector<std::string>& DeletionLog() {
  // Created on first use, so an operator can log its deletion whatever the order of initialisation
  // between source files.
  static std::vector<std::string> log;
  return log;
}

const YaxMetaClass* TvTestStreamFactory::MetaObject() {
  // Being local to the function, it is ready when kFactoryEntry asks for it during static
  // initialisation.
  static const YaxMetaClass* meta = fct_RetrieveMetaObject(
      kClassName, 1, YaxExtNoxReplay::MetaObject(), "YaxNull", "TorvaneTests", sizeof(TvTestStreamFactory));
  return meta;
}
const YaxMetaClass* TvTestStreamFactory::GetMetaObject() const { return MetaObject(); }

HRESULT TvTestStreamFactory::GetAvailableOperators(YaxListValYaxString& ioOperators) {
  ioOperators.Append(TvScale::Id());
  ioOperators.Append(TvNesting::Id());
  return S_OK;
}

const YaxMetaClass* TvMultipleRunStreamFactory::MetaObject() {
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject(kClassName, 1, TvTestStreamFactory::MetaObject(), "YaxNull", "TorvaneTests",
                             sizeof(TvMultipleRunStreamFactory));
  return meta;
}
const YaxMetaClass* TvMultipleRunStreamFactory::GetMetaObject() const { return MetaObject(); }

HRESULT TvMultipleRunStreamFactory::GetAvailableOperators(YaxListValYaxString& ioOperators) {
  ioOperators.Append(TvAccumulate::Id());
  return S_OK;
}

HRESULT TvTestStreamFactory::GetSharedlibOfOperator(const char*, char*& oLibrary) {
  static constexpr char kLibrary[] = "TorvaneTests";
  // The array passes to the caller, who must free it with delete[]. sizeof includes the
  // terminating zero: 13 bytes for 12 letters.
  oLibrary = new char[sizeof kLibrary];
  std::memcpy(oLibrary, kLibrary, sizeof kLibrary);
  return S_OK;
}

YaxExtNoxReplay* TvRecordable::IsRecordable(short& oLevel, short& oVersion) {
  oLevel = kTestLevel;
  oVersion = kTestVersion;
  return new TvTestStreamFactory;
}

const YaxString& TvScale::Id() {
  static const YaxString id("TvScale");
  return id;
}

// The return value is the one given at construction and does not depend on the product. Recording
// it as an input lets the loader rebuild an operator that answers the same.
int TvScale::RunOperator() {
  _product = _value * _factor;
  return _answer;
}

void TvScale::WriteInput(YaxNoxStream& ioStream) {
  ioStream.WriteLong(_value, "Value");
  ioStream.WriteDouble(_factor, "Factor");
  ioStream.WriteLong(_answer, "Answer");
}

void TvScale::WriteOutput(YaxNoxStream& ioStream) { ioStream.WriteDouble(_product, "Product"); }

bool TvScale::ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int) {
  return ReadAndCompare(ioRecorded, ioOutput, "the product", _product);
}

TvAccumulate::TvAccumulate(double iStart, double iStep)
    : TvRecordable(nullptr, new TvAccumulateExtension), _total(iStart), _step(iStep) {
  // The extension needs this back pointer before CreateOrUpdate can change the step.
  GetExtension()->SetOperator(this);
}

YaxExtNoxReplay* TvAccumulate::IsRecordable(short& oLevel, short& oVersion) {
  oLevel = kTestLevel;
  oVersion = kTestVersion;
  return new TvMultipleRunStreamFactory;
}

const YaxString& TvAccumulate::Id() {
  static const YaxString id("TvAccumulate");
  return id;
}

int TvAccumulate::RunOperator() {
  _total += _step;
  return 0;
}

void TvAccumulate::WriteInput(YaxNoxStream& ioStream) {
  // Must be written before RunOperator adds the step. Starting at 10 with steps 1 and then 2, the
  // first run writes 10 and 1 and ends at 11; the further run writes only 2 and ends at 13.
  if (!ioStream.GetReplayContext()->IsFurtherRun()) ioStream.WriteDouble(_total, "Start");
  ioStream.WriteDouble(_step, "Step");
}

void TvAccumulate::WriteOutput(YaxNoxStream& ioStream) { ioStream.WriteDouble(_total, "Total"); }

bool TvAccumulate::ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int) {
  return ReadAndCompare(ioRecorded, ioOutput, "the total", _total);
}

const YaxString& TvNesting::Id() {
  static const YaxString id("TvNesting");
  return id;
}

void TvNesting::WriteInput(YaxNoxStream& ioStream) { ioStream.WriteLong(_depth, "Depth"); }

// The depth counts down to 0, so it must start at 0 or above. Depth 2 runs a TvScale of 2, then
// one of 1, then stops.
int TvNesting::RunOperator() {
  if (_depth == 0) return 0;
  TvScale inner(_depth, 2.0);
  inner.Run();
  // Lowered before the nested Run, so that it sees the smaller depth, and raised again afterwards
  // so that the object ends with the depth it began with.
  --_depth;
  const int answer = Run() + 1;
  ++_depth;
  return answer;
}

const YaxString& TvUnlisted::Id() {
  static const YaxString id("TvUnlisted");
  return id;
}

int TvUnlisted::LoaderCalls() { return gUnlistedLoaderCalls; }

}  // namespace torvane::testing

using torvane::testing::kTestVersion;

extern "C" YaxNoxOperator* YaxLoadTvScale(YaxNoxStream& ioStream, short, short iVersion) {
  YaxLONG32 value = 0, answer = 0;
  double factor = 0.0;
  if (iVersion != kTestVersion || YaxFailed(ioStream.ReadLong(value)) ||
      YaxFailed(ioStream.ReadDouble(factor)) || YaxFailed(ioStream.ReadLong(answer)))
    return nullptr;
  // Reached only after every read succeeded, so a refused record leaves no tool behind. Without a
  // replay object no tool is created.
  if (YaxExtNoxReplay* replay = ioStream.GetReplayInCharge("YaxLoadTvScale"))
    replay->AddToolsToDelete(new torvane::testing::ScaleTool);
  return new torvane::testing::TvScale(value, factor, answer);
}

extern "C" YaxNoxOperator* YaxLoadTvAccumulate(YaxNoxStream& ioStream, short, short iVersion) {
  double start = 0.0, step = 0.0;
  // A further run has no start value in its input, so reading it here would take the step for the
  // start. The extension handles those runs.
  if (iVersion != kTestVersion || ioStream.GetReplayContext()->IsFurtherRun() ||
      YaxFailed(ioStream.ReadDouble(start)) || YaxFailed(ioStream.ReadDouble(step)))
    return nullptr;
  return new torvane::testing::TvAccumulate(start, step);
}

// Accepts any version; only an unreadable depth makes it answer null.
extern "C" YaxNoxOperator* YaxLoadTvNesting(YaxNoxStream& ioStream, short, short) {
  YaxLONG32 depth = 0;
  if (YaxFailed(ioStream.ReadLong(depth))) return nullptr;
  return new torvane::testing::TvNesting(depth);
}

extern "C" YaxNoxOperator* YaxLoadTvUnlisted(YaxNoxStream&, short, short) {
  ++torvane::testing::gUnlistedLoaderCalls;
  return new torvane::testing::TvUnlisted;
}
