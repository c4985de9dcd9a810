// YaxVariationalError: the library's one error class. A failure that the user must see is reported as
// one of these, made from a fixed message identifier (below) in the catalogue "Torvane", with
// diagnoses that locate it. A host reads it through the operator that failed, shows its message
// (GetMessageText) and releases it.
//
// The class adds no data to YaxTopOpInError; its objects are allocated through the platform's
// allocator, and an allocation failure (in new or CloneSelf) answers null.
#pragma once

#include <array>
#include <cstddef>

#include "TorvaneExport.h"
#include "YaxError.h"

// The catalogue that holds the library's messages.
inline constexpr const char* YaxVariationalCatalogue = "Torvane";

// The library's message identifiers.
namespace YaxVariationalErrorId {
inline constexpr const char* ImpossibleMove_9000 = "VariationalError_ImpossibleMove_9000";
inline constexpr const char* ImpossibleMove_9001 = "VariationalError_ImpossibleMove_9001";
inline constexpr const char* UpdateError_9002 = "VariationalError_UpdateError_9002";
inline constexpr const char* PublishedConstraintNotFound_9003 =
    "VariationalError_PublishedConstraintNotFound_9003";
inline constexpr const char* LiveDrivenConstraint_Manipulated_9005 =
    "VariationalError_LiveDrivenConstraint_Manipulated_9005";
inline constexpr const char* NotConsistentConstraint_9007 = "VariationalError_NotConsistentConstraint_9007";
inline constexpr const char* NotConsistentConstraint_9008 = "VariationalError_NotConsistentConstraint_9008";
inline constexpr const char* NotConsistentConstraint_9009 = "VariationalError_NotConsistentConstraint_9009";
inline constexpr const char* NotConsistentConstraint_9010 = "VariationalError_NotConsistentConstraint_9010";
inline constexpr const char* SelfIntersectingGeom_9011 = "VariationalError_SelfIntersectingGeom_9011";
inline constexpr const char* IncompatibleTopologicalOperation_9012 =
    "VariationalError_IncompatibleTopologicalOperation_9012";
inline constexpr const char* InvalidInputForPrism_9014 = "VariationalError_InvalidInputForPrism_9014";
inline constexpr const char* InvalidInputPolyBody_9015 = "VariationalError_InvalidInputPolyBody_9015";
inline constexpr const char* ComputeIntersectionFails_9016 = "VariationalError_ComputeIntersectionFails_9016";
inline constexpr const char* PublishedConstraintIsInvalid = "VariationalError_PublishedConstraintIsInvalid";

inline constexpr std::array kAll = {ImpossibleMove_9000,
                                    ImpossibleMove_9001,
                                    UpdateError_9002,
                                    PublishedConstraintNotFound_9003,
                                    LiveDrivenConstraint_Manipulated_9005,
                                    NotConsistentConstraint_9007,
                                    NotConsistentConstraint_9008,
                                    NotConsistentConstraint_9009,
                                    NotConsistentConstraint_9010,
                                    SelfIntersectingGeom_9011,
                                    IncompatibleTopologicalOperation_9012,
                                    InvalidInputForPrism_9014,
                                    InvalidInputPolyBody_9015,
                                    ComputeIntersectionFails_9016,
                                    PublishedConstraintIsInvalid};
}  // namespace YaxVariationalErrorId

class TORVANE_API YaxVariationalError : public YaxTopOpInError {
 public:
  // The form the library uses: an identifier above and YaxVariationalCatalogue.
  YaxVariationalError(const char* iIdentifier, const char* iCatalogue);
  explicit YaxVariationalError(unsigned int iId);
  YaxVariationalError(unsigned int iId, const char* iIdentifier, const char* iCatalogue);
  YaxVariationalError(const YaxVariationalError& iOther) = default;
  YaxVariationalError& operator=(const YaxVariationalError& iOther) = default;
  ~YaxVariationalError() override = default;

  // Through the platform allocator; null when memory runs out.
  static void* operator new(std::size_t iSize) noexcept;
  static void operator delete(void* iMemory) noexcept;

  const YaxMetaClass* GetMetaObject() const override;
  // A new copy, with identifier, catalogue and diagnoses; null when memory runs out.
  YaxError* CloneSelf() const override;
  // The class's own table is empty: the texts are in the catalogue.
  static constexpr unsigned int errorTableLength = 0;
  // Count errorTableLength and the empty table.
  void GetErrorTable(unsigned int* oCount, const YaxErrDsc** oTable) const override;

  static const YaxMetaClass* MetaObject();
  static const YaxGUID& ClassId();
  static const char* ClassName();
  // Null: the class is not made through the class dictionary.
  static YaxBaseUnknown* CreateItself();

  YaxVariationalError* Self() { return this; }
  // Notes the source file and line, and answers this.
  YaxVariationalError* Setup(const char* iText, int iNumber);
};
