/*
 * Checks the object model: reference counts, class descriptions, the dictionary linking
 * implementations to interfaces, pooled memory and environment switches. Much of the setup happens
 * before any test runs, as namespace-scope objects register entries during static initialisation
 * and the tests look them up afterwards. Those objects are initialised in the order they are
 * defined here, which the listing test relies on. Descriptions are created on first use, so the
 * registrations can ask for them at load time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "YaxBaseUnknown.h"
#include "YaxDictionary.h"
#include "YaxEnv.h"
#include "YaxIProperty.h"
#include "YaxNoxAlloc.h"
#include "YaxNoxVirtual.h"

namespace {

// Keeps a count of living instances in an int that the test owns, so that deletion can be
// observed. The int must outlive every shape that refers to it.
class YaxTestShape : public YaxBaseUnknown {
 public:
  explicit YaxTestShape(int& oAlive) : _alive(oAlive) { ++_alive; }
  // A copy shares the counter and adds itself, otherwise its destructor would take away one too
  // many.
  YaxTestShape(const YaxTestShape& iOther) : YaxBaseUnknown(iOther), _alive(iOther._alive) { ++_alive; }
  ~YaxTestShape() override { --_alive; }
  static const YaxMetaClass* MetaObject() {
    static const YaxMetaClass* meta = fct_RetrieveMetaObject("YaxTestShape", 1, YaxBaseUnknown::MetaObject(),
                                                             "YaxNull", "Tests", sizeof(YaxTestShape));
    return meta;
  }
  const YaxMetaClass* GetMetaObject() const override { return MetaObject(); }

 private:
  int& _alive;
};

// Hands back the object itself as its interface. The pointer must have been made from a
// YaxBaseUnknown*, because the cast from void* adjusts nothing.
YaxBaseUnknown* SeeThroughInterface(void* iObject, void*) { return static_cast<YaxBaseUnknown*>(iObject); }
YaxBaseUnknown* MakeProperties() { return new YaxEOmbProperty; }

// Registered while the test program loads, as a library does.
const YaxFillDictionary kEntry(YaxEOmbProperty::MetaObject(), YaxIProperty::MetaObject(),
                               &SeeThroughInterface, nullptr, 1);
// Initialising a constant from the call makes the registration happen at load; the answer is kept
// for a test to check.
const int kRegistered = YaxFillDictionary::RegisterFunctionCreation("YaxTestProperties", &MakeProperties);
// Taken at load, before any test forces the facility on or off, as the value to return to.
const bool kDebugAtLoad = YaxNoxDebugAvailable();

// An interface with two implementations; the first is registered again, which replaces its entry.
const YaxMetaClass* ListedInterface() {
  // The static local makes the description on the first call, whichever registration comes first.
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject("YaxITestListed", 1, YaxBaseUnknown::MetaObject(), "YaxNull", "Tests", 0);
  return meta;
}
const YaxFillDictionary kListedFirst(YaxTestShape::MetaObject(), ListedInterface(), &SeeThroughInterface,
                                     nullptr, 1);
const YaxFillDictionary kListedSecond(YaxEOmbProperty::MetaObject(), ListedInterface(), &SeeThroughInterface,
                                      nullptr, 3);
// The same pair as kListedFirst, now with no creation function and kind 2, so a lookup shows which
// of the two registrations holds.
const YaxFillDictionary kListedAgain(YaxTestShape::MetaObject(), ListedInterface(), nullptr, nullptr, 2);

class YaxTestWorker : public YaxNoxVirtual {
 public:
  static const YaxNoxVirtualMetaClass& StaticMetaClass() {
    static const YaxNoxVirtualMetaClass meta("YaxTestWorker", &YaxNoxVirtual::StaticMetaClass());
    return meta;
  }
  const YaxNoxVirtualMetaClass& GetMetaClass() const override { return StaticMetaClass(); }
};

}  // namespace

TEST(ObjectModel, ReferencesStartAtOneAndTheLastReleaseDeletes) {
  int alive = 0;
  auto* shape = new YaxTestShape(alive);
  // The object starts at 1, so this makes 2. The two handles below raise it to 4, and leaving
  // their block brings it back to 2 before the first Release.
  EXPECT_EQ(shape->AddRef(), 2u);
  {
    YaxCountedPtr<YaxTestShape> handle(shape);
    YaxCountedPtr<YaxTestShape> other = handle;
    EXPECT_EQ(shape->GetReferenceCount(), 4u);
  }
  EXPECT_EQ(shape->Release(), 1u);
  // Copied while the shape still holds one reference. The copy lives on the stack, so it must not
  // be released down to zero, which would delete it.
  YaxTestShape copy(*shape);  // a copy has a count of its own
  EXPECT_EQ(copy.GetReferenceCount(), 1u);
  EXPECT_EQ(shape->Release(), 0u);
  EXPECT_EQ(alive, 1);  // only the copy
}

TEST(ObjectModel, MetaClassesAreMadeOnceAndWalkTheirBases) {
  const YaxMetaClass* meta = YaxTestShape::MetaObject();
  // The name is already known, so the existing description is returned and the differing base,
  // type and names are ignored.
  EXPECT_EQ(fct_RetrieveMetaObject("YaxTestShape", 3, nullptr, "Other", "Other", 1), meta);
  EXPECT_EQ(YaxFindMetaClass("YaxTestShape"), meta);
  EXPECT_EQ(YaxFindMetaClass("YaxNeverMade"), nullptr);
  EXPECT_STREQ(meta->GetSecondName(), "YaxNull");
  EXPECT_TRUE(meta->IsAKindOf("YaxBaseUnknown"));
  EXPECT_TRUE(meta->IsAKindOf(YaxBaseUnknown::MetaObject()));
  EXPECT_FALSE(meta->IsAKindOf("YaxError"));
  // The cast picks the overload that takes a name; a bare nullptr would fit the one taking a
  // description just as well.
  EXPECT_FALSE(meta->IsAKindOf(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(YaxBaseUnknown::MetaObject()->GetClassId() == meta->GetClassId());
}

TEST(ObjectModel, DictionaryEntriesMadeAtLoadCanBeLookedUp) {
  EXPECT_EQ(kRegistered, 1);
  YaxDictionaryEntry entry{};
  ASSERT_TRUE(YaxLookupImplementation("YaxEOmbProperty", "YaxIProperty", entry));
  EXPECT_EQ(entry.creation, &SeeThroughInterface);
  EXPECT_EQ(entry.kind, 1);
  // Both classes exist, but no entry links them: a lookup needs the pair, not just known names.
  EXPECT_FALSE(YaxLookupImplementation("YaxEOmbProperty", "YaxError", entry));

  // The library registers its property sets as it loads, before the program's own entries.
  ASSERT_NE(YaxFindImplementationOf("YaxIProperty"), nullptr);
  // YaxEOmbProperty implements this interface too, but the lookup by interface alone answers with
  // the entry registered first.
  EXPECT_STREQ(YaxFindImplementationOf("YaxIProperty")->GetName(), "YaxGMProperties");
  ASSERT_TRUE(YaxLookupImplementation("YaxGMProperties", "YaxIProperty", entry));
  EXPECT_NE(entry.creation, nullptr);
  EXPECT_EQ(entry.secondCreation, nullptr);
  EXPECT_EQ(entry.kind, 1);
  EXPECT_EQ(entry.interface, YaxIProperty::MetaObject());
  EXPECT_EQ(entry.implementation->GetClassType(), 1);
  EXPECT_STREQ(entry.implementation->GetSecondName(), "YaxGMProperties");
  EXPECT_STREQ(entry.implementation->GetComponent(), "Torvane");
  EXPECT_TRUE(entry.implementation->IsAKindOf("YaxIProperty"));

  YaxFunctionCreation create = YaxLookupFunctionCreation("YaxTestProperties");
  ASSERT_NE(create, nullptr);
  YaxBaseUnknown* made = create();
  EXPECT_EQ(made->IsAKindOf("YaxIProperty"), 1);
  // The creator returns a new object holding one reference, which is the caller's to release.
  made->Release();
  EXPECT_EQ(YaxLookupFunctionCreation("YaxUnknownCreator"), nullptr);
}

TEST(ObjectModel, DictionaryListsEveryImplementationInRegistrationOrder) {
  const std::vector<YaxDictionaryEntry> listed = YaxListImplementationsOf("YaxITestListed");
  // Three registrations leave two entries, since the third names the same pair as the first.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].implementation, YaxTestShape::MetaObject());
  EXPECT_EQ(listed[0].kind, 2) << "a second registration replaces the first in its place";
  EXPECT_EQ(listed[0].creation, nullptr);
  EXPECT_EQ(listed[1].implementation, YaxEOmbProperty::MetaObject());
  EXPECT_EQ(listed[1].kind, 3);
  EXPECT_EQ(YaxFindImplementationOf("YaxITestListed"), YaxTestShape::MetaObject());
  EXPECT_TRUE(YaxListImplementationsOf("YaxINeverRegistered").empty());
  EXPECT_TRUE(YaxListImplementationsOf(nullptr).empty());
}

TEST(ObjectModel, PooledAllocationAndVirtualMetaClasses) {
  // A request for zero bytes must still give a usable pointer, which is then freed like any other;
  // freeing null must do nothing.
  void* memory = yaxnoxnew(0, YaxNoxAllocKind, "Empty", yaxnoxPoolTEMP);
  EXPECT_NE(memory, nullptr);
  yaxnoxdel(memory, "Empty");
  yaxnoxdel(nullptr, "Nothing");

  YaxNoxVirtual* worker = new YaxTestWorker;
  ASSERT_NE(worker, nullptr);
  EXPECT_STREQ(worker->GetMetaClass().GetName(), "YaxTestWorker");
  EXPECT_EQ(worker->GetMetaClass().GetParent(), &YaxNoxVirtual::StaticMetaClass());
  EXPECT_TRUE(worker->GetMetaClass().IsAKindOf("YaxNoxVirtual"));
  // The relation runs from derived to base and not back.
  EXPECT_FALSE(YaxNoxVirtual::StaticMetaClass().IsAKindOf(YaxTestWorker::StaticMetaClass()));
  delete worker;
}

TEST(Environment, OnlyPresenceCountsAndTheDebugFacilityFollowsItsVariable) {
  // The value 0 still counts as set; a caller that tests for presence sees the switch as on.
  setenv("TorvaneTestSwitch", "0", 1);
  EXPECT_STREQ(YaxGetEnv("TorvaneTestSwitch"), "0");
  EXPECT_STREQ(YaxMathDebug::_stringGetEnv("TorvaneTestSwitch"), "0");
  unsetenv("TorvaneTestSwitch");
  EXPECT_EQ(YaxGetEnv("TorvaneTestSwitch"), nullptr);
  EXPECT_EQ(YaxGetEnv(nullptr), nullptr);

  EXPECT_EQ(kDebugAtLoad, YaxGetEnv("YaxNoxDebugAvailable") != nullptr);
  YaxForceNoxDebugAvailable(1);
  EXPECT_TRUE(YaxNoxDebugAvailable());
  YaxForceNoxDebugAvailable(0);
  EXPECT_FALSE(YaxNoxDebugAvailable());
  // 1 and 0 force the facility on and off. -1 drops the forcing, so the answer must equal the one
  // taken at load.
  YaxForceNoxDebugAvailable(-1);
  EXPECT_EQ(YaxNoxDebugAvailable(), kDebugAtLoad);
}
