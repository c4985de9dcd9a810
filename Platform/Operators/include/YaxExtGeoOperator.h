// The replay extension of an operator: the part of its recording that the operator delegates, such as
// writing a multiple run's records and rebuilding or updating the operator from a further-run record.
//
// An operator that has one creates it with no operator, hands it to the YaxNoxOperator constructor,
// which owns it from then on, and binds it with SetOperator once the operator is built. The recorder
// asks IsMultipleRun to chain successive runs of one operator into one record; the replay hands every
// input after the first of such a record to CreateOrUpdate, which answers the operator to run next.
//
// Every operation has a harmless default. The operator base never forwards to the *Ext operations,
// since an extension may forward them to its operator.
#pragma once

#include "YaxNoxVirtual.h"
#include "YaxTypes.h"

class YaxExtNoxReplay;
class YaxNoxOperator;
class YaxNoxOutput;
class YaxNoxStream;

class YaxExtGeoOperator : public YaxNoxVirtual {
 public:
  // Bits of the state word.
  static constexpr YaxULONG32 kMultipleRunFlag = 0x20000;

  YaxExtGeoOperator() = default;
  ~YaxExtGeoOperator() override = default;
  YaxExtGeoOperator(const YaxExtGeoOperator&) = delete;
  YaxExtGeoOperator& operator=(const YaxExtGeoOperator&) = delete;

  static const YaxNoxVirtualMetaClass& StaticMetaClass();
  const YaxNoxVirtualMetaClass& GetMetaClass() const override { return StaticMetaClass(); }

  // Binds the extension to the operator it serves (borrowed: the operator owns the extension).
  void SetOperator(YaxNoxOperator* iOperator) { _operator = iOperator; }
  YaxNoxOperator* GetOperator() const { return _operator; }
  YaxULONG32 GetFlags() const { return _flags; }

  virtual void WriteInput(YaxNoxStream& ioStream);
  virtual void Dump(YaxNoxOutput& ioOutput);
  // Do successive runs of the operator form one record? False.
  virtual bool IsMultipleRun();
  // The operator to run for a further input of a multiple run, or null. Null.
  virtual YaxNoxOperator* CreateOrUpdate(YaxNoxStream& ioStream, short iLevel, short iVersion);
  virtual void DumpMultipleRun(YaxNoxOutput& ioOutput);
  // True.
  virtual bool BeforeRun();
  virtual void AfterRun(int iFirst, int iSecond, int iThird);
  // Null: not recordable.
  virtual YaxExtNoxReplay* IsRecordableExt(short& oLevel, short& oVersion);
  virtual void DumpOutputExt(YaxNoxOutput& ioOutput);
  virtual void DumpOutputExt(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion);

 protected:
  YaxNoxOperator* _operator = nullptr;
  YaxULONG32 _flags = 0;
};
