// The library's replay stream factory as the platform finds it, and the bodies that carry the supports
// of a set of relations.

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include <memory>
#include <string>
#include <vector>

#include "YaxBody.h"
#include "YaxDictionary.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxRuxLiveServices.h"
#include "YaxVariationalOpFactory.h"

namespace {

// Goes the way a caller would that knows only names: find the creator of the class, find the entry
// that ties the class to the interface, create the object, then let the entry build the interface
// on it. A failed lookup gives null, as does an object that is not a YaxINoxStreamFactory. The
// object itself is let go on return, so the pointer handed back must keep alive whatever it still
// needs.
YaxCountedPtr<YaxINoxStreamFactory> FactoryByName() {
  const YaxFunctionCreation create = YaxLookupFunctionCreation("YaxVariationalOpFactory");
  if (!create) return nullptr;
  YaxDictionaryEntry entry{};
  if (!YaxLookupImplementation("YaxVariationalOpFactory", "YaxINoxStreamFactory", entry)) return nullptr;
  const auto made = YaxCountedPtr<YaxBaseUnknown>::Attach(create());
  return YaxCountedPtr<YaxINoxStreamFactory>(
      dynamic_cast<YaxINoxStreamFactory*>(entry.creation(made.get(), nullptr)));
}

// Reads the registration first and then uses the factory obtained through it. No registering call
// is made here, so the entry must already be in place when the test starts.
TEST(StreamFactory, IsRegisteredAtLoadAndListsTheSevenOperatorsAfterWhatTheListHeld) {
  YaxDictionaryEntry entry{};
  ASSERT_TRUE(YaxLookupImplementation("YaxVariationalOpFactory", "YaxINoxStreamFactory", entry));
  EXPECT_EQ(entry.kind, 1);
  EXPECT_EQ(entry.secondCreation, nullptr);
  const YaxMetaClass* meta = entry.implementation;
  EXPECT_EQ(meta->GetClassType(), 1);
  // Compares addresses: the base must be the very same meta object, not just one with an equal
  // name.
  EXPECT_EQ(meta->GetBase(), YaxExtNoxReplay::MetaObject());
  EXPECT_STREQ(meta->GetSecondName(), "YaxNull");
  EXPECT_STREQ(meta->GetComponent(), "Torvane");

  const YaxCountedPtr<YaxINoxStreamFactory> factory = FactoryByName();
  ASSERT_TRUE(factory);
  EXPECT_STREQ(factory->IsA(), "YaxVariationalOpFactory");
  EXPECT_EQ(factory->IsAKindOf("YaxINoxStreamFactory"), 1);
  EXPECT_EQ(factory->IsAKindOf("YaxError"), 0);

  YaxListValYaxString listed;
  // The list is not empty beforehand, so an implementation that cleared it or wrote from the front
  // would be caught.
  listed.Append(YaxString("AlreadyThere"));
  ASSERT_EQ(factory->GetAvailableOperators(listed), S_OK);
  const std::vector<std::string> expected = {"AlreadyThere",
                                             "YaxVariationalManager",
                                             "YaxVariationalImpactRequest",
                                             "YaxVarConstraintsAnalyzer",
                                             "YaxVariationalAutomaticConstraining",
                                             "YaxVariationalSheetCartonOperator",
                                             "YaxVarConstraintsToolsOperator",
                                             "YaxTransformPCurveOpe"};
  // Fatal, so that the loop below cannot read past the end of expected.
  ASSERT_EQ(listed.Size(), static_cast<int>(expected.size()));
  // These lists count from 1 and the vector from 0, hence i - 1.
  for (int i = 1; i <= listed.Size(); ++i) EXPECT_EQ(listed[i].str(), expected[i - 1]);

  // The second name is not among the listed operators and still gets S_OK and the same library:
  // the answer does not depend on the name.
  for (const char* name : {"YaxVariationalManager", "NoSuchOperator"}) {
    char* library = nullptr;
    ASSERT_EQ(factory->GetSharedlibOfOperator(name, library), S_OK);
    EXPECT_STREQ(library, "Torvane");
    // The name comes back in an array that belongs to the caller, so it is freed with delete[] on
    // each pass.
    delete[] library;
  }
}

// The factory class does not create itself and answers null; its companion is the one that gives
// an object. Class type 3 marks the companion here, against 1 for the factory.
TEST(StreamFactory, CompanionClassAndCreators) {
  EXPECT_EQ(YaxVariationalOpFactory::CreateItself(), nullptr);
  EXPECT_EQ(YaxVariationalOpFactory::ClassId(), YaxVariationalOpFactory::MetaObject()->GetClassId());
  const YaxMetaClass* companion = YaxVariationalOpFactoryCreate::MetaObject();
  EXPECT_EQ(companion->GetClassType(), 3);
  EXPECT_EQ(companion->GetBase(), YaxBaseUnknown::MetaObject());
  EXPECT_STREQ(companion->GetSecondName(), "YaxVariationalOpFactory");
  YaxBaseUnknown* made = YaxVariationalOpFactoryCreate::CreateItself();
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->IsA(), "YaxVariationalOpFactoryCreate");
  // The object is held by a raw pointer, so its reference has to be given back by hand.
  made->Release();
}

// Two boxes and a cylinder, each a body of its own, with relations across them.
struct ThreeBodies {
  // Must stay the first member: the bodies and the relations below are initialised with it, and
  // members are initialised in the order of their declaration.
  YaxGeoFactory factory;
  YaxBody* left = YaxCreateBodyFromShape(factory, BRepPrimAPI_MakeBox(100, 60, 40).Shape());
  YaxBody* right =
      YaxCreateBodyFromShape(factory, BRepPrimAPI_MakeBox(gp_Pnt(200, 0, 0), gp_Pnt(250, 60, 40)).Shape());
  YaxBody* round = YaxCreateBodyFromShape(factory, BRepPrimAPI_MakeCylinder(10, 30).Shape());
  // Takes part only in a relation that is made inactive, so it must not turn up among the
  // collected bodies.
  YaxBody* unused = YaxCreateBodyFromShape(factory, BRepPrimAPI_MakeBox(5, 5, 5).Shape());
  YaxRuxLiveServices relations{&factory};

  // Static, so that a face can be named from its body alone. The index goes to the list unchecked
  // and has to lie within the body's faces.
  static YaxFace* FaceOf(YaxBody* iBody, int iIndex) {
    YaxListPtrYaxFace faces;
    iBody->GetFaces(faces);
    return faces[iIndex];
  }
  // Turns bodies into tags that can be compared as plain numbers. A null entry becomes 0, so gaps
  // in the list stay visible in their place.
  std::vector<YaxULONG32> Tags(const YaxListPtrYaxBody& iBodies) const {
    std::vector<YaxULONG32> tags;
    for (YaxBody* body : iBodies) tags.push_back(body ? body->GetPersistentTag() : 0);
    return tags;
  }
};

TEST(SupportBodyCollector, ListsEachBodyOnceInTheOrderItsSupportsAreMet) {
  ThreeBodies scene;
  // A radius has one support, a distance two and a symmetry three (its plane on the cylinder's body).
  scene.relations.AddRadius(ThreeBodies::FaceOf(scene.round, 1), 10.0);
  // The right body is passed first and so must be listed before the left one, although the left
  // one was created earlier.
  scene.relations.AddDistance(ThreeBodies::FaceOf(scene.right, 1), ThreeBodies::FaceOf(scene.left, 1), 100.0);
  scene.relations.AddSymmetry(ThreeBodies::FaceOf(scene.left, 2), ThreeBodies::FaceOf(scene.right, 2),
                              ThreeBodies::FaceOf(scene.round, 2));
  // An inactive constraint contributes nothing.
  YaxRuxLiveConstraint* inactive = scene.relations.AddDistance(ThreeBodies::FaceOf(scene.unused, 1),
                                                               ThreeBodies::FaceOf(scene.unused, 2), 5.0);
  // Fatal, because a constraint left active would rightly add the unused body and make the
  // comparison below meaningless.
  ASSERT_EQ(inactive->SetContextInactive(YaxRuxCommittedContext, true), S_OK);

  YaxListPtrYaxBody bodies;
  bodies.Append(nullptr);  // what the list held stays in place
  YaxCollectSupportBodies(&scene.relations, &scene.factory, bodies);
  // The radius adds the round body and the distance adds right, then left. The symmetry meets
  // left, right and round again and adds nothing, so three bodies follow the null entry.
  const std::vector<YaxULONG32> expected = {0, scene.round->GetPersistentTag(),
                                            scene.right->GetPersistentTag(), scene.left->GetPersistentTag()};
  EXPECT_EQ(scene.Tags(bodies), expected);
  // Equal tags are not enough: the entry must be the existing body object itself.
  EXPECT_EQ(bodies[2], scene.round);

  // Without a factory no body can be given, yet the count is still 3, so repeated bodies are
  // recognised by something other than the pointers in the list.
  YaxListPtrYaxBody withoutFactory;
  YaxCollectSupportBodies(&scene.relations, nullptr, withoutFactory);
  EXPECT_EQ(withoutFactory.Size(), 3) << "one null entry for each body met";
  EXPECT_EQ(withoutFactory[1], nullptr);

  // Null relations are accepted and leave the list as it was, here empty.
  YaxListPtrYaxBody none;
  YaxCollectSupportBodies(nullptr, &scene.factory, none);
  EXPECT_EQ(none.Size(), 0);
}

}  // namespace
