#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "YaxError.h"
#include "YaxMessageCatalogue.h"
#include "YaxNoxDiagnosis.h"
#include "YaxVariationalError.h"

using ::testing::ElementsAre;

namespace {

// A diagnosis that notes its own destruction.
class WatchedDiagnosis : public YaxVariationalDiagnosis {
 public:
  WatchedDiagnosis(const char* iKey, bool& oDeleted)
      : YaxVariationalDiagnosis(iKey, "Torvane"), _deleted(oDeleted) {}
  ~WatchedDiagnosis() override { _deleted = true; }

 private:
  bool& _deleted;
};

}  // namespace

TEST(ErrorId, IsTheTrailingNumberOrAFixedHashNeverZeroOrAllOnes) {
  struct Case {
    const char* identifier;
    YaxULONG32 id;
  };
  for (const Case& c : {Case{"VariationalError_ImpossibleMove_9000", 9000}, Case{"X_1", 1},
                        Case{"X_2147483647", 0x7FFFFFFF}}) {
    EXPECT_EQ(YaxMessageIdOf(c.identifier), c.id) << c.identifier;
    EXPECT_EQ(YaxError(c.identifier, "Torvane").GetId(), c.id);
  }
  // No usable trailing number: a hash, which never meets a trailing number.
  for (const char* identifier : {"VariationalError_PublishedConstraintIsInvalid", "", "NoNumber_", "Zero_0",
                                 "Huge_4294967295", "Mixed_12a", static_cast<const char*>(nullptr)}) {
    const YaxULONG32 id = YaxMessageIdOf(identifier);
    EXPECT_GE(id, 0x80000000u) << (identifier ? identifier : "null");
    EXPECT_NE(id, 0xFFFFFFFFu);
  }
  EXPECT_NE(YaxMessageIdOf("Zero_0"), YaxMessageIdOf("Huge_4294967295"));
}

TEST(Error, CopiesKeepIdentifierCatalogueAndLocation) {
  YaxTopOpInError original("VariationalError_UpdateError_9002", "Torvane");
  original.Setup("Manager.cpp", 42);
  YaxError* clone = original.CloneSelf();
  YaxTopOpInError assigned(7u);
  assigned = original;
  for (const YaxError* copy :
       {static_cast<const YaxError*>(clone), static_cast<const YaxError*>(&assigned)}) {
    EXPECT_STREQ(copy->GetIdentifier(), "VariationalError_UpdateError_9002");
    EXPECT_STREQ(copy->GetCatalogue(), "Torvane");
    EXPECT_EQ(copy->GetId(), 9002u);
    EXPECT_STREQ(copy->GetSourceFile(), "Manager.cpp");
    EXPECT_EQ(copy->GetSourceLine(), 42);
    EXPECT_EQ(copy->GetReferenceCount(), 1u);
  }
  EXPECT_STREQ(clone->IsA(), "YaxTopOpInError");
  clone->Release();
}

TEST(Error, DiagnosisListsTakeTheirOwnReferences) {
  bool deleted = false;
  auto* diagnosis = new WatchedDiagnosis("VariationalError_NotConsistentConstraint_9009", deleted);
  diagnosis->SetRuxObject(YaxRawCollYaxULONG32{12, 7, 12});
  const YaxListPtrYaxNoxDiagnosis list{diagnosis, nullptr};

  auto* error = new YaxVariationalError(YaxVariationalErrorId::NotConsistentConstraint_9009, "Torvane");
  error->SetDiagnosisList(list, 0);
  error->SetDiagnosisList(list, 0);  // again: still one reference for the error
  YaxError* copy = error->CloneSelf();
  EXPECT_EQ(diagnosis->GetReferenceCount(), 3u);

  diagnosis->Release();  // the maker lets go; the errors keep it
  error->Release();
  EXPECT_FALSE(deleted);
  const auto& held = static_cast<YaxTopOpInError*>(copy)->GetDiagnosisList();
  ASSERT_EQ(held.Size(), 1);
  EXPECT_EQ(held[1]->GetId(), 9009u);
  EXPECT_EQ(held[1]->IsAKindOf("YaxVariationalDiagnosis"), 1);
  EXPECT_THAT(static_cast<YaxVariationalDiagnosis*>(held[1])->GetRuxObjects().Items(),
              ElementsAre(12, 7, 12));
  copy->Release();
  EXPECT_TRUE(deleted);
}

TEST(Error, GuardsCatchRaisedErrorsAndLetEverythingElsePass) {
  auto* error = new YaxTopOpInError("Lookup_5", "Torvane");
  {
    YaxXHContext guard;
    EXPECT_EQ(guard.Run([&] { error->Throw(); }), error);
    EXPECT_EQ(error->GetReferenceCount(), 2u);  // the guard's
    EXPECT_THROW(guard.Rethrow(), YaxErrorException);
    guard.Flush();
    EXPECT_EQ(guard.GetError(), nullptr);
    EXPECT_EQ(guard.Run([] {}), nullptr);
    EXPECT_THROW(guard.Run([] { YaxFatalError("broken", __FILE__, __LINE__); }), YaxFatalException);
    EXPECT_THROW(guard.Run([] { throw std::bad_alloc(); }), std::bad_alloc);
    guard.Run([&] { YaxError::Throw(error); });
  }
  EXPECT_EQ(error->GetReferenceCount(), 1u);
  error->Release();
}

TEST(VariationalError, IsATopOperatorInputErrorWithAnEmptyTable) {
  YaxVariationalError error(YaxVariationalErrorId::ImpossibleMove_9000, YaxVariationalCatalogue);
  unsigned int count = 99;
  const YaxErrDsc* table = nullptr;
  error.GetErrorTable(&count, &table);
  EXPECT_EQ(count, 0u);
  EXPECT_NE(table, nullptr);
  EXPECT_STREQ(error.IsA(), "YaxVariationalError");
  for (const char* base : {"YaxVariationalError", "YaxTopOpInError", "YaxNoxInputError", "YaxInputError",
                           "YaxError", "YaxBaseUnknown"})
    EXPECT_EQ(error.IsAKindOf(base), 1) << base;
  EXPECT_EQ(error.IsAKindOf("YaxNoxDiagnosis"), 0);
  EXPECT_EQ(YaxVariationalError::CreateItself(), nullptr);
  EXPECT_STREQ(YaxVariationalError::ClassName(), "YaxVariationalError");
  EXPECT_STREQ(YaxVariationalError::MetaObject()->GetComponent(), "Torvane");
  EXPECT_EQ(YaxVariationalError::MetaObject()->GetBase(), YaxTopOpInError::MetaObject());
  EXPECT_EQ(error.Setup("Model.cpp", 3), &error);

  YaxError* clone = error.CloneSelf();
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, &error);
  EXPECT_STREQ(clone->IsA(), "YaxVariationalError");
  EXPECT_STREQ(clone->GetIdentifier(), error.GetIdentifier());
  EXPECT_STREQ(clone->GetCatalogue(), "Torvane");
  clone->Release();
}

TEST(VariationalError, EveryIdentifierHasASentenceInTheCatalogue) {
  for (const char* identifier : YaxVariationalErrorId::kAll) {
    const std::string text = YaxVariationalError(identifier, YaxVariationalCatalogue).GetMessageText();
    EXPECT_NE(text, identifier);
    EXPECT_GT(text.size(), 40u) << identifier;
    EXPECT_EQ(text.back(), '.') << identifier;
  }
  // Without an entry the message is the identifier.
  EXPECT_EQ(YaxError("VariationalError_Unknown_1", "Torvane").GetMessageText(), "VariationalError_Unknown_1");
}
