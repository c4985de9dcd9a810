// The platform's errors: objects that carry a message identifier and catalogue, and that can be raised
// through a guard.
//
//   YaxError  >  YaxInputError  >  YaxNoxInputError  >  YaxTopOpInError  (> the library's own classes)
//
// Errors are reference-counted (YaxBaseUnknown): whoever holds one releases it. A copy (or CloneSelf)
// keeps identifier, catalogue, source location and return code, and a YaxTopOpInError copy also holds
// references of its own to the diagnoses, so it outlives the object that made it.
//
// Raising and guarding:
//   YaxXHContext guard;
//   if (YaxError* error = guard.Run([&] { RiskyLookUp(); })) { ... guard.Flush(); }
// Throw() raises a YaxErrorException that holds a reference to the error. A guard catches those only;
// anything else thrown (YaxFatalException, std::bad_alloc) passes through it.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "YaxBaseUnknown.h"
#include "YaxList.h"
#include "YaxTypes.h"

class YaxNoxDiagnosis;
using YaxListPtrYaxNoxDiagnosis = YaxListPtr<YaxNoxDiagnosis>;

// Whether an operator makes warnings (701) or suppresses them (702). Stored as a 32-bit number.
using YaxNoxWarning = YaxLONG32;
inline constexpr YaxNoxWarning YaxNoxWarningMade = 701;
inline constexpr YaxNoxWarning YaxNoxWarningSuppressed = 702;

// One entry of a class's own error table: an identifier and its text. Tables may be empty.
struct YaxErrDsc {
  const char* identifier;
  const char* text;
};

class YaxError : public YaxBaseUnknown {
 public:
  YaxError(const char* iIdentifier, const char* iCatalogue);
  // An error known only by its number; identifier and catalogue are empty.
  explicit YaxError(unsigned int iId);
  YaxError(unsigned int iId, const char* iIdentifier, const char* iCatalogue);
  YaxError(const YaxError& iOther) = default;
  YaxError& operator=(const YaxError& iOther) = default;
  ~YaxError() override = default;

  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();

  // A new copy of this error, of the same class, with one reference held by the caller.
  virtual YaxError* CloneSelf() const;
  // The class's own table of texts; count 0 and an empty table by default.
  virtual void GetErrorTable(unsigned int* oCount, const YaxErrDsc** oTable) const;

  const char* GetIdentifier() const { return _identifier.c_str(); }
  const char* GetCatalogue() const { return _catalogue.c_str(); }
  // See YaxMessageIdOf; an error made from a number answers that number.
  YaxULONG32 GetId() const { return _id; }
  // The catalogue's text for the identifier, or the identifier when it has none.
  std::string GetMessageText() const;

  // Notes the source file and line that raised the error.
  void Setup(const char* iText, int iNumber);
  const char* GetSourceFile() const { return _sourceFile.c_str(); }
  int GetSourceLine() const { return _sourceLine; }

  void SetReturnCode(HRESULT iCode) { _returnCode = iCode; }
  HRESULT GetReturnCode() const { return _returnCode; }

  // Raises this error in a YaxErrorException, which takes a reference of its own.
  [[noreturn]] void Throw();
  [[noreturn]] static void Throw(YaxError* iError);

 private:
  std::string _identifier;
  std::string _catalogue;
  YaxULONG32 _id;
  std::string _sourceFile;
  int _sourceLine = 0;
  HRESULT _returnCode = E_FAIL;
};

class YaxInputError : public YaxError {
 public:
  using YaxError::YaxError;
  const YaxMetaClass* GetMetaObject() const override;
  YaxError* CloneSelf() const override;
  static const YaxMetaClass* MetaObject();
};

class YaxNoxInputError : public YaxInputError {
 public:
  using YaxInputError::YaxInputError;
  const YaxMetaClass* GetMetaObject() const override;
  YaxError* CloneSelf() const override;
  static const YaxMetaClass* MetaObject();
};

// An input error of a topological operator, with the diagnoses that locate it.
class YaxTopOpInError : public YaxNoxInputError {
 public:
  using YaxNoxInputError::YaxNoxInputError;
  YaxTopOpInError(const YaxTopOpInError& iOther);
  YaxTopOpInError& operator=(const YaxTopOpInError& iOther);
  ~YaxTopOpInError() override;

  const YaxMetaClass* GetMetaObject() const override;
  YaxError* CloneSelf() const override;
  static const YaxMetaClass* MetaObject();

  // Replaces the diagnoses by those of the list, taking a reference of its own to each (nulls are
  // skipped) and giving back those it held. iMode is unused (0).
  void SetDiagnosisList(const YaxListPtrYaxNoxDiagnosis& iList, int iMode = 0);
  // Lends the diagnoses, in the order they were given; the flag changes nothing.
  const YaxListPtrYaxNoxDiagnosis& GetDiagnosisList(bool iFlag = true) const;

 private:
  void ReleaseDiagnoses();
  YaxListPtrYaxNoxDiagnosis _diagnoses;
};

// The exception that carries a raised error. It holds one reference to the error.
class YaxErrorException : public std::exception {
 public:
  explicit YaxErrorException(YaxError* iError);
  YaxErrorException(const YaxErrorException& iOther);
  YaxErrorException& operator=(const YaxErrorException& iOther);
  ~YaxErrorException() override;

  YaxError* GetError() const { return _error; }
  const char* what() const noexcept override;

 private:
  YaxError* _error;
};

// The scope of an error guard. Run executes a body; a YaxError raised in it is caught and kept (the
// context holds a reference until Flush or destruction), anything else passes on. A context that ran
// nothing, or whose body raised nothing, is empty.
class YaxXHContext {
 public:
  YaxXHContext() = default;
  YaxXHContext(const YaxXHContext&) = delete;
  YaxXHContext& operator=(const YaxXHContext&) = delete;
  ~YaxXHContext() { Flush(); }

  // Answers the caught error, null when the body finished normally. The context keeps its reference.
  template <class Body>
  YaxError* Run(Body&& iBody) {
    Flush();
    try {
      std::forward<Body>(iBody)();
    } catch (const YaxErrorException& raised) {
      Catch(raised.GetError());
    }
    return _error;
  }

  YaxError* GetError() const { return _error; }
  // Drops the caught error.
  void Flush();
  // Raises the caught error again (nothing when empty).
  void Rethrow();

 private:
  void Catch(YaxError* iError);
  YaxError* _error = nullptr;
};
