/*
 * Registers the metaclasses of the replay interfaces and gives the replay object its base
 * behaviour. That object keeps a list of references to what was read for a replay, and drops them
 * in DeleteTools. StreamConfig and UnStreamConfig are a pair that must agree on the order: a
 * presence flag, then the configuration only if the flag is true.
 */
#include "YaxExtNoxReplay.h"

#include "YaxFailureReport.h"
#include "YaxMetaClass.h"
#include "YaxNoxStream.h"
#include "YaxSoftwareConfiguration.h"

namespace {

constexpr const char* kComponent = "TorvanePlatform";
constexpr int kClassKind = 1;
// Mode of a configuration made to be read into.
constexpr int kConfigurationToRead = 4;

}  // namespace

const YaxMetaClass* YaxGMAdapter::MetaObject() {
  // The static makes the registration happen once. Asking for the parent's metaobject as an
  // argument registers the parent first, and the classes below follow the same chain.
  static const YaxMetaClass* meta = fct_RetrieveMetaObject(
      "YaxGMAdapter", kClassKind, YaxBaseUnknown::MetaObject(), "YaxNull", kComponent, sizeof(YaxGMAdapter));
  return meta;
}
const YaxMetaClass* YaxGMAdapter::GetMetaObject() const { return MetaObject(); }

const YaxMetaClass* YaxINoxStreamable::MetaObject() {
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject("YaxINoxStreamable", kClassKind, YaxGMAdapter::MetaObject(), "YaxNull",
                             kComponent, sizeof(YaxINoxStreamable));
  return meta;
}
const YaxMetaClass* YaxINoxStreamable::GetMetaObject() const { return MetaObject(); }

const YaxMetaClass* YaxINoxStreamFactory::MetaObject() {
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject("YaxINoxStreamFactory", kClassKind, YaxINoxStreamable::MetaObject(), "YaxNull",
                             kComponent, sizeof(YaxINoxStreamFactory));
  return meta;
}
const YaxMetaClass* YaxINoxStreamFactory::GetMetaObject() const { return MetaObject(); }

const YaxMetaClass* YaxExtNoxReplay::MetaObject() {
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject("YaxExtNoxReplay", kClassKind, YaxINoxStreamFactory::MetaObject(), "YaxNull",
                             kComponent, sizeof(YaxExtNoxReplay));
  return meta;
}
const YaxMetaClass* YaxExtNoxReplay::GetMetaObject() const { return MetaObject(); }

YaxExtNoxReplay::YaxExtNoxReplay() = default;

YaxExtNoxReplay::~YaxExtNoxReplay() { DeleteTools(); }

void YaxExtNoxReplay::DeleteTools() {
  while (!_tools.empty()) _tools.pop_back();
  // References go newest first. Each pointer leaves the list before its Release, so a destructor
  // that comes back to this object does not find it there.
  while (!_held.empty()) {
    YaxBaseUnknown* held = _held.back();
    _held.pop_back();
    held->Release();
  }
}

HRESULT YaxExtNoxReplay::GetAvailableOperators(YaxListValYaxString&) { return S_OK; }

// The base knows no library, so it clears the output and fails.
HRESULT YaxExtNoxReplay::GetSharedlibOfOperator(const char*, char*& oLibrary) {
  oLibrary = nullptr;
  return E_FAIL;
}

void YaxExtNoxReplay::HoldUntilReplayEnds(YaxBaseUnknown* iObject) {
  if (!iObject) return;
  // Balanced by the Release in DeleteTools. An object held twice is listed twice and released
  // twice.
  iObject->AddRef();
  _held.push_back(iObject);
}

void YaxExtNoxReplay::StreamConfig(YaxNoxStream& ioStream, const YaxSoftwareConfiguration* iConfiguration) {
  ioStream.WriteBoolean(iConfiguration ? YaxTrue : YaxFalse, "HasConfiguration");
  if (iConfiguration) ioStream.WriteConfig(iConfiguration, "Configuration");
}

YaxSoftwareConfiguration* YaxExtNoxReplay::UnStreamConfig(YaxNoxStream& ioStream) {
  bool present = false;
  // Null stands both for a configuration recorded as absent and for a flag that could not be read.
  if (YaxFailed(ioStream.ReadBoolean(present)) || !present) return nullptr;
  // The counted pointer owns the new configuration, so the early returns below release it.
  const auto configuration =
      YaxCountedPtr<YaxSoftwareConfiguration>::Attach(YaxCreateSoftwareConfiguration(kConfigurationToRead));
  if (!configuration || YaxFailed(ioStream.ReadConfig(configuration.get()))) return nullptr;
  YaxExtNoxReplay* replay = ioStream.GetReplayInCharge("YaxExtNoxReplay::UnStreamConfig");
  if (!replay) return nullptr;
  // The replay takes its reference before the local one ends at the return. The caller gets a
  // borrowed pointer that lasts as long as the replay holds it, and must not release it.
  replay->HoldUntilReplayEnds(configuration.get());
  return configuration.get();
}
