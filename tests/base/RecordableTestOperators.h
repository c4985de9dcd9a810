// Small recordable operators for the recording and replay tests, with the two stream factories that
// list them. Their loaders are exported from the test program (built with exported symbols), which is how
// a replay finds them.
//   TvScale       product = value * factor; one run per record
//   TvAccumulate  total += step on every run; its runs form one multiple-run record
//   TvNesting     runs a TvScale and then itself, down to depth 0, inside its own run
//   TvUnlisted    recordable, with a loader, but listed by no factory
// The loader of TvScale hands a tool to the replay object; both note when they are deleted.
#pragma once

#include <string>
#include <vector>

#include "YaxExtGeoOperator.h"
#include "YaxExtNoxReplay.h"
#include "YaxNoxOperator.h"
#include "YaxNoxStream.h"

namespace torvane::testing {

inline constexpr short kTestLevel = 1;
inline constexpr short kTestVersion = 3;

// What was deleted, in order: "TvScale" and "tool of TvScale".
std::vector<std::string>& DeletionLog();

class TvTestStreamFactory : public YaxExtNoxReplay {
 public:
  static constexpr const char* kClassName = "TvTestStreamFactory";
  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();
  // TvScale and TvNesting.
  HRESULT GetAvailableOperators(YaxListValYaxString& ioOperators) override;
  HRESULT GetSharedlibOfOperator(const char* iOperator, char*& oLibrary) override;
};

// Registered after TvTestStreamFactory; lists TvAccumulate only.
class TvMultipleRunStreamFactory : public TvTestStreamFactory {
 public:
  static constexpr const char* kClassName = "TvMultipleRunStreamFactory";
  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();
  HRESULT GetAvailableOperators(YaxListValYaxString& ioOperators) override;
};

// Recordable at kTestLevel and kTestVersion, through a new TvTestStreamFactory.
class TvRecordable : public YaxNoxOperator {
 public:
  using YaxNoxOperator::YaxNoxOperator;
  YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion) override;
};

class TvScale : public TvRecordable {
 public:
  TvScale(int iValue, double iFactor, int iAnswer = 0)
      : TvRecordable(nullptr, nullptr), _value(iValue), _factor(iFactor), _answer(iAnswer) {}
  ~TvScale() override { DeletionLog().push_back("TvScale"); }
  static const YaxString& Id();
  const YaxString* GetOperatorId() override { return &Id(); }
  void WriteInput(YaxNoxStream& ioStream) override;
  void WriteOutput(YaxNoxStream& ioStream) override;
  bool ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;
  double GetProduct() const { return _product; }

 protected:
  int RunOperator() override;

 private:
  int _value;
  double _factor;
  int _answer;
  double _product = 0.0;
};

class TvAccumulate : public TvRecordable {
 public:
  TvAccumulate(double iStart, double iStep);
  static const YaxString& Id();
  const YaxString* GetOperatorId() override { return &Id(); }
  // Through a new TvMultipleRunStreamFactory.
  YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion) override;
  void WriteInput(YaxNoxStream& ioStream) override;
  void WriteOutput(YaxNoxStream& ioStream) override;
  bool ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;
  void SetStep(double iStep) { _step = iStep; }
  double GetTotal() const { return _total; }

 protected:
  int RunOperator() override;

 private:
  double _total;
  double _step;
};

class TvNesting : public TvRecordable {
 public:
  explicit TvNesting(int iDepth) : TvRecordable(nullptr, nullptr), _depth(iDepth) {}
  static const YaxString& Id();
  const YaxString* GetOperatorId() override { return &Id(); }
  void WriteInput(YaxNoxStream& ioStream) override;

 protected:
  int RunOperator() override;

 private:
  int _depth;
};

class TvUnlisted : public TvRecordable {
 public:
  TvUnlisted() : TvRecordable(nullptr, nullptr) {}
  static const YaxString& Id();
  const YaxString* GetOperatorId() override { return &Id(); }
  // How often its loader was called in this process.
  static int LoaderCalls();

 protected:
  int RunOperator() override { return 0; }
};

}  // namespace torvane::testing
