/*
 * Checks YaxMathStream, a sequence of typed and labelled entries that can be saved to bytes and
 * loaded again. Sample() pairs a writer with a reader for each value, and the tests run that list
 * over a fresh stream, a loaded one and one cut at each byte. Reads must follow the order of the
 * writes. A failed read leaves its output alone, stays on its entry and marks the stream, so later
 * reads fail too until the mark is cleared or the stream rewound. The remaining tests cover the
 * byte layout, false lengths, listing and a derived stream with its own type.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "YaxMathStream.h"
#include "YaxSoftwareConfiguration.h"

using ::testing::ElementsAre;
using ::testing::Field;

namespace {

// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself, neither of which == does.
std::uint64_t Bits(double iValue) { return std::bit_cast<std::uint64_t>(iValue); }
double FromBits(std::uint64_t iBits) { return std::bit_cast<double>(iBits); }

// Doubles that a careless encoding would lose: signed zero, NaN payloads, denormals, infinities.
const std::vector<double> kTrickyDoubles = {
    -0.0,
    FromBits(0x7ff8000000012345),  // quiet NaN with a payload
    FromBits(0xfff0000000000001),  // signalling NaN, sign set
    std::numeric_limits<double>::denorm_min(),
    -2.2250738585072009e-308,  // largest denormal, negative
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::max(),
    0.1,
};

std::vector<std::uint64_t> BitsOf(const double* iValues, int iCount) {
  std::vector<std::uint64_t> bits;
  for (int i = 0; i < iCount; ++i) bits.push_back(Bits(iValues[i]));
  return bits;
}

// One recorded value: how to write it, and how to read it back. The reader presets its output,
// checks the value bit for bit on success and the untouched preset on failure, and answers whether
// the read succeeded.
struct Item {
  std::string name;
  std::function<void(YaxMathStream&)> write;
  std::function<bool(YaxMathStream&)> read;
};

template <class T, class Read, class Same>
Item Make(std::string iName, std::function<void(YaxMathStream&)> iWrite, T iExpected, T iPreset, Read iRead,
          Same iSame) {
  // Everything is captured by value, because the reader runs long after the arguments of Make are
  // gone.
  return {iName, iWrite, [=](YaxMathStream& stream) {
            // Each call starts from a fresh copy of the preset, so one item can be read from any
            // number of streams.
            T value = iPreset;
            const bool ok = iRead(stream, value) == S_OK;
            // After a failure the value is compared with the preset, which catches a reader that
            // writes part of its output before it gives up. The preset must differ from the
            // expected value for this to show.
            EXPECT_TRUE(iSame(value, ok ? iExpected : iPreset)) << iName << (ok ? " read wrong" : " touched");
            return ok;
          }};
}

// For types where == tells enough. Spelling out the member's type picks the overload that reads a
// single value, which matters for ReadUChar as it also has an array form.
template <class T>
Item Plain(std::string iName, std::function<void(YaxMathStream&)> iWrite, T iExpected, T iPreset,
           HRESULT (YaxMathStream::*iRead)(T&, const char*)) {
  return Make<T>(
      iName, iWrite, iExpected, iPreset, [iRead](YaxMathStream& s, T& v) { return (s.*iRead)(v, ""); },
      [](const T& a, const T& b) { return a == b; });
}

// The name carries the bits because to_string on the double itself would print the denormals as
// zeros and drop a NaN's payload.
Item DoubleItem(double iValue) {
  return Make<double>(
      "double " + std::to_string(Bits(iValue)), [iValue](YaxMathStream& s) { s.WriteDouble(iValue, "d"); },
      iValue, 42.0, [](YaxMathStream& s, double& v) { return s.ReadDouble(v, ""); },
      [](double a, double b) { return Bits(a) == Bits(b); });
}

// Compares N coordinates by their bits, since == would reject a point holding a NaN even when it
// came back intact. iCoords has to fill all N doubles, as the arrays start uninitialized.
template <class T, int N>
Item Coordinates(std::string iName, std::function<void(YaxMathStream&)> iWrite, T iExpected, T iPreset,
                 HRESULT (YaxMathStream::*iRead)(T&, const char*),
                 std::function<void(const T&, double*)> iCoords) {
  return Make<T>(
      iName, iWrite, iExpected, iPreset, [iRead](YaxMathStream& s, T& v) { return (s.*iRead)(v, ""); },
      [iCoords](const T& a, const T& b) {
        double ca[N], cb[N];
        iCoords(a, ca);
        iCoords(b, cb);
        return BitsOf(ca, N) == BitsOf(cb, N);
      });
}

// The order of this list is the order of the entries in the stream, so a new item may go anywhere
// but is written and read at the same place. Names appear in failure messages only.
std::vector<Item> Sample() {
  std::vector<Item> items;
  for (const double value : kTrickyDoubles) items.push_back(DoubleItem(value));
  items.push_back(Plain<YaxBoolean>(
      "boolean", [](auto& s) { s.WriteBoolean(YaxBoolean(1), "b"); }, 1, 7, &YaxMathStream::ReadBoolean));
  items.push_back(Plain<unsigned char>(
      "uchar", [](auto& s) { s.WriteUChar(0xFF, "c"); }, 0xFF, 7, &YaxMathStream::ReadUChar));
  items.push_back(Plain<std::int16_t>(
      "short", [](auto& s) { s.WriteShort(-32768, "s"); }, -32768, 7, &YaxMathStream::ReadShort));
  items.push_back(Plain<std::uint16_t>(
      "ushort", [](auto& s) { s.WriteUShort(65535, "u"); }, 65535, 7, &YaxMathStream::ReadUShort));
  items.push_back(Plain<YaxLONG32>(
      "long", [](auto& s) { s.WriteLong(std::numeric_limits<YaxLONG32>::min(), ""); },
      std::numeric_limits<YaxLONG32>::min(), 7, &YaxMathStream::ReadLong));
  // A negative number through ULong, and a ULong read back as a Long.
  items.push_back(Plain<YaxULONG32>(
      "negative through ulong", [](auto& s) { s.WriteLong(-5, ""); }, 0xFFFFFFFBu, 7u,
      &YaxMathStream::ReadULong));
  // All 32 bits set reads as -1 when signed: the bits are kept and the number is not
  // range-checked.
  items.push_back(Plain<YaxLONG32>(
      "ulong as long", [](auto& s) { s.WriteULong(0xFFFFFFFFu, "tag"); }, -1, 7, &YaxMathStream::ReadLong));
  items.push_back(Plain<YaxString>(
      "empty string", [](auto& s) { s.WriteString("", "e"); }, YaxString(""), YaxString("preset"),
      &YaxMathStream::ReadString));
  items.push_back(Plain<YaxString>(
      "null text", [](auto& s) { s.WriteString(static_cast<const char*>(nullptr)); }, YaxString(""),
      YaxString("preset"), &YaxMathStream::ReadString));
  // The explicit length 7 counts p, l, i, the two bytes of the accented letter, the zero byte and
  // x. Built from a bare char pointer the text would end after 5 bytes.
  items.push_back(Plain<YaxString>(
      "accents and a zero byte", [](auto& s) { s.WriteString(YaxString(std::string("pli\xc3\xa9\0x", 7))); },
      YaxString(std::string("pli\xc3\xa9\0x", 7)), YaxString("preset"), &YaxMathStream::ReadString));
  // A negative zero, a NaN with a payload and a denormal, one in each coordinate.
  const YaxMathPoint point(-0.0, kTrickyDoubles[1], 1e-310);
  items.push_back(Coordinates<YaxMathPoint, 3>(
      "point", [=](auto& s) { s.WritePoint(point, "p"); }, point, YaxMathPoint(7, 7, 7),
      &YaxMathStream::ReadPoint, [](const YaxMathPoint& p, double* c) { p.GetCoord(c); }));
  const YaxMathVector vector(kTrickyDoubles[2], -0.0, 3.0);
  items.push_back(Coordinates<YaxMathVector, 3>(
      "vector", [=](auto& s) { s.WriteVector(vector, "v"); }, vector, YaxMathVector(7, 7, 7),
      &YaxMathStream::ReadVector, [](const YaxMathVector& v, double* c) { v.GetCoord(c); }));
  // Whatever the axis holds once built must come back with the same bits, so the reader cannot
  // rebuild the directions in a way that rounds again.
  const YaxMathAxis axis(YaxMathPoint(1, -0.0, 3), YaxMathVector(2, 0, 0), YaxMathVector(0.1, 0.2, 0.3),
                         YaxMathVector(0, 0, -5));
  items.push_back(Coordinates<YaxMathAxis, 12>(
      "axis", [=](auto& s) { s.WriteAxis(axis, "a"); }, axis, YaxMathAxis(), &YaxMathStream::ReadAxis,
      [](const YaxMathAxis& a, double* c) {
        a.GetOrigin().GetCoord(c);
        a.GetFirstDirection().GetCoord(c + 3);
        a.GetSecondDirection().GetCoord(c + 6);
        a.GetThirdDirection().GetCoord(c + 9);
      }));
  // This normal gives directions that are not exact in doubles, so recomputing them on reading
  // could differ in the last bit. The origin and both directions make up the nine values compared.
  const YaxMathPlane plane(YaxMathPoint(0.1, 0.2, -0.0), YaxMathVector(0.3, -1.7, 2.9));
  items.push_back(Coordinates<YaxMathPlane, 9>(
      "plane", [=](auto& s) { s.WritePlane(plane, "pl"); }, plane, YaxMathPlane(), &YaxMathStream::ReadPlane,
      [](const YaxMathPlane& p, double* c) {
        p.GetOrigin().GetCoord(c);
        p.GetFirstDirection().GetCoord(c + 3);
        p.GetSecondDirection().GetCoord(c + 6);
      }));
  double coefficients[12] = {0.1, -0.0, 1e-320, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // The NaN goes into the middle of the coefficients, so a reader that tests values for equality
  // on the way would trip over it.
  coefficients[5] = kTrickyDoubles[1];
  YaxMathTransformation map;
  map.SetCoefficients(coefficients, 12);
  items.push_back(Coordinates<YaxMathTransformation, 12>(
      "transformation", [=](auto& s) { s.WriteTransformation(map, "t"); }, map, YaxMathTransformation(),
      &YaxMathStream::ReadTransformation,
      [](const YaxMathTransformation& t, double* c) { t.GetCoefficients(c, 12); }));
  // The zeros at both ends show that the count, and not a terminator, decides the length.
  const std::vector<unsigned char> bytes = {0, 255, 7, 0};
  items.push_back(Make<std::vector<unsigned char>>(
      "uchar array", [=](auto& s) { s.WriteUChar(bytes.data(), 4, "bytes"); }, bytes, {9, 9, 9, 9},
      [](YaxMathStream& s, std::vector<unsigned char>& v) { return s.ReadUChar(v.data(), 4, ""); },
      [](const auto& a, const auto& b) { return a == b; }));
  items.push_back(Make<std::pair<int, int>>(
      "config",
      [](auto& s) {
        YaxSoftwareConfiguration* written = YaxCreateSoftwareConfiguration(2);
        written->SetModelerLevel(YaxNoxVersionLevel_CrtUpdateMultiCycles);
        // This call supplies the solver level, which the expected pair below gives as
        // YaxTezLevelCurrent.
        YaxTezUpdateConfiguration(written);
        s.WriteConfig(written, "cfg");
        written->Release();
      },
      {YaxNoxVersionLevel_CrtUpdateMultiCycles, YaxTezLevelCurrent}, {-1, -1},
      [](YaxMathStream& s, std::pair<int, int>& v) {
        // The receiving configuration is created with 4 where the writer used 2. Both levels are
        // taken from it only after a successful read, and it is released on either path.
        YaxSoftwareConfiguration* read = YaxCreateSoftwareConfiguration(4);
        const HRESULT rc = s.ReadConfig(read, "");
        if (rc == S_OK) v = {read->GetModelerLevel(), read->GetSolverLevel()};
        read->Release();
        return rc;
      },
      [](const auto& a, const auto& b) { return a == b; }));
  return items;
}

// Writing does not move the read position, so the result can be read from its first entry at once.
YaxMathStream Written(const std::vector<Item>& iItems) {
  YaxMathStream stream;
  for (const Item& item : iItems) item.write(stream);
  return stream;
}

}  // namespace

TEST(MathStream, EveryTypeRoundTripsBitForBitAlsoThroughSavedBytes) {
  const std::vector<Item> items = Sample();
  YaxMathStream written = Written(items);
  for (const Item& item : items) EXPECT_TRUE(item.read(written)) << item.name;
  EXPECT_TRUE(written.IsAtEnd());
  EXPECT_FALSE(written.IsFailed());

  // The same readers run again on a stream rebuilt from bytes, which shows that the saved form
  // loses nothing the live stream had.
  YaxMathStream loaded;
  ASSERT_EQ(loaded.Load(written.Save()), S_OK);
  for (const Item& item : items) EXPECT_TRUE(item.read(loaded)) << item.name;
  EXPECT_FALSE(loaded.IsFailed());
}

TEST(MathStream, TheByteFormIsLittleEndianAndFixed) {
  YaxMathStream stream;
  // A round trip would not notice a writer and reader that changed together, so the bytes are
  // spelled out. They number 21: 6 of header, 1 for the type, 4 for the label length, 2 of label,
  // 4 for the value length and 4 of value.
  stream.WriteULong(0x01020304u, "ab");
  EXPECT_THAT(stream.Save(), ElementsAre('T', 'V', 'M', 'S', 1, 0,             // header
                                         7, 2, 0, 0, 0, 'a', 'b', 4, 0, 0, 0,  // ULong, label "ab"
                                         0x04, 0x03, 0x02, 0x01));             // the value
}

TEST(MathStream, StreamCutAtAnyByteFailsCleanly) {
  const std::vector<Item> items = Sample();
  std::vector<std::size_t> ends;  // saved size once each item is written
  YaxMathStream growing;
  for (const Item& item : items) {
    item.write(growing);
    ends.push_back(growing.Save().size());
  }
  const std::vector<std::uint8_t> saved = growing.Save();
  // cut stays below the full size, so at least the last item is incomplete in every round.
  for (std::size_t cut = 0; cut < saved.size(); ++cut) {
    // An exact-size copy, so any read past the cut is out of bounds for the sanitizers.
    const std::vector<std::uint8_t> truncated(saved.begin(), saved.begin() + cut);
    YaxMathStream stream;
    // Only a cut inside the 6 header bytes is refused here. A cut inside an entry loads and shows
    // up when that entry is read.
    if (stream.Load(truncated) != S_OK) {
      EXPECT_LT(cut, 6u) << "a complete header loads";
      continue;
    }
    // Becomes the number of items that lie wholly before the cut. An item ending exactly at the
    // cut counts, hence <= in the loop.
    std::size_t complete = 0;
    while (complete < ends.size() && ends[complete] <= cut) ++complete;
    // The reads go on past the first failure on purpose: the failed state lasts, so every later
    // item must fail as well and keep its preset.
    for (std::size_t i = 0; i < items.size(); ++i)
      EXPECT_EQ(items[i].read(stream), i < complete) << "cut " << cut << " at " << items[i].name;
    EXPECT_EQ(stream.IsFailed(), complete < items.size()) << "cut " << cut;
  }
}

TEST(MathStream, MistypedReadFailsForGoodAndKeepsOutputs) {
  YaxMathStream stream;
  stream.WriteDouble(2.5);
  stream.WriteShort(3);
  YaxLONG32 asLong = -1;
  EXPECT_EQ(stream.ReadLong(asLong), E_FAIL);
  EXPECT_EQ(asLong, -1);
  double asDouble = -1;
  EXPECT_EQ(stream.ReadDouble(asDouble), E_FAIL) << "the failed state lasts";
  EXPECT_EQ(asDouble, -1);
  // This clears the mark and nothing else. The position is still on the Double, so the next read
  // finds 2.5.
  stream.SetFailed(false);
  ASSERT_EQ(stream.ReadDouble(asDouble), S_OK) << "a failed read does not move on";
  EXPECT_EQ(asDouble, 2.5);
  YaxBoolean asBoolean = 9;
  EXPECT_EQ(stream.ReadBoolean(asBoolean), E_FAIL) << "a Short is no Boolean";
  EXPECT_EQ(asBoolean, 9);

  YaxMathStream array;
  const unsigned char three[3] = {1, 2, 3};
  array.WriteUChar(three, 3);
  unsigned char four[4] = {9, 9, 9, 9};
  // The lengths must match exactly. With 3 bytes recorded and 4 asked for, not even the first
  // three are copied.
  EXPECT_EQ(array.ReadUChar(four, 4), E_FAIL) << "an array of another length";
  EXPECT_THAT(four, ElementsAre(9, 9, 9, 9));
}

TEST(MathStream, CountsAreCheckedAgainstWhatIsLeft) {
  YaxMathStream stream;
  // The count promises a billion doubles and only three follow. A reader that asks CanHold first
  // can refuse it before reserving memory.
  stream.WriteULong(1000000000u, "count");
  for (int i = 0; i < 3; ++i) stream.WriteDouble(i);
  YaxULONG32 count = 0;
  ASSERT_EQ(stream.ReadULong(count), S_OK);
  EXPECT_FALSE(stream.CanHold(count, YaxMathStreamType::Double));
  EXPECT_TRUE(stream.CanHold(3, YaxMathStreamType::Double));
  EXPECT_FALSE(stream.CanHold(4, YaxMathStreamType::Double));
  // The count has been read and is no longer included. Doubles written without a label take the
  // minimum entry size, so what is left is exactly three of them.
  EXPECT_EQ(stream.GetBytesLeft(), 3 * YaxMathStream::GetMinimumEntrySize(YaxMathStreamType::Double));
}

TEST(MathStream, ForgedLengthsNeverReachPastTheEnd) {
  YaxMathStream honest;
  honest.WriteString("abc", "label");
  const std::vector<std::uint8_t> saved = honest.Save();
  // The label length sits right after the header and the type byte; the value length after the label.
  for (const std::size_t at : {std::size_t{7}, std::size_t{7 + 4 + 5}}) {
    std::vector<std::uint8_t> forged = saved;
    // Offset 7 follows 6 header bytes and 1 type byte; offset 16 lies another 4 length bytes and
    // the 5 letters of "label" further on. The length becomes 4294967295, so adding it to a
    // position in 32 bits would wrap round and seem to fit.
    std::memset(forged.data() + at, 0xFF, 4);
    YaxMathStream stream;
    // Load does not walk the entries, so the false length is met only by the read and the listing.
    ASSERT_EQ(stream.Load(forged), S_OK);
    YaxString text("preset");
    EXPECT_EQ(stream.ReadString(text), E_FAIL);
    EXPECT_EQ(text, YaxString("preset"));
    // The listing does not run on or throw: it ends with one entry marked as truncated.
    EXPECT_THAT(stream.ListEntries(), ElementsAre(Field(&YaxMathStreamEntry::typeName, "truncated")));
  }
}

TEST(MathStream, LoadRefusesForeignBytesAndKeepsTheStream) {
  YaxMathStream stream;
  stream.WriteLong(5);
  std::vector<std::uint8_t> saved = stream.Save();
  const std::vector<std::uint8_t> foreign = {'N', 'O', 'P', 'E', 1, 0};
  std::vector<std::uint8_t> newer = saved;
  // Byte 4 is the 1 that follows "TVMS". The rest is a valid stream, so this byte alone must cause
  // the refusal.
  newer[4] = 2;
  EXPECT_EQ(stream.Load(foreign), E_FAIL);
  EXPECT_EQ(stream.Load(newer), E_FAIL);
  EXPECT_EQ(stream.Load(nullptr, 0), E_FAIL);
  YaxLONG32 value = 0;
  // Three refused loads have left the entry, the read position and the failed mark as they were.
  ASSERT_EQ(stream.ReadLong(value), S_OK);
  EXPECT_EQ(value, 5);

  // A writer's failed mark survives saving.
  stream.SetFailed();
  YaxMathStream loaded;
  ASSERT_EQ(loaded.Load(stream.Save()), S_OK);
  EXPECT_TRUE(loaded.IsFailed());
}

TEST(MathStream, RewindAppendAndListingOfEntries) {
  YaxMathStream first;
  first.WriteLong(-3, "tag");
  first.WriteString("wall", "name");
  YaxMathStream second;
  second.WriteDouble(0.5, "angle");
  first.Append(second);
  // The source grows while it is appended here, so only the three entries present at the start may
  // be copied: 3 become 6, in the same order.
  first.Append(first);
  EXPECT_THAT(
      first.ListEntries(),
      ElementsAre(Field(&YaxMathStreamEntry::label, "tag"), Field(&YaxMathStreamEntry::label, "name"),
                  Field(&YaxMathStreamEntry::label, "angle"), Field(&YaxMathStreamEntry::label, "tag"),
                  Field(&YaxMathStreamEntry::label, "name"), Field(&YaxMathStreamEntry::label, "angle")));
  const YaxMathStreamEntry angle = first.ListEntries()[2];
  EXPECT_EQ(angle.typeName, "Double");
  EXPECT_EQ(angle.value, "0.5");
  EXPECT_EQ(first.ListEntries()[0].value, "-3");

  YaxLONG32 tag = 0;
  double value = 0;
  // Listing the entries has not moved the read position, so the first entry is still next.
  ASSERT_EQ(first.ReadLong(tag), S_OK);
  // The next entry is the string "wall", so asking for a double fails and marks the stream. Rewind
  // then has to clear the mark as well as go back to the start.
  EXPECT_EQ(first.ReadDouble(value), E_FAIL);
  first.Rewind();
  EXPECT_FALSE(first.IsFailed());
  ASSERT_EQ(first.ReadLong(tag, "labels are never compared"), S_OK);
  EXPECT_EQ(tag, -3);
}

TEST(MathStream, ListingShowsBothLevelsOfAConfiguration) {
  const auto configuration =
      YaxCountedPtr<YaxSoftwareConfiguration>::Attach(YaxCreateSoftwareConfiguration(2));
  configuration->SetModelerLevel(YaxNoxVersionLevel_CrtUpdateMultiCycles);
  YaxMathStream stream;
  stream.WriteConfig(configuration.get(), "without solver level");
  // Until now no solver level was set, and the first entry records that as none instead of a
  // number. Four different bytes make a wrong order visible: 0x01020304 is 16909060, while
  // reversed it would be 67305985.
  configuration->SetSolverLevel(0x01020304);
  stream.WriteConfig(configuration.get(), "with one");
  EXPECT_THAT(stream.ListEntries(),
              ElementsAre(Field(&YaxMathStreamEntry::value, "modeler 20 solver none"),
                          Field(&YaxMathStreamEntry::value, "modeler 20 solver 16909060")));
}

namespace {

// A stream with a value type of its own, as a derived record stream adds.
class TaggedStream : public YaxMathStream {
 public:
  // Numbering from kFirstDerivedType keeps the type byte apart from those the base class uses; a
  // second type here would need the next number.
  static constexpr std::uint8_t kPair = kFirstDerivedType;
  void WritePair(std::uint8_t a, std::uint8_t b) {
    const std::uint8_t bytes[2] = {a, b};
    // bytes is local, so WriteEntry must have taken its copy by the time it returns.
    WriteEntry(kPair, "pair", bytes, 2);
  }
  bool ReadPair(std::uint8_t& a, std::uint8_t& b) {
    const std::uint8_t* value = nullptr;
    std::size_t size = 0;
    // The size is tested before value[1] is touched, and a and b are assigned only after both
    // checks, so a failure leaves them alone.
    if (!ReadEntry(kPair, value, size) || size != 2) return false;
    a = value[0];
    b = value[1];
    return true;
  }

 protected:
  // Answers for its own type only and passes the others on; without that the base entries would
  // lose their names in the listing.
  std::string DescribeType(std::uint8_t iType) const override {
    return iType == kPair ? "Pair" : YaxMathStream::DescribeType(iType);
  }
};

}  // namespace

TEST(MathStream, DerivedStreamsAddTypesOfTheirOwn) {
  TaggedStream stream;
  stream.WriteLong(1);
  stream.WritePair(4, 2);
  EXPECT_EQ(stream.ListEntries()[1].typeName, "Pair");
  // DescribeType changes the name and not the value, so the base shows the pair as plain bytes,
  // two digits each: 04 and 02.
  EXPECT_EQ(stream.ListEntries()[1].value, "0402");
  std::uint8_t a = 0, b = 0;
  EXPECT_FALSE(stream.ReadPair(a, b)) << "a Long is not a pair";
  // The mistyped read has marked the stream as failed, and without this the Long could not be read
  // either.
  stream.Rewind();
  YaxLONG32 one = 0;
  ASSERT_EQ(stream.ReadLong(one), S_OK);
  ASSERT_TRUE(stream.ReadPair(a, b));
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 2);
}
