// The replay object and the interfaces it implements.
//
// YaxINoxStreamFactory is what a library registers in the class dictionary to make its operators
// replayable, as an implementation of YaxINoxStreamFactory and with a creator under its class name
// (YaxDictionary.h): it lists the identifiers of the operators whose loaders (the C symbols "YaxLoad"
// plus the identifier) the library exports. A replay asks every registered factory in turn. An
// operator's IsRecordable answers a new one, which the platform releases.
//
// YaxExtNoxReplay, the concrete factory that libraries derive from, is also the object in charge of a
// record while it is written or replayed (see YaxNoxReplayContext in YaxNoxStream.h): what a loader
// reads and must keep until the replay ends is handed to it.
//   - AddToolsToDelete(tool) takes a tool over and deletes it when the replay object goes;
//   - HoldUntilReplayEnds(object) takes a reference of its own and gives it back then.
// Tools are deleted first, newest first, and then the held objects are released, newest first; the
// replay deletes the operators it rebuilt before it lets the replay object go.
//
// StreamConfig and UnStreamConfig carry a software configuration in a record. The configuration that
// UnStreamConfig answers is borrowed: the stream's replay object holds it until the replay ends.
#pragma once

#include <memory>
#include <vector>

#include "YaxBaseUnknown.h"
#include "YaxList.h"
#include "YaxString.h"

class YaxNoxStream;
class YaxSoftwareConfiguration;

// The platform's adapter root of the replay classes.
class YaxGMAdapter : public YaxBaseUnknown {
 public:
  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();
};

// An object that takes part in records.
class YaxINoxStreamable : public YaxGMAdapter {
 public:
  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();
};

class YaxINoxStreamFactory : public YaxINoxStreamable {
 public:
  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();

  // Appends the identifiers of the operators this factory can replay; answers S_OK.
  virtual HRESULT GetAvailableOperators(YaxListValYaxString& ioOperators) = 0;
  // Gives, in a new buffer that the caller frees with delete[], the name of the library that holds
  // the operator. The replay never loads it: loaders are looked up in the running process only.
  virtual HRESULT GetSharedlibOfOperator(const char* iOperator, char*& oLibrary) = 0;
};

class YaxExtNoxReplay : public YaxINoxStreamFactory {
 public:
  YaxExtNoxReplay();
  ~YaxExtNoxReplay() override;
  YaxExtNoxReplay(const YaxExtNoxReplay&) = delete;
  YaxExtNoxReplay& operator=(const YaxExtNoxReplay&) = delete;

  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();

  // Lists no operator.
  HRESULT GetAvailableOperators(YaxListValYaxString& ioOperators) override;
  // Knows no library: oLibrary is null and the answer E_FAIL.
  HRESULT GetSharedlibOfOperator(const char* iOperator, char*& oLibrary) override;

  // Writes whether there is a configuration and then its levels.
  static void StreamConfig(YaxNoxStream& ioStream, const YaxSoftwareConfiguration* iConfiguration);
  // Reads what StreamConfig wrote into a new configuration, held by the stream's replay object.
  // Null when none was written, when the stream fails, or when the stream has no replay object
  // (the configuration is then read and let go, and YaxNoxnull reports it).
  static YaxSoftwareConfiguration* UnStreamConfig(YaxNoxStream& ioStream);

  // Takes the tool over; it is deleted with the replay object. Null is ignored.
  template <class T>
  void AddToolsToDelete(T* iTool) {
    if (iTool) _tools.push_back(Owned(iTool, [](void* iGone) { delete static_cast<T*>(iGone); }));
  }
  // Takes a reference on the object, given back with the replay object. Null is ignored.
  void HoldUntilReplayEnds(YaxBaseUnknown* iObject);

  int GetToolCount() const { return static_cast<int>(_tools.size()); }
  int GetHeldCount() const { return static_cast<int>(_held.size()); }

 private:
  using Owned = std::unique_ptr<void, void (*)(void*)>;
  // Lets everything go in the order the header describes.
  void DeleteTools();

  std::vector<Owned> _tools;
  std::vector<YaxBaseUnknown*> _held;
};
