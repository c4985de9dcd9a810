// The library's replay stream factory and the support-body collector of the operators' records.
//
// Every recordable operator of the library answers IsRecordable with a new YaxVariationalOpFactory
// (null when its allocation fails); the platform takes it over and releases it. The factory lists the
// identifiers of the seven operators whose loaders ("YaxLoad" + identifier) the library exports, and
// names the library that holds them. The library registers it with the class dictionary when it
// loads, as the implementation of YaxINoxStreamFactory and with a creator under its class name.
#pragma once

#include "YaxBaseUnknown.h"
#include "YaxExtNoxReplay.h"
#include "YaxList.h"
#include "YaxTopologyTypes.h"

class YaxGeoFactory;
class YaxRuxBaseServices;

class YaxVariationalOpFactory : public YaxExtNoxReplay {
 public:
  YaxVariationalOpFactory() = default;
  ~YaxVariationalOpFactory() override = default;

  // Pooled allocation; a failed allocation makes `new YaxVariationalOpFactory` answer null.
  static void* operator new(std::size_t iSize) noexcept;
  static void operator delete(void* iMemory) noexcept;

  static const YaxMetaClass* MetaObject();
  static const YaxGUID& ClassId();
  static const char* ClassName();
  // The object model's creation of an instance of this class by itself: none.
  static YaxBaseUnknown* CreateItself() { return nullptr; }

  const YaxMetaClass* GetMetaObject() const override { return MetaObject(); }
  const char* IsA() const override { return ClassName(); }
  int IsAKindOf(const char* iClassName) const override;

  // Appends the seven operator identifiers, in their fixed order, to the caller's list; S_OK.
  HRESULT GetAvailableOperators(YaxListValYaxString& ioOperators) override;
  // "Torvane" for every operator name, in a new buffer that the caller frees with delete[].
  HRESULT GetSharedlibOfOperator(const char* iOperator, char*& oLibrary) override;
};

// A companion class of the factory in the object model; it carries nothing of its own.
class YaxVariationalOpFactoryCreate : public YaxBaseUnknown {
 public:
  YaxVariationalOpFactoryCreate() = default;
  YaxVariationalOpFactoryCreate(const YaxVariationalOpFactoryCreate&) = default;
  YaxVariationalOpFactoryCreate& operator=(const YaxVariationalOpFactoryCreate&) = default;
  ~YaxVariationalOpFactoryCreate() override = default;

  static const YaxMetaClass* MetaObject();
  // A new empty instance, which the caller releases.
  static YaxBaseUnknown* CreateItself();

  const YaxMetaClass* GetMetaObject() const override { return MetaObject(); }
  const char* IsA() const override;
  int IsAKindOf(const char* iClassName) const override;
};

// The tie creation that the class dictionary calls: the factory seen as a YaxINoxStreamFactory.
extern "C" YaxBaseUnknown* CreateTIEYaxINoxStreamFactoryYaxVariationalOpFactory(void* iObject, void* iSpare);

// Appends to oBodies, once each and in the order first met (relation by relation, support by
// support), the bodies that carry the supports of the active constraints of iServices, looked up by
// their persistent tags through iFactory (a null entry for each tag when there is no factory).
// Nothing is appended without services.
void YaxCollectSupportBodies(YaxRuxBaseServices* iServices, YaxGeoFactory* iFactory,
                             YaxListPtrYaxBody& oBodies);
