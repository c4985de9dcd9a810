/*
 * Supplies neutral defaults for an operator's extension: a single run, no replay factory, leave to
 * run, and nothing written or dumped.
 */
#include "YaxExtGeoOperator.h"

const YaxNoxVirtualMetaClass& YaxExtGeoOperator::StaticMetaClass() {
  static const YaxNoxVirtualMetaClass meta("YaxExtGeoOperator", &YaxNoxVirtual::StaticMetaClass());
  return meta;
}

void YaxExtGeoOperator::WriteInput(YaxNoxStream&) {}
void YaxExtGeoOperator::Dump(YaxNoxOutput&) {}
bool YaxExtGeoOperator::IsMultipleRun() { return false; }
// A replay calls this for the second and later runs and fails on null, so an extension for
// multiple runs needs its own version.
YaxNoxOperator* YaxExtGeoOperator::CreateOrUpdate(YaxNoxStream&, short, short) { return nullptr; }
void YaxExtGeoOperator::DumpMultipleRun(YaxNoxOutput&) {}
bool YaxExtGeoOperator::BeforeRun() { return true; }
void YaxExtGeoOperator::AfterRun(int, int, int) {}
YaxExtNoxReplay* YaxExtGeoOperator::IsRecordableExt(short&, short&) { return nullptr; }
void YaxExtGeoOperator::DumpOutputExt(YaxNoxOutput&) {}
void YaxExtGeoOperator::DumpOutputExt(YaxNoxStream&, YaxNoxOutput&, int) {}
