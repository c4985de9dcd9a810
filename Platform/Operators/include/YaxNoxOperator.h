// The base of every operator: a computation that is set up, run with Run and read back.
//
// Run calls RunOperator once and answers its result unchanged; it may be called again, from inside
// another operator and from inside the same operator's RunOperator. It does not consult CheckInput.
//
// While a host records (YaxNoxRecorder.h), the outermost Run asks IsRecordable; an operator that
// answers a stream factory has WriteInput called before RunOperator and WriteOutput after it, whatever
// the result, each on a stream of its own. Runs nested inside it are not recorded. To be replayable an
// operator also exports, with C linkage, a loader named "YaxLoad" plus its identifier
//   extern "C" YaxNoxOperator* YaxLoadYaxMyOperator(YaxNoxStream& ioInput, short iLevel, short iVersion);
// which rebuilds it from its input (null when it cannot), and answers ValidateOutput, which compares
// a recorded output with that of its own run. Loaders test the version only.
//
// The operator owns its replay extension; the geometry factory is borrowed.
#pragma once

#include <memory>

#include "YaxError.h"
#include "YaxList.h"
#include "YaxNoxVirtual.h"
#include "YaxString.h"

class YaxExtGeoOperator;
class YaxExtNoxReplay;
class YaxGeoFactory;
class YaxNoxOutput;
class YaxNoxStream;
class YaxSoftwareConfiguration;

// What a check of input or output found.
enum YaxCheckDiagnostic : int {
  YaxCheckDiagnostic_Fine = 0,
  YaxCheckDiagnostic_Warning = 1,
  YaxCheckDiagnostic_Error = 2,
};

class YaxNoxOperator : public YaxNoxVirtual {
 public:
  YaxNoxOperator(YaxGeoFactory* iFactory, YaxExtGeoOperator* iExtension);
  ~YaxNoxOperator() override;
  YaxNoxOperator(const YaxNoxOperator&) = delete;
  YaxNoxOperator& operator=(const YaxNoxOperator&) = delete;

  static const YaxNoxVirtualMetaClass& StaticMetaClass();
  const YaxNoxVirtualMetaClass& GetMetaClass() const override { return StaticMetaClass(); }

  virtual int Run();

  // YaxNoxWarningSuppressed (702) by default.
  YaxNoxWarning GetWarningMode() const { return _warningMode; }
  void SetWarningMode(YaxNoxWarning iMode) { _warningMode = iMode; }

  YaxGeoFactory* GetGeoFactory() const { return _factory; }
  YaxExtGeoOperator* GetExtension() const { return _extension.get(); }

  // A static string of the operator's class, which callers compare by address. The base's is
  // "YaxNoxOperator".
  virtual const YaxString* GetOperatorId();
  // Null.
  virtual YaxSoftwareConfiguration* GetSoftwareConfiguration();
  virtual void Dump(YaxNoxOutput& ioOutput);
  virtual YaxCheckDiagnostic CheckInput(YaxNoxOutput& ioOutput);
  virtual void WriteInput(YaxNoxStream& ioStream);
  // Reads an output record of the given version and dumps it.
  virtual void DumpOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion);
  virtual void DumpOutput(YaxNoxOutput& ioOutput);
  virtual YaxCheckDiagnostic CheckOutput(YaxNoxOutput& ioOutput);
  virtual void WriteOutput(YaxNoxStream& ioStream);
  // Does the recorded output match this run? Differences are printed on ioOutput. True.
  virtual bool ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion);
  // A new stream factory that lists this operator (the platform releases it) with the replay level
  // and stream version of the record; null, the default, means not recordable.
  virtual YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion);

 protected:
  virtual int RunOperator() = 0;

  // Further factories that the operator works in, besides the one it was built on (borrowed).
  void RegisterFactory(YaxGeoFactory* iFactory);
  void UnregisterFactory(YaxGeoFactory* iFactory);
  const YaxListPtr<YaxGeoFactory>& GetRegisteredFactories() const { return _registeredFactories; }

  YaxGeoFactory* _factory;

 private:
  // The recorded form of Run.
  int RecordRun();

  std::unique_ptr<YaxExtGeoOperator> _extension;
  YaxListPtr<YaxGeoFactory> _registeredFactories;
  YaxNoxWarning _warningMode = YaxNoxWarningSuppressed;
};
