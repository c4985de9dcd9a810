/*
 * Fits the Torvane errors into the platform's error system: construction goes to YaxTopOpInError,
 * memory comes from a pool under the class's name, and a single meta object describes the class
 * and supplies its identifier.
 */
#include "YaxVariationalError.h"

#include "YaxNoxAlloc.h"

namespace {

constexpr const char* kClassName = "YaxVariationalError";
constexpr int kClassType = 1;

}  // namespace

YaxVariationalError::YaxVariationalError(const char* iIdentifier, const char* iCatalogue)
    : YaxTopOpInError(iIdentifier, iCatalogue) {}

YaxVariationalError::YaxVariationalError(unsigned int iId) : YaxTopOpInError(iId) {}

YaxVariationalError::YaxVariationalError(unsigned int iId, const char* iIdentifier, const char* iCatalogue)
    : YaxTopOpInError(iId, iIdentifier, iCatalogue) {}

// As this is noexcept, a null result makes the new expression give null without running a
// constructor, so CloneSelf can return null.
void* YaxVariationalError::operator new(std::size_t iSize) noexcept {
  return yaxnoxnew(iSize, YaxNoxAllocKind, kClassName, yaxnoxPoolPERM);
}

void YaxVariationalError::operator delete(void* iMemory) noexcept { yaxnoxdel(iMemory, kClassName); }

// Built once, on the first call, and after the parent's meta object, which it takes as an
// argument.
const YaxMetaClass* YaxVariationalError::MetaObject() {
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject(kClassName, kClassType, YaxTopOpInError::MetaObject(), "YaxNull", "Torvane",
                             sizeof(YaxVariationalError));
  return meta;
}

const YaxMetaClass* YaxVariationalError::GetMetaObject() const { return MetaObject(); }

YaxError* YaxVariationalError::CloneSelf() const { return new YaxVariationalError(*this); }

// Either output pointer may be null when the caller does not want that value.
void YaxVariationalError::GetErrorTable(unsigned int* oCount, const YaxErrDsc** oTable) const {
  static const YaxErrDsc kEmptyTable[1] = {{"", ""}};  // one entry, so that the table has an address
  if (oCount) *oCount = errorTableLength;
  if (oTable) *oTable = kEmptyTable;
}

const YaxGUID& YaxVariationalError::ClassId() { return MetaObject()->GetClassId(); }

const char* YaxVariationalError::ClassName() { return kClassName; }

YaxBaseUnknown* YaxVariationalError::CreateItself() { return nullptr; }

// Returns the derived type, so that calls can be chained without a cast.
YaxVariationalError* YaxVariationalError::Setup(const char* iText, int iNumber) {
  YaxError::Setup(iText, iNumber);
  return this;
}
