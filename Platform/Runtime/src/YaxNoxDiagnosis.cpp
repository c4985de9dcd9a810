/*
 * Describes a diagnosis by a message key and a catalogue name, with a numeric id derived from the
 * key. The text is looked up at each request, so messages registered after the diagnosis was made
 * are found too.
 */
#include "YaxNoxDiagnosis.h"

#include "YaxMessageCatalogue.h"

YaxNoxDiagnosis::YaxNoxDiagnosis(const char* iKey, const char* iCatalogue)
    : _key(iKey ? iKey : ""), _catalogue(iCatalogue ? iCatalogue : ""), _id(YaxMessageIdOf(iKey)) {}

const YaxMetaClass* YaxNoxDiagnosis::MetaObject() {
  static const YaxMetaClass* meta = fct_RetrieveMetaObject("YaxNoxDiagnosis", 1, YaxBaseUnknown::MetaObject(),
                                                           "YaxNull", "Runtime", sizeof(YaxNoxDiagnosis));
  return meta;
}

const YaxMetaClass* YaxNoxDiagnosis::GetMetaObject() const { return MetaObject(); }

// Gives the key itself when the catalogue has no text for it.
std::string YaxNoxDiagnosis::GetMessageText() const { return YaxMessageText(GetCatalogue(), GetKey()); }

const YaxMetaClass* YaxVariationalDiagnosis::MetaObject() {
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject("YaxVariationalDiagnosis", 1, YaxNoxDiagnosis::MetaObject(), "YaxNull",
                             "Runtime", sizeof(YaxVariationalDiagnosis));
  return meta;
}

const YaxMetaClass* YaxVariationalDiagnosis::GetMetaObject() const { return MetaObject(); }
