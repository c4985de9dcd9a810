/*
 * Tells the replay system which operators this library can reload and which library holds them,
 * and registers the factory that answers so that it can be found by class name. Static
 * initialisers fill the dictionary at load time, through meta objects built on first use. The file
 * also gathers the bodies that active constraints rest on: it walks the relations and collects
 * persistent tags first, then turns the tags into bodies inside a transaction.
 */
#include "YaxVariationalOpFactory.h"

#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "YaxBody.h"
#include "YaxDictionary.h"
#include "YaxError.h"
#include "YaxGMConstraint.h"
#include "YaxGMTopoSupport.h"
#include "YaxGeoFactory.h"
#include "YaxNoxAlloc.h"
#include "YaxNoxTransaction.h"
#include "YaxRelationRecord.h"
#include "YaxRuxBaseServices.h"

namespace {

constexpr const char* kClassName = "YaxVariationalOpFactory";
constexpr const char* kCreateClassName = "YaxVariationalOpFactoryCreate";
constexpr const char* kComponent = "Torvane";
constexpr const char* kLibraryName = "Torvane";
constexpr int kFactoryClassType = 1;
constexpr int kCreateClassType = 3;
constexpr int kTieRegistration = 1;
constexpr int kGeometricModelTransaction = 1;
constexpr YaxULONG32 kBodyLookup = static_cast<YaxULONG32>(YaxGeometryType::Body);

// The operators whose loaders the library exports, in the order the factory lists them.
constexpr const char* kServedOperators[] = {
    "YaxVariationalManager",
    "YaxVariationalImpactRequest",
    "YaxVarConstraintsAnalyzer",
    "YaxVariationalAutomaticConstraining",
    "YaxVariationalSheetCartonOperator",
    "YaxVarConstraintsToolsOperator",
    "YaxTransformPCurveOpe",
};

// The factory's creator under its class name: a factory made exactly as IsRecordable makes one.
YaxBaseUnknown* CreateVariationalOpFactory() { return new YaxVariationalOpFactory; }

// Supports that a constraint of the type has: one for a fix and the size constraints, three for a
// symmetry (the third is its plane), two for every other type.
int SupportCountOf(YaxRuxRelationEnum::RelType iType) {
  switch (iType) {
    case YaxRuxRelationEnum::FixConstraint:
    case YaxRuxRelationEnum::RadiusConstraint:
    case YaxRuxRelationEnum::ApexAngleConstraint:
    case YaxRuxRelationEnum::MajorRadiusConstraint:
    case YaxRuxRelationEnum::MinorRadiusConstraint: return 1;
    case YaxRuxRelationEnum::SymmetryConstraint: return 3;
    default: return 2;
  }
}

// Persistent tags in the order first met, each once.
class TagList {
 public:
  void AppendOnce(YaxULONG32 iTag) {
    // The set answers whether a tag is new and the vector keeps the order: tags 7, 3, 7 give 7, 3.
    if (_seen.insert(iTag).second) _tags.push_back(iTag);
  }
  const std::vector<YaxULONG32>& Tags() const { return _tags; }

 private:
  std::vector<YaxULONG32> _tags;
  std::unordered_set<YaxULONG32> _seen;
};

// The bodies of a topological support: those of its manifolds, else those of its cells.
void CollectSupportTags(const YaxGMTopoSupport& iSupport, TagList& ioTags) {
  YaxListPtrNoxVoidP objects;
  YaxListPtrYaxBody bodies;
  iSupport.GetSupportCellManifolds(objects, bodies);
  // The cells are asked only when the manifolds gave no body; they fill the same list, so the loop
  // below serves both ways.
  if (bodies.Size() == 0) {
    YaxListPtrYaxCell cells;
    iSupport.GetSupportCells(cells, bodies, nullptr, nullptr);
  }
  for (int i = 1; i <= bodies.Size(); ++i)
    if (const YaxBody* body = bodies[i]) ioTags.AppendOnce(body->GetPersistentTag());
}

void CollectConstraintTags(const YaxGMConstraint& iConstraint, TagList& ioTags) {
  const int count = SupportCountOf(iConstraint.GetType());
  for (int index = 1; index <= count; ++index) {
    YaxGMSupport* given = nullptr;
    iConstraint.GetGMSupport(index, given);
    // The support obtained belongs to this loop and is deleted at the end of each turn. An index
    // without a support is skipped, and so is a support that is not topological.
    const std::unique_ptr<YaxGMSupport> support(given);
    if (!support) continue;
    if (const YaxGMTopoSupport* topological = support->SafeCastToGMTopoSupport())
      CollectSupportTags(*topological, ioTags);
  }
}

}  // namespace

// Registered when the library loads: the factory implements YaxINoxStreamFactory, and a creator
// makes one by its class name.
static const YaxFillDictionary kFactoryEntry(YaxVariationalOpFactory::MetaObject(),
                                             YaxINoxStreamFactory::MetaObject(),
                                             &CreateTIEYaxINoxStreamFactoryYaxVariationalOpFactory, nullptr,
                                             kTieRegistration);
// The integer is there so that its initialiser runs the registration at load time.
static const int kFactoryCreator =
    YaxFillDictionary::RegisterFunctionCreation(kClassName, &CreateVariationalOpFactory);

// Being noexcept, it may return null, and the new expression then gives null without running the
// constructor. Memory is cleared before the constructor runs. Blocks come from the platform's
// allocator, so operator delete must give them back to the same one.
void* YaxVariationalOpFactory::operator new(std::size_t iSize) noexcept {
  void* memory = yaxnoxnew(iSize, YaxNoxAllocKind, kClassName, yaxnoxPoolTEMP);
  if (memory) std::memset(memory, 0, iSize);
  return memory;
}

void YaxVariationalOpFactory::operator delete(void* iMemory) noexcept { yaxnoxdel(iMemory, kClassName); }

const YaxMetaClass* YaxVariationalOpFactory::MetaObject() {
  // Built once, on the first call. That matters because kFactoryEntry calls this during static
  // initialisation, when a plain static of another file might not be ready yet.
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject(kClassName, kFactoryClassType, YaxExtNoxReplay::MetaObject(), "YaxNull",
                             kComponent, sizeof(YaxVariationalOpFactory));
  return meta;
}

const YaxGUID& YaxVariationalOpFactory::ClassId() { return MetaObject()->GetClassId(); }

const char* YaxVariationalOpFactory::ClassName() { return kClassName; }

int YaxVariationalOpFactory::IsAKindOf(const char* iClassName) const {
  // A null name gives 0 before the meta object is asked.
  return iClassName && MetaObject()->IsAKindOf(iClassName) ? 1 : 0;
}

HRESULT YaxVariationalOpFactory::GetAvailableOperators(YaxListValYaxString& ioOperators) {
  // Names are appended, so whatever the caller's list already holds stays in front.
  for (const char* served : kServedOperators) ioOperators.Append(YaxString(served));
  return S_OK;
}

// The answer is the same for any operator name. The caller receives a new array and must free it
// with delete[].
HRESULT YaxVariationalOpFactory::GetSharedlibOfOperator(const char*, char*& oLibrary) {
  // One more than the length for the closing zero: 7 characters need 8 bytes.
  const std::size_t size = std::strlen(kLibraryName) + 1;
  oLibrary = new char[size];
  std::memcpy(oLibrary, kLibraryName, size);
  return S_OK;
}

const YaxMetaClass* YaxVariationalOpFactoryCreate::MetaObject() {
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject(kCreateClassName, kCreateClassType, YaxBaseUnknown::MetaObject(), kClassName,
                             kComponent, sizeof(YaxVariationalOpFactoryCreate));
  return meta;
}

YaxBaseUnknown* YaxVariationalOpFactoryCreate::CreateItself() { return new YaxVariationalOpFactoryCreate; }

const char* YaxVariationalOpFactoryCreate::IsA() const { return kCreateClassName; }

int YaxVariationalOpFactoryCreate::IsAKindOf(const char* iClassName) const {
  return iClassName && MetaObject()->IsAKindOf(iClassName) ? 1 : 0;
}

YaxBaseUnknown* CreateTIEYaxINoxStreamFactoryYaxVariationalOpFactory(void* iObject, void*) {
  // The cast goes through the class first so that the compiler can shift the pointer to the
  // interface part. Casting the void pointer straight to the interface would skip that shift, so
  // iObject must have started as a YaxVariationalOpFactory pointer.
  return static_cast<YaxINoxStreamFactory*>(static_cast<YaxVariationalOpFactory*>(iObject));
}

// Appends the bodies in the order in which their tags were first met, one entry per tag however
// many constraints share a body. Without services the list is left as it was.
void YaxCollectSupportBodies(YaxRuxBaseServices* iServices, YaxGeoFactory* iFactory,
                             YaxListPtrYaxBody& oBodies) {
  if (!iServices) return;
  TagList tags;
  YaxGMRelation* relation = nullptr;
  // The same variable is both the cursor passed in and the relation given back, so it must not be
  // changed inside the loop. A negative code or a null relation ends the walk.
  while (iServices->GetNextRelation(relation) >= 0 && relation) {
    if (relation->IsInactive()) continue;
    if (const YaxGMConstraint* constraint = relation->SafeCastToGMConstraint())
      CollectConstraintTags(*constraint, tags);
  }
  YaxGeometricModelTransaction* transaction =
      YaxGeometricModelTransaction::Create(kGeometricModelTransaction);
  YaxXHContext guard;
  // The guard holds back an error raised while resolving, so that the transaction is released
  // first and the error goes on to the caller afterwards. Rethrowing before the release would
  // leave the transaction open.
  guard.Run([&] {
    for (YaxULONG32 tag : tags.Tags())
      oBodies.Append(YaxRelationRecord::Resolve<YaxBody>(iFactory, tag, kBodyLookup));
  });
  transaction->Release();
  guard.Rethrow();
}
