#include "YaxGMProperties.h"

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "YaxDictionary.h"
#include "YaxNoxAlloc.h"
#include "YaxRelationRecord.h"

namespace {

constexpr const char* kClassName = "YaxGMProperties";
constexpr int kClassType = 1;
constexpr std::size_t kRecordedObjectSize = 48;
// Texts up to this many bytes convert on the stack.
constexpr std::size_t kStackText = 63;

// A buffer of iSize bytes, on the stack for short texts.
class TextBuffer {
 public:
  explicit TextBuffer(std::size_t iSize) {
    if (iSize > kStackText) _heap.resize(iSize);
  }
  unsigned char* Data() { return _heap.empty() ? _stack.data() : _heap.data(); }

 private:
  std::array<unsigned char, kStackText> _stack{};
  std::vector<unsigned char> _heap;
};

}  // namespace

void* YaxGMProperties::operator new(std::size_t iSize) {
  void* memory = yaxnoxnew(iSize, YaxNoxAllocKind, kClassName, yaxnoxPoolPERM);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void YaxGMProperties::operator delete(void* iMemory) { yaxnoxdel(iMemory, kClassName); }

const YaxMetaClass* YaxGMProperties::MetaObject() {
  static const YaxMetaClass* meta = fct_RetrieveMetaObject(kClassName, kClassType, YaxIProperty::MetaObject(),
                                                           kClassName, "Torvane", kRecordedObjectSize);
  return meta;
}

const char* YaxGMProperties::IsA() const { return kClassName; }

int YaxGMProperties::IsAKindOf(const char* iClassName) const {
  return iClassName && MetaObject()->IsAKindOf(iClassName) ? 1 : 0;
}

YaxBaseUnknown* CreateBOAYaxIPropertyYaxGMProperties(void* iObject, void* iSpare) {
  return static_cast<YaxIProperty*>(static_cast<YaxGMProperties*>(iObject));
}

// The library's property sets are the platform's implementation of YaxIProperty: registered when the
// library is loaded, before any other of its initialisers.
static const YaxFillDictionary kPropertiesEntry(YaxGMProperties::MetaObject(), YaxIProperty::MetaObject(),
                                                &CreateBOAYaxIPropertyYaxGMProperties, nullptr, 1);

HRESULT YaxGMProperties::StreamText(YaxMathStream& ioStream, const std::string& iUtf8) {
  ioStream.WriteLong(static_cast<YaxLONG32>(iUtf8.size()));
  TextBuffer buffer(iUtf8.size() + 1);
  std::memcpy(buffer.Data(), iUtf8.data(), iUtf8.size());
  return ioStream.WriteUChar(buffer.Data(), static_cast<YaxULONG32>(iUtf8.size()));
}

HRESULT YaxGMProperties::UnstreamText(YaxMathStream& ioStream, std::string& oUtf8) {
  YaxLONG32 length = 0;
  if (ioStream.ReadLong(length) != S_OK) return E_FAIL;
  // A length below 1 is an empty text; one beyond what is left is a damaged record.
  const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
  if (size > ioStream.GetBytesLeft()) {
    ioStream.SetFailed();
    return E_FAIL;
  }
  TextBuffer buffer(size + 1);
  if (ioStream.ReadUChar(buffer.Data(), static_cast<YaxULONG32>(size)) != S_OK) return E_FAIL;
  oUtf8.assign(reinterpret_cast<const char*>(buffer.Data()), size);
  return S_OK;
}

HRESULT YaxGMProperties::StreamValue(YaxMathStream& ioStream, const CORBAAny& iValue) {
  ioStream.WriteLong(iValue.GetKindCode());
  switch (iValue.GetKind()) {
    case CORBAAnyKind::Short: {
      std::int16_t v = 0;
      iValue.GetShort(v);
      return ioStream.WriteShort(v);
    }
    case CORBAAnyKind::Long: {
      std::int32_t v = 0;
      iValue.GetLong(v);
      return ioStream.WriteLong(v);
    }
    case CORBAAnyKind::UShort: {
      std::uint16_t v = 0;
      iValue.GetUShort(v);
      return ioStream.WriteUShort(v);
    }
    case CORBAAnyKind::ULong: {
      std::uint32_t v = 0;
      iValue.GetULong(v);
      return ioStream.WriteULong(v);
    }
    case CORBAAnyKind::Double: {
      double v = 0.0;
      iValue.GetDouble(v);
      return ioStream.WriteDouble(v);
    }
    case CORBAAnyKind::Boolean: {
      bool v = false;
      iValue.GetBoolean(v);
      return ioStream.WriteUChar(v ? 1 : 0);
    }
    case CORBAAnyKind::Char: {
      char v = 0;
      iValue.GetChar(v);
      return ioStream.WriteUChar(static_cast<unsigned char>(v));
    }
    case CORBAAnyKind::Octet: {
      std::uint8_t v = 0;
      iValue.GetOctet(v);
      return ioStream.WriteUChar(v);
    }
    case CORBAAnyKind::String: {
      std::string v;
      iValue.GetString(v);
      return ioStream.WriteString(v.c_str());
    }
    case CORBAAnyKind::Sequence: {
      CORBAAny::Sequence v;
      iValue.GetSequence(v);
      ioStream.WriteLong(static_cast<YaxLONG32>(v.size()));
      YaxRelationRecord::Nesting nesting;
      if (nesting.IsTooDeep()) return E_FAIL;
      for (const CORBAAny& element : v)
        if (const HRESULT written = StreamValue(ioStream, element); written != S_OK) return written;
      return S_OK;
    }
    case CORBAAnyKind::OctetSequence: {
      CORBAAny::OctetSequence v;
      iValue.GetOctetSequence(v);
      ioStream.WriteLong(static_cast<YaxLONG32>(v.size()));
      return ioStream.WriteUChar(v.data(), static_cast<YaxULONG32>(v.size()));
    }
    case CORBAAnyKind::UnicodeString: {
      YaxUnicodeString v;
      iValue.GetUnicodeString(v);
      return StreamText(ioStream, v.ConvertToUTF8());
    }
    default: return S_OK;
  }
}

namespace {

// Reads one entry of the stream with iRead and hands the value to iSet.
template <class T, class Set>
HRESULT ReadEntry(YaxMathStream& ioStream, HRESULT (YaxMathStream::*iRead)(T&, const char*), Set&& iSet) {
  T value{};
  if ((ioStream.*iRead)(value, "") != S_OK) return E_FAIL;
  iSet(std::move(value));
  return S_OK;
}

// Long count, then each element as a value record; the nesting is bounded.
HRESULT UnstreamSequence(YaxMathStream& ioStream, CORBAAny& oValue) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, count, YaxMathStreamType::Long)) return E_FAIL;
  YaxRelationRecord::Nesting nesting;
  if (nesting.IsTooDeep()) return E_FAIL;
  CORBAAny::Sequence elements;
  for (YaxULONG32 k = 0; k < count; ++k) {
    CORBAAny element;
    if (const HRESULT read = YaxGMProperties::UnstreamValue(ioStream, element); read != S_OK) return read;
    elements.push_back(std::move(element));
  }
  oValue.SetSequence(std::move(elements));
  return S_OK;
}

// Long length, then the bytes; a length that the stream cannot hold is a damaged record.
HRESULT UnstreamOctets(YaxMathStream& ioStream, CORBAAny& oValue) {
  YaxLONG32 length = 0;
  if (ioStream.ReadLong(length) != S_OK) return E_FAIL;
  if (length < 0 || static_cast<std::size_t>(length) > ioStream.GetBytesLeft()) {
    ioStream.SetFailed();
    return E_FAIL;
  }
  CORBAAny::OctetSequence octets(static_cast<std::size_t>(length));
  if (ioStream.ReadUChar(octets.data(), static_cast<YaxULONG32>(octets.size())) != S_OK) return E_FAIL;
  oValue.SetOctetSequence(std::move(octets));
  return S_OK;
}

}  // namespace

HRESULT YaxGMProperties::UnstreamValue(YaxMathStream& ioStream, CORBAAny& oValue) {
  oValue.Clear();
  YaxLONG32 code = 0;
  if (ioStream.ReadLong(code) != S_OK) return E_FAIL;
  switch (static_cast<CORBAAnyKind>(code)) {
    case CORBAAnyKind::Short:
      return ReadEntry<std::int16_t>(ioStream, &YaxMathStream::ReadShort,
                                     [&](std::int16_t iValue) { oValue.SetShort(iValue); });
    case CORBAAnyKind::Long:
      return ReadEntry<YaxLONG32>(ioStream, &YaxMathStream::ReadLong,
                                  [&](YaxLONG32 iValue) { oValue.SetLong(iValue); });
    case CORBAAnyKind::UShort:
      return ReadEntry<std::uint16_t>(ioStream, &YaxMathStream::ReadUShort,
                                      [&](std::uint16_t iValue) { oValue.SetUShort(iValue); });
    case CORBAAnyKind::ULong:
      return ReadEntry<YaxULONG32>(ioStream, &YaxMathStream::ReadULong,
                                   [&](YaxULONG32 iValue) { oValue.SetULong(iValue); });
    case CORBAAnyKind::Double:
      return ReadEntry<double>(ioStream, &YaxMathStream::ReadDouble,
                               [&](double iValue) { oValue.SetDouble(iValue); });
    case CORBAAnyKind::Boolean:
      return ReadEntry<unsigned char>(ioStream, &YaxMathStream::ReadUChar,
                                      [&](unsigned char iValue) { oValue.SetBoolean(iValue != 0); });
    case CORBAAnyKind::Char:
      return ReadEntry<unsigned char>(ioStream, &YaxMathStream::ReadUChar, [&](unsigned char iValue) {
        oValue.SetChar(static_cast<char>(iValue));
      });
    case CORBAAnyKind::Octet:
      return ReadEntry<unsigned char>(ioStream, &YaxMathStream::ReadUChar,
                                      [&](unsigned char iValue) { oValue.SetOctet(iValue); });
    case CORBAAnyKind::String:
      return ReadEntry<std::string>(ioStream, &YaxMathStream::ReadString,
                                    [&](std::string iValue) { oValue.SetString(std::move(iValue)); });
    case CORBAAnyKind::Sequence: return UnstreamSequence(ioStream, oValue);
    case CORBAAnyKind::OctetSequence: return UnstreamOctets(ioStream, oValue);
    case CORBAAnyKind::UnicodeString: {
      std::string text;
      if (UnstreamText(ioStream, text) != S_OK) return E_FAIL;
      oValue.SetUnicodeString(YaxUnicodeString(text));
      return S_OK;
    }
    default: return S_OK;
  }
}

HRESULT YaxGMProperties::Stream(YaxMathStream& ioStream) const {
  YaxPropertySeq all;
  get_all_properties(all);
  ioStream.WriteULong(static_cast<YaxULONG32>(all.size()));
  for (auto entry = all.rbegin(); entry != all.rend(); ++entry) {
    if (const HRESULT written = StreamText(ioStream, entry->name); written != S_OK) return written;
    if (const HRESULT written = StreamValue(ioStream, entry->value); written != S_OK) return written;
  }
  return S_OK;
}

HRESULT YaxGMProperties::Unstream(YaxMathStream& ioStream) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::Long)) return E_FAIL;
  for (YaxULONG32 k = 0; k < count; ++k) {
    std::string name;
    CORBAAny value;
    if (const HRESULT read = UnstreamText(ioStream, name); read != S_OK) return read;
    if (const HRESULT read = UnstreamValue(ioStream, value); read != S_OK) return read;
    define_property(name.c_str(), value);
  }
  return S_OK;
}
