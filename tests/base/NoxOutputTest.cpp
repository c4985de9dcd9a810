/*
 * Checks the text YaxNoxOutput builds from mixed values, and the shared general output, which
 * drops its text until a host stream is attached.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "YaxMath.h"
#include "YaxNoxOutput.h"

TEST(NoxOutput, KeepsItsTextAndPassesItOn) {
  YaxNoxOutput output(3, nullptr, 0);
  // Bytes above 127 must pass unaltered, and the unsigned short must print as a number.
  output << "pli\xc3\xa9 " << YaxString("a") << std::string("b") << ' ' << 42 << " " << -7L << " "
         << static_cast<unsigned short>(65535) << " " << 0.25 << "\n";
  EXPECT_EQ(output.Get(), "pli\xc3\xa9 ab 42 -7 65535 0.25\n");
  YaxNoxOutput other;
  other << "[" << output << "]";
  EXPECT_EQ(other.Get(), "[pli\xc3\xa9 ab 42 -7 65535 0.25\n]");
}

TEST(NoxOutput, PrintsMathValuesInItsPrecision) {
  YaxNoxOutput output;
  output.SetPrecision(3);
  EXPECT_EQ(output.GetPrecision(), 3);
  // Precision counts significant digits: 1/3 becomes 0.333, while 2 gets no padding.
  output << YaxMathPoint(1.0 / 3, 2, -0.5) << " " << YaxMathVector(0, 0, 1);
  EXPECT_EQ(output.Get(), "(0.333, 2, -0.5) (0, 0, 1)");
  YaxNoxOutput map;
  map << YaxMathTransformation(YaxMathVector(4, 5, 6));
  EXPECT_EQ(map.Get(), "1 0 0 | 4\n0 1 0 | 5\n0 0 1 | 6\n");
  YaxNoxOutput plane;
  plane << YaxMathPlane() << std::endl;
  EXPECT_EQ(plane.Get(), "plane origin (0, 0, 0) directions (1, 0, 0) (0, 1, 0)\n");
}

TEST(NoxOutput, GeneralOutputDiscardsUntilAStreamIsAttached) {
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  EXPECT_EQ(&out, &YaxNoxOutput::GetOut());
  out << "lost " << 1.5 << static_cast<const void*>(&out) << "\n";
  out.GetStream() << "also lost";
  EXPECT_EQ(out.Get(), "");

  std::ostringstream host;
  YaxNoxOutput::AttachOut(&host);
  out.SetPrecision(10);
  out << "seen " << 1.0 / 3 << "\n";
  // Detached before host goes out of scope, as the shared output outlives it.
  YaxNoxOutput::AttachOut(nullptr);
  out << "lost again";
  EXPECT_EQ(host.str(), "seen 0.3333333333\n");
  // Precision belongs to the shared object, so it is put back for later tests.
  out.SetPrecision(6);
}
