/*
 * Checks three base classes: a string held as code points, a container for one typed value, and a
 * property table that stores such values. Each test builds its objects locally, so no state passes
 * from one test to the next. Text goes from UTF-8 bytes to code points and back. Failed reads are
 * checked both for their result and for leaving the caller's variable as it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CORBAAny.h"
#include "YaxIProperty.h"
#include "YaxUnicodeString.h"

TEST(UnicodeString, CountsCharactersAndRoundTripsUtf8) {
  const char* text = "Pli à 90°, 𝜋/2";
  const YaxUnicodeString unicode(text);
  // Lengths and positions count code points, not bytes: this text takes 19 bytes in UTF-8, four of
  // them for the pi, yet has 14 characters.
  EXPECT_EQ(unicode.GetLengthInChar(), 14);
  EXPECT_EQ(unicode.ConvertToUTF8(), text);
  EXPECT_EQ(unicode.Search("°"), 8);
  EXPECT_EQ(unicode.Search("°", 9), -1);
  EXPECT_EQ(unicode.Search("x"), -1);
  EXPECT_LT(YaxUnicodeString("Plan"), YaxUnicodeString("Pli"));
  EXPECT_EQ(YaxUnicodeString("ab") + "c", YaxUnicodeString("abc"));
  EXPECT_EQ(YaxUnicodeString(static_cast<const char*>(nullptr)).GetLengthInChar(), 0);
}

TEST(UnicodeString, MalformedBytesBecomeReplacementCharacters) {
  // A lone continuation byte, an overlong '/', a truncated sequence and an encoded surrogate.
  const YaxUnicodeString broken(
      "a\x80"
      "b\xC0\xAF"
      "c\xE2\x82"
      "d\xED\xA0\x80");
  // Every undecodable byte gives its own U+FFFD, so the overlong pair gives two and the surrogate
  // three. The literal above is cut into pieces because a hex escape would swallow a following b,
  // c or d.
  const std::u32string expected = U"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFDd\uFFFD\uFFFD\uFFFD";
  EXPECT_EQ(broken.Characters(), expected);
}

TEST(UnicodeString, StripAtTheEndsOrEverywhere) {
  struct Case {
    int mode;
    const char* result;
    int removed;
  };
  for (const Case& c :
       {Case{YaxUnicodeString::kStripLeading, "a  b  ", 2},
        Case{YaxUnicodeString::kStripTrailing, "  a  b", 2},
        Case{YaxUnicodeString::kStripBothEnds, "a  b", 4}, Case{YaxUnicodeString::kStripEvery, "ab", 6}}) {
    // Strip edits the text in place, so each mode needs a new one. Two spaces lead, two trail and
    // two stand between the letters, hence 2, 2, 4 and 6.
    YaxUnicodeString text("  a  b  ");
    EXPECT_EQ(text.Strip(U' ', c.mode), c.removed) << c.mode;
    EXPECT_EQ(text.ConvertToUTF8(), c.result) << c.mode;
  }
  YaxUnicodeString blank("   ");
  // Stripping from both ends must not count a space twice when nothing else is there: 3, not 6.
  EXPECT_EQ(blank.Strip(U' ', YaxUnicodeString::kStripBothEnds), 3);
  EXPECT_TRUE(blank.IsEmpty());
}

TEST(CORBAAny, KindCodesAndExtractionOfAnotherKindFails) {
  CORBAAny value;
  EXPECT_TRUE(value.IsEmpty());
  value.SetUShort(2);
  EXPECT_EQ(value.GetKindCode(), 4);
  std::uint16_t unsignedShort = 0;
  EXPECT_TRUE(value.GetUShort(unsignedShort));
  EXPECT_EQ(unsignedShort, 2);
  std::int16_t signedShort = -1;
  EXPECT_FALSE(value.GetShort(signedShort));
  EXPECT_EQ(signedShort, -1);  // untouched

  struct Case {
    CORBAAny value;
    int code;
  };
  std::vector<Case> cases(12);
  cases[0].value.SetShort(-2), cases[0].code = 2;
  cases[1].value.SetLong(-3), cases[1].code = 3;
  cases[2].value.SetUShort(4), cases[2].code = 4;
  cases[3].value.SetULong(5), cases[3].code = 5;
  cases[4].value.SetDouble(6.5), cases[4].code = 6;
  cases[5].value.SetBoolean(true), cases[5].code = 7;
  cases[6].value.SetChar('8'), cases[6].code = 8;
  cases[7].value.SetOctet(9), cases[7].code = 9;
  cases[8].value.SetString("eleven"), cases[8].code = 11;
  // The sequence copies the values of cases 0 and 8, so both must be set before this line.
  cases[9].value.SetSequence({cases[0].value, cases[8].value}), cases[9].code = 12;
  cases[10].value.SetOctetSequence({1, 3}), cases[10].code = 13;
  cases[11].value.SetUnicodeString("quatorze"), cases[11].code = 14;
  for (const Case& c : cases) EXPECT_EQ(c.value.GetKindCode(), c.code);

  char character = 0;
  std::uint8_t octet = 0;
  EXPECT_FALSE(cases[7].value.GetChar(character));  // an octet is not a char
  EXPECT_TRUE(cases[7].value.GetOctet(octet));
  EXPECT_EQ(octet, 9);
  CORBAAny::Sequence sequence;
  ASSERT_TRUE(cases[9].value.GetSequence(sequence));
  EXPECT_EQ(sequence[1], cases[8].value);
  value.Clear();
  EXPECT_EQ(value.GetKindCode(), 0);
}

TEST(Property, DefineInsertsOrReplacesAndKeepsTheOrderOfDefinition) {
  YaxIProperty_var properties = YaxIProperty_var::Attach(new YaxEOmbProperty);
  CORBAAny first, second, replaced;
  first.SetUShort(1);
  second.SetUShort(2);
  replaced.SetDouble(0.5);
  properties->define_property("DistanceExtremum1", first);
  properties->define_property("DistanceExtremum2", second);
  properties->define_property("DistanceExtremum1", replaced);

  YaxPropertySeq all;
  ASSERT_EQ(properties->get_all_properties(all), S_OK);
  // A redefined property keeps its first place and takes the new value, even one of another kind.
  EXPECT_EQ(all, (YaxPropertySeq{{"DistanceExtremum1", replaced}, {"DistanceExtremum2", second}}));

  CORBAAny read = first;
  EXPECT_EQ(properties->get_property("AngularSector", read), E_FAIL);
  EXPECT_EQ(read, first);  // untouched
  EXPECT_EQ(properties->get_property("DistanceExtremum2", read), S_OK);
  EXPECT_EQ(read, second);
  EXPECT_EQ(properties->GetReferenceCount(), 1u);
}
