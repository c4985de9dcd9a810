/*
 * Builds reference-counted error objects and carries them through C++ exceptions. An error holds
 * an identifier, a catalogue name and a numeric id, and its text is looked up in the catalogue
 * when asked for. Throw wraps the error in a YaxErrorException, which holds one reference for as
 * long as it lives; a handler can pass the error to a YaxXHContext, which takes a reference of its
 * own and can throw the error again later. The input errors form a chain of subclasses, the last
 * of which also owns references to a list of diagnoses.
 */
#include "YaxError.h"

#include <utility>

#include "YaxMessageCatalogue.h"
#include "YaxNoxDiagnosis.h"

namespace {

std::string TextOf(const char* iText) { return iText ? iText : ""; }

}  // namespace

// YaxError

YaxError::YaxError(const char* iIdentifier, const char* iCatalogue)
    : _identifier(TextOf(iIdentifier)), _catalogue(TextOf(iCatalogue)), _id(YaxMessageIdOf(iIdentifier)) {}

YaxError::YaxError(unsigned int iId) : _id(iId) {}

// The id is taken as given, so it need not be the one YaxMessageIdOf would derive from the
// identifier.
YaxError::YaxError(unsigned int iId, const char* iIdentifier, const char* iCatalogue)
    : _identifier(TextOf(iIdentifier)), _catalogue(TextOf(iCatalogue)), _id(iId) {}

const YaxMetaClass* YaxError::MetaObject() {
  // The base's MetaObject() is evaluated as an argument, so the base is registered before this
  // class. The local static makes this run once, even when several threads ask first.
  static const YaxMetaClass* meta = fct_RetrieveMetaObject("YaxError", 1, YaxBaseUnknown::MetaObject(),
                                                           "YaxNull", "Runtime", sizeof(YaxError));
  return meta;
}

const YaxMetaClass* YaxError::GetMetaObject() const { return MetaObject(); }

YaxError* YaxError::CloneSelf() const { return new YaxError(*this); }

// An error without a table gives a count of 0 but still hands out one empty entry, so a caller
// that looks at the first entry does not follow null. Either output may be null.
void YaxError::GetErrorTable(unsigned int* oCount, const YaxErrDsc** oTable) const {
  static const YaxErrDsc kNoEntry{"", ""};
  if (oCount) *oCount = 0;
  if (oTable) *oTable = &kNoEntry;
}

std::string YaxError::GetMessageText() const { return YaxMessageText(GetCatalogue(), GetIdentifier()); }

void YaxError::Setup(const char* iText, int iNumber) {
  _sourceFile = TextOf(iText);
  _sourceLine = iNumber;
}

void YaxError::Throw() { throw YaxErrorException(this); }

void YaxError::Throw(YaxError* iError) { throw YaxErrorException(iError); }

// Input errors

const YaxMetaClass* YaxInputError::MetaObject() {
  static const YaxMetaClass* meta = fct_RetrieveMetaObject("YaxInputError", 1, YaxError::MetaObject(),
                                                           "YaxNull", "Runtime", sizeof(YaxInputError));
  return meta;
}

const YaxMetaClass* YaxInputError::GetMetaObject() const { return MetaObject(); }

YaxError* YaxInputError::CloneSelf() const { return new YaxInputError(*this); }

const YaxMetaClass* YaxNoxInputError::MetaObject() {
  static const YaxMetaClass* meta = fct_RetrieveMetaObject("YaxNoxInputError", 1, YaxInputError::MetaObject(),
                                                           "YaxNull", "Runtime", sizeof(YaxNoxInputError));
  return meta;
}

const YaxMetaClass* YaxNoxInputError::GetMetaObject() const { return MetaObject(); }

YaxError* YaxNoxInputError::CloneSelf() const { return new YaxNoxInputError(*this); }

// YaxTopOpInError

YaxTopOpInError::YaxTopOpInError(const YaxTopOpInError& iOther) : YaxNoxInputError(iOther) {
  // Goes through SetDiagnosisList so that the copy takes its own references; with the bare
  // pointers copied, both destructors would release the same reference.
  SetDiagnosisList(iOther._diagnoses);
}

YaxTopOpInError& YaxTopOpInError::operator=(const YaxTopOpInError& iOther) {
  if (this != &iOther) {
    YaxNoxInputError::operator=(iOther);
    SetDiagnosisList(iOther._diagnoses);
  }
  return *this;
}

YaxTopOpInError::~YaxTopOpInError() { ReleaseDiagnoses(); }

const YaxMetaClass* YaxTopOpInError::MetaObject() {
  static const YaxMetaClass* meta = fct_RetrieveMetaObject(
      "YaxTopOpInError", 1, YaxNoxInputError::MetaObject(), "YaxNull", "Runtime", sizeof(YaxTopOpInError));
  return meta;
}

const YaxMetaClass* YaxTopOpInError::GetMetaObject() const { return MetaObject(); }

YaxError* YaxTopOpInError::CloneSelf() const { return new YaxTopOpInError(*this); }

// Null entries are dropped, so a list of A, null, B is stored as A, B, and ReleaseDiagnoses can
// call Release without a test.
void YaxTopOpInError::SetDiagnosisList(const YaxListPtrYaxNoxDiagnosis& iList, int) {
  // References are taken before the old ones are given back: the list may hold the same diagnoses.
  YaxListPtrYaxNoxDiagnosis taken;
  taken.Reserve(iList.Size());
  for (YaxNoxDiagnosis* diagnosis : iList)
    if (diagnosis) {
      diagnosis->AddRef();
      taken.Append(diagnosis);
    }
  ReleaseDiagnoses();
  _diagnoses = std::move(taken);
}

const YaxListPtrYaxNoxDiagnosis& YaxTopOpInError::GetDiagnosisList(bool) const { return _diagnoses; }

void YaxTopOpInError::ReleaseDiagnoses() {
  for (YaxNoxDiagnosis* diagnosis : _diagnoses) diagnosis->Release();
  // Without this the released pointers would stay in the list and a second call would release them
  // again.
  _diagnoses.Empty();
}

// Raising and guarding

YaxErrorException::YaxErrorException(YaxError* iError) : _error(iError) {
  if (_error) _error->AddRef();
}

// Delegates to the constructor that takes a reference, so each copy made while throwing or
// catching by value has one for its destructor to give back.
YaxErrorException::YaxErrorException(const YaxErrorException& iOther) : YaxErrorException(iOther._error) {}

YaxErrorException& YaxErrorException::operator=(const YaxErrorException& iOther) {
  if (this != &iOther) {
    // The new error is referenced before the old one is released: both exceptions may hold the
    // same error, and releasing first could destroy it.
    if (iOther._error) iOther._error->AddRef();
    if (_error) _error->Release();
    _error = iOther._error;
  }
  return *this;
}

YaxErrorException::~YaxErrorException() {
  if (_error) _error->Release();
}

const char* YaxErrorException::what() const noexcept {
  // An absent error or an empty identifier gives the fixed name, so a handler that prints what()
  // has some text to show.
  return _error && *_error->GetIdentifier() ? _error->GetIdentifier() : "YaxError";
}

void YaxXHContext::Catch(YaxError* iError) {
  // Referenced before Flush, because iError may be the very error this context holds.
  if (iError) iError->AddRef();
  Flush();
  _error = iError;
}

void YaxXHContext::Flush() { YaxRelease(_error); }

// The exception adds its own reference, so the context keeps its error while the exception
// travels. With no error held the call simply returns.
void YaxXHContext::Rethrow() {
  if (_error) YaxError::Throw(_error);
}
