// Packs of curves recorded and read back, compared by shape, and copied into another factory; and
// the approximation of a curve in the parameters of a surface.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "MathMatchers.h"
#include "YaxCurve.h"
#include "YaxFrFApproxCurve.h"
#include "YaxGeoFactory.h"
#include "YaxGeometryPack.h"
#include "YaxMathFunctionX.h"
#include "YaxMathStream.h"
#include "YaxNoxOutput.h"
#include "YaxSurface.h"

namespace {

// Records packs of curves in a stream, reads them back, compares them, copies them into another
// factory, and checks the approximation of a curve on a surface. Compare answers true when two
// packs differ, so EXPECT_FALSE means the same shapes. Curves keep their places in a pack, nulls
// included, and count from 1. A pack built without a factory gets one when it is read. The last
// test writes its records by hand, field by field, so that carriers which no factory would create
// can be offered to Read.
const YaxMathAxis kWorld({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});

// Members are initialised in the order of their declaration: the factory has to come first, and
// the cylinder before the p-curve that stands on it. The curves belong to the factory, so packs
// using them must not outlive this struct.
struct Curves {
  YaxGeoFactory factory;
  YaxCylinder* cylinder = factory.CreateCylinder(kWorld, 5, YaxSurLimits(0, 2 * M_PI, -10, 10));
  YaxLine* line = factory.CreateLine(YaxMathPoint(1, 2, 3), YaxMathPoint(4, 6, 3));
  YaxCircle* circle = factory.CreateCircle(3, YaxMathPlane({0, 0, 1}, YaxMathVector(0, 0, 1)));
  YaxPCurve* nurbs = factory.CreatePNurbs({{0.1, -2}, {1.0, 3}, {2.5, 1}, {3.0, 6}}, 3, cylinder);

  // The null takes place 2, so the circle is curve 3 and the p-curve curve 4 in everything that is
  // read or copied later.
  void Fill(YaxGeometryPack& oPack) {
    oPack.AddCurve(line);
    oPack.AddCurve(nullptr);
    oPack.AddCurve(circle);
    oPack.AddCurve(nurbs);
  }
};

TEST(GeometryPack, StreamsAndReadsBackTheSameShapes) {
  Curves curves;
  YaxGeometryPack pack(nullptr);
  curves.Fill(pack);
  YaxMathStream stream;
  ASSERT_EQ(pack.Stream(stream), S_OK);

  YaxMathStream saved;
  // Goes through the saved bytes into a second stream, so nothing held in memory by the first can
  // help the reading.
  ASSERT_EQ(saved.Load(stream.Save()), S_OK);
  YaxGeometryPack read(nullptr);
  EXPECT_EQ(read.GetFactory(), nullptr);
  ASSERT_EQ(read.Read(saved), S_OK);
  ASSERT_NE(read.GetFactory(), nullptr);
  EXPECT_NE(read.GetFactory(), &curves.factory);
  YaxListPtrYaxCurve back;
  read.GetCurves(back);
  ASSERT_EQ(back.Size(), 4);
  EXPECT_EQ(back[2], nullptr);
  EXPECT_EQ(back[4]->GetType(), YaxGeometryType::PNurbs);
  EXPECT_EQ(back[3]->GetLimits().GetLastParam(), curves.circle->GetLimits().GetLastParam());

  YaxNoxOutput output;
  EXPECT_FALSE(read.Compare(pack, &output, 1e-9, 1e-9));
  // With both tolerances at 0 the shapes must agree exactly, so the record may not round a number.
  EXPECT_FALSE(pack.Compare(read, &output, 0.0, 0.0));
}

TEST(GeometryPack, DiffersByShapeNotByTag) {
  Curves curves;
  YaxGeometryPack empty(nullptr), alsoEmpty(nullptr);
  EXPECT_FALSE(empty.Compare(alsoEmpty, nullptr, 1e-3, 1e-3));

  // The same segment made twice has other tags and the same shape.
  YaxGeometryPack first(nullptr), second(nullptr);
  first.AddCurve(curves.line);
  second.AddCurve(curves.factory.CreateLine(YaxMathPoint(1, 2, 3), YaxMathPoint(4, 6, 3)));
  EXPECT_FALSE(first.Compare(second, nullptr, 1e-9, 1e-9));

  YaxGeometryPack moved(nullptr);
  // The end is moved by 0.01, ten times the tolerance of the comparison below.
  moved.AddCurve(curves.factory.CreateLine(YaxMathPoint(1, 2, 3), YaxMathPoint(4, 6, 3.01)));
  YaxNoxOutput output;
  EXPECT_TRUE(first.Compare(moved, &output, 1e-3, 1e-3));
  EXPECT_THAT(output.Get(), testing::HasSubstr("curve 1"));
  EXPECT_TRUE(first.Compare(empty, nullptr, 1e-3, 1e-3));
  YaxGeometryPack hole(nullptr);
  // One place as in the first pack, but empty: equal counts do not make a null equal to a curve.
  hole.AddCurve(nullptr);
  EXPECT_TRUE(first.Compare(hole, nullptr, 1e-3, 1e-3));
}

TEST(GeometryPack, TransferCopiesIntoTheOtherFactory) {
  Curves curves;
  YaxGeometryPack pack(nullptr, &curves.factory);
  curves.Fill(pack);
  YaxGeoFactory other;
  std::unique_ptr<YaxGeometryPack> copy(pack.TransfertIntoOtherFactory(&other));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetFactory(), &other);
  YaxListPtrYaxCurve copied;
  copy->GetCurves(copied);
  ASSERT_EQ(copied.Size(), 4);
  EXPECT_EQ(copied[1]->GetContainer(), &other);
  // The surface under the p-curve has to be copied too, because a p-curve cannot stand on a
  // surface of another factory.
  EXPECT_EQ(static_cast<YaxPCurve*>(copied[4])->GetSurface()->GetContainer(), &other);
  EXPECT_FALSE(pack.Compare(*copy, nullptr, 1e-12, 1e-12));
}

TEST(GeometryPack, RefusesARecordThatIsNotOne) {
  YaxMathStream stream;
  // Announces a million curves and then ends, so Read meets a count that nothing follows and must
  // fail with the pack still empty.
  stream.WriteULong(1000000);
  YaxGeometryPack pack(nullptr);
  EXPECT_EQ(pack.Read(stream), E_FAIL);
  EXPECT_EQ(pack.GetNumberOfCurves(), 0);

  YaxMathStream truncated;
  truncated.WriteULong(1);
  truncated.WriteUChar(1);
  truncated.WriteString("not a curve");
  EXPECT_EQ(pack.Read(truncated), E_FAIL);
  EXPECT_EQ(pack.GetNumberOfCurves(), 0);
}

TEST(FrFApproxCurve, FollowsTheFunctionsOnTheSurfaceWithinTheTolerance) {
  YaxGeoFactory factory;
  YaxCylinder* cylinder = factory.CreateCylinder(kWorld, 50, YaxSurLimits(0, 2 * M_PI, -100, 100));
  // A helix-like curve: u = 0.3 + 1.2 t, v = t^3 - 2 t.
  auto* u = new YaxMathPolynomX(std::vector<double>{0.3, 1.2});
  // Coefficients rise from the constant term: 0, -2, 0, 1 stands for -2 t + t^3.
  auto* v = new YaxMathPolynomX(std::vector<double>{0.0, -2.0, 0.0, 1.0});
  const double tolerance = 1e-3;
  std::unique_ptr<YaxFrFApproxCurve> approximation(
      YaxCreateFrFApproxCurve(&factory, nullptr, u, v, YaxCrvLimits(-1.0, 2.0), cylinder, tolerance, 1));
  // The test's references are given back before Run, so the approximation must have a hold of its
  // own on both functions.
  u->Release();
  v->Release();
  ASSERT_EQ(approximation->Run(), 0);
  YaxPCurve* result = approximation->GetResult();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetType(), YaxGeometryType::PNurbs);
  EXPECT_EQ(result->GetSurface(), cylinder);
  EXPECT_EQ(result->GetLimits().GetFirstParam(), -1.0);
  EXPECT_EQ(result->GetLimits().GetLastParam(), 2.0);
  for (double t = -1.0; t <= 2.0; t += 0.0137) {
    // The tolerance is a distance in space, not in the parameters. At radius 50 an error of 1e-3
    // in u would already be 0.05, so u has to be met to about 2e-5.
    const YaxMathPoint exact = cylinder->GetPoint(YaxSurParam(0.3 + 1.2 * t, t * t * t - 2 * t));
    EXPECT_THAT(result->GetPoint(t), IsNearPoint(exact, tolerance)) << "t = " << t;
  }

  // An interval of no length is reported by Run and not at creation, and no result may be left.
  std::unique_ptr<YaxFrFApproxCurve> empty(
      YaxCreateFrFApproxCurve(&factory, nullptr, u, v, YaxCrvLimits(1.0, 1.0), cylinder, tolerance));
  EXPECT_EQ(empty->Run(), YaxFrFApproxCurve::kBadInput);
  EXPECT_EQ(empty->GetResult(), nullptr);
}

}  // namespace

// One curve in space given by the kernel's text form, or a p-curve on a surface.
YaxMathStream CurveRecord(const char* iCarrier) {
  YaxMathStream record;
  record.WriteULong(1, "YaxGeometryPack");
  record.WriteUChar(1);
  record.WriteString(iCarrier);
  record.WriteDouble(0.0);
  record.WriteDouble(1.0);
  return record;
}
YaxMathStream PCurveRecord(const char* iSurface, const char* iCarrier) {
  YaxMathStream record;
  record.WriteULong(1, "YaxGeometryPack");
  // Kind 2 puts the surface's text and its four limits before the curve, whereas kind 1 has the
  // curve's text straight after the kind.
  record.WriteUChar(2);
  record.WriteString(iSurface);
  for (double limit : {0.0, 1.0, 0.0, 1.0}) record.WriteDouble(limit);
  record.WriteString(iCarrier);
  record.WriteDouble(0.0);
  record.WriteDouble(1.0);
  return record;
}

TEST(GeometryPack, WrappedCarriersAreReadOnlyOverABasisThatReads) {
  // A line along z through (1, 2, 3), and the same with no direction, which cannot be read.
  const std::string line = "1 1 2 3 0 0 1 \n", broken = "1 1 2 3 0 0 0 \n";
  const std::string plane = "1 0 0 0 0 0 1 1 0 0 0 1 0 \n", line2d = "1 1 2 0 1 \n",
                    broken2d = "1 1 2 0 0 \n";
  struct Case {
    std::string surface;  // empty for a curve in space
    std::string carrier;
    bool read;
  };
  // A wrapper is written before its basis, so a broken line at the end must be noticed through
  // each layer around it: one in the second row, two in the fourth, three in the last but one. A
  // sound 2D line does not save a p-curve whose surface cannot be read, nor a sound plane one
  // whose carrier is broken.
  const Case cases[] = {
      {"", "8 0 1\n" + line, true},
      {"", "8 0 1\n" + broken, false},
      {"", "9 5\n1 0 0 \n" + line, true},
      {"", "9 5\n1 0 0 \n8 0 1\n" + broken, false},
      {"6 0 1 0 \n" + line, line2d, true},
      {"6 0 1 0 \n" + broken, line2d, false},
      {"7 7 8 9 1 0 0 \n" + broken, line2d, false},
      {"10 0 1 0 1\n" + plane, "8 0 1\n" + line2d, true},
      {"11 5\n10 0 1 0 1\n7 7 8 9 1 0 0 \n" + broken, line2d, false},
      {plane, "9 5\n" + broken2d, false},
  };
  for (const Case& c : cases) {
    YaxMathStream record = c.surface.empty() ? CurveRecord(c.carrier.c_str())
                                             : PCurveRecord(c.surface.c_str(), c.carrier.c_str());
    YaxGeometryPack pack(nullptr);
    EXPECT_EQ(pack.Read(record), c.read ? S_OK : E_FAIL) << c.surface << " / " << c.carrier;
    // A failed read leaves no curve behind, not even an empty place for the one announced.
    EXPECT_EQ(pack.GetNumberOfCurves(), c.read ? 1 : 0);
  }
}
