// The variational manager's replay extension. The manager's runs are recorded as one multiple run:
// the first run writes the whole input of the manager, each later run only what the host changed
// (its user moves and the target values of manipulated constraints). On replay the extension
// rebuilds the manager from a first-run input and updates it from a further-run input.
//
// The abstract manager's constructor makes the extension and hands it to the operator base, which
// owns it; the implementation binds it to itself (SetOperator). Its dump and recordability questions
// go to the manager.
#pragma once

#include "YaxExtGeoOperator.h"

class YaxVariationalManagerImpl;

class YaxExtVariationalManager : public YaxExtGeoOperator {
 public:
  YaxExtVariationalManager() = default;
  ~YaxExtVariationalManager() override = default;

  // Pooled allocation under the class name; a failed allocation makes `new` answer null.
  static void* operator new(std::size_t iSize) noexcept;
  static void operator delete(void* iMemory) noexcept;

  static const YaxNoxVirtualMetaClass& StaticMetaClass();
  const YaxNoxVirtualMetaClass& GetMetaClass() const override { return StaticMetaClass(); }

  // A further-run input when the stream's replay context says so, else a first-run input.
  void WriteInput(YaxNoxStream& ioStream) override;
  void Dump(YaxNoxOutput&) override {}
  // True for the manager, whose runs chain into one record.
  bool IsMultipleRun() override;
  // A further-run input updates the manager served; a first-run input builds a new manager.
  YaxNoxOperator* CreateOrUpdate(YaxNoxStream& ioStream, short iLevel, short iVersion) override;
  void DumpMultipleRun(YaxNoxOutput&) override {}
  bool BeforeRun() override { return true; }
  void AfterRun(int iFirst, int iSecond, int iThird) override;
  YaxExtNoxReplay* IsRecordableExt(short& oLevel, short& oVersion) override;
  void DumpOutputExt(YaxNoxOutput& ioOutput) override;
  void DumpOutputExt(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;

  // What the loader and both forms above share: null without a replay context; the updated
  // manager (iExisting, or null without one) for a further-run input; else a new manager or null.
  static YaxNoxOperator* CreateOrUpdate(YaxVariationalManagerImpl* iExisting, YaxNoxStream& ioStream,
                                        short iLevel, short iVersion);

 private:
  YaxVariationalManagerImpl* Manager() const;
};
