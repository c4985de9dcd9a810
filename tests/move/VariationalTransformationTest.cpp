/*
 * Exercises a motion value that carries either a spatial rigid map or a planar one, together with
 * a list of numeric parameters. Small helpers build spatial motions from a map and a brace list
 * and read both parts back, so most tests state their expectation as a moved point plus a list of
 * numbers. Composition, interpolation and comparison are checked on both parts, since the rigid
 * map is multiplied while the parameters are added position by position. The last tests write
 * records to a stream and read them back, first whole and then damaged.
 */
#include "YaxVariationalTransformation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "MathMatchers.h"
#include "YaxMathStream.h"
#include "YaxNoxOutput.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Meant for results that pass through a sine, a cosine or a product: the cosine of pi/2 in doubles
// is about 6e-17, not 0. Numbers that are merely stored and handed back are compared exactly
// instead.
constexpr double kTight = 1e-12;

YaxMathTransformation Translation(double iX, double iY, double iZ) {
  return YaxMathTransformation(YaxMathVector(iX, iY, iZ));
}

// A quarter turn about the z axis through the origin.
YaxMathTransformation QuarterTurnZ() {
  return YaxMathTransformation(std::numbers::pi / 2, YaxMathLine(YaxMathPoint(), YaxMathVector(0, 0, 1)));
}

// Parameters keep the order of the braces, so the first number is parameter 1. Passing {} as the
// map gives a default transformation, which counts as an identity matrix and leaves the parameters
// as the only content.
YaxVariationalTransformation Moving(const YaxMathTransformation& iMap, std::vector<double> iDeltas) {
  YaxRawColldouble deltas;
  for (const double delta : iDeltas) deltas.Append(delta);
  return YaxVariationalTransformation(iMap, deltas);
}

// An empty result has two meanings: a spatial motion without parameters, or a planar motion, which
// reports none even when it was built with some.
std::vector<double> DeltasOf(const YaxVariationalTransformation& iMotion) {
  YaxRawColldouble deltas;
  iMotion.GetParametersTransformation(deltas);
  return deltas.Items();
}

// Used here on spatial motions only; planar ones are read through the 2D getter, because a getter
// of the wrong dimension does not report the map.
YaxMathTransformation Rigid(const YaxVariationalTransformation& iMotion) {
  YaxMathTransformation map;
  iMotion.GetMathTransformation(map);
  return map;
}

// The four matrix entries come first and the shift last, so this is an identity matrix with the
// shift (3, 4).
const YaxMathTransformation2D kShift2D(1, 0, 0, 1, 3, 4);

TEST(VariationalTransformation, DefaultMovesNothingAndDumpsNoParameters) {
  const YaxVariationalTransformation motion;
  EXPECT_TRUE(motion.IsIdentity());
  EXPECT_TRUE(motion.HasIdentityMatrix());
  EXPECT_FALSE(motion.is2DTransformation());
  YaxNoxOutput output;
  motion.Dump(output);
  EXPECT_THAT(output.Get(), HasSubstr(" Transformation \n"));
  EXPECT_THAT(output.Get(), Not(HasSubstr("Delta Parameters")));

  // One parameter is enough to stop a motion from being the identity although its matrix still is
  // one. Code that wants to skip a motion that does nothing must therefore ask IsIdentity, not
  // HasIdentityMatrix.
  const YaxVariationalTransformation resized = Moving({}, {2.0});
  EXPECT_FALSE(resized.IsIdentity());
  EXPECT_TRUE(resized.HasIdentityMatrix());
  YaxNoxOutput resizedOutput;
  resized.Dump(resizedOutput);
  // The block appears once there is a parameter, and each number is followed by a blank, hence "2
  // )" and not "2)".
  EXPECT_THAT(resizedOutput.Get(), HasSubstr(" Delta Parameters = (\n2 )\n"));
}

TEST(VariationalTransformation, ArrayFormsMatchTheirDimension) {
  const double rows[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  const double vector[3] = {1, 2, 3};
  const YaxVariationalTransformation motion(rows, vector);
  // The matrix acts before the vector is added: (1, 0, 0) turns to (0, 1, 0), and adding (1, 2, 3)
  // gives (1, 3, 3).
  EXPECT_THAT(Rigid(motion) * YaxMathPoint(1, 0, 0), IsNearPoint(YaxMathPoint(1, 3, 3), kTight));
  // A null vector stands for no shift, so the same point stops at (0, 1, 0).
  EXPECT_THAT(Rigid(YaxVariationalTransformation(rows, nullptr)) * YaxMathPoint(1, 0, 0),
              IsNearPoint(YaxMathPoint(0, 1, 0), kTight));

  double matrixOut[3][3] = {};
  double vectorOut[3] = {};
  motion.GetMathTransformation(matrixOut, vectorOut);
  // These two entries have opposite signs, so a matrix copied out with rows and columns swapped
  // would fail here.
  EXPECT_EQ(matrixOut[0][1], -1.0);
  EXPECT_EQ(matrixOut[1][0], 1.0);
  EXPECT_THAT(vectorOut, ElementsAre(1.0, 2.0, 3.0));

  // Each array form answers only for its own dimension and leaves the outputs alone otherwise.
  double matrix2D[2][2] = {{9, 9}, {9, 9}};
  double vector2D[2] = {9, 9};
  motion.GetMathTransformation2D(matrix2D, vector2D);
  EXPECT_THAT(vector2D, ElementsAre(9.0, 9.0));
  const YaxVariationalTransformation planar(kShift2D);
  planar.GetMathTransformation2D(matrix2D, vector2D);
  EXPECT_EQ(matrix2D[0][0], 1.0);
  EXPECT_EQ(matrix2D[0][1], 0.0);
  EXPECT_THAT(vector2D, ElementsAre(3.0, 4.0));
  // The earlier call left 1 in this slot; 42 occurs in neither motion, so finding it again shows
  // that nothing was written.
  vectorOut[0] = 42.0;
  planar.GetMathTransformation(matrixOut, vectorOut);
  EXPECT_EQ(vectorOut[0], 42.0);
}

TEST(VariationalTransformation, PlanarMotionDropsItsParametersOnCopyButRecordsThem) {
  YaxRawColldouble deltas;
  deltas.Append(1.5);
  // The constructor accepts parameters next to a planar map, but the getter hides them on this
  // object too, not just on its copies. The record written below is where the 1.5 shows.
  const YaxVariationalTransformation planar(kShift2D, deltas);
  const YaxVariationalTransformation copy = planar;
  YaxVariationalTransformation assigned;
  assigned = planar;
  // The braces need one common pointer type. The first two addresses point to const objects and
  // the third does not, which is why it is cast.
  for (const YaxVariationalTransformation* motion :
       {&planar, &copy, static_cast<const YaxVariationalTransformation*>(&assigned)}) {
    EXPECT_TRUE(motion->is2DTransformation());
    EXPECT_FALSE(motion->IsIdentity());
    EXPECT_FALSE(motion->HasIdentityMatrix());
    EXPECT_THAT(DeltasOf(*motion), IsEmpty());
    YaxMathTransformation2D map;
    motion->GetMathTransformation2D(map);
    EXPECT_EQ(map, kShift2D);
  }

  YaxMathStream stream;
  // A record holds the spatial map, a 16-bit count and then that many doubles, and it must be read
  // in that order. For a planar motion the map written is the identity and the 2D shift has no
  // place in the record, as the end of the stream confirms.
  planar.Stream(stream);
  YaxMathTransformation map;
  std::int16_t count = 0;
  double delta = 0.0;
  ASSERT_EQ(stream.ReadTransformation(map), S_OK);
  ASSERT_EQ(stream.ReadShort(count), S_OK);
  ASSERT_EQ(stream.ReadDouble(delta), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(delta, 1.5);
  EXPECT_TRUE(map.IsIdentity());
  EXPECT_TRUE(stream.IsAtEnd());
}

// The order of the motions shows on a point: translating by x then turning by a quarter about z
// carries the origin to (0, 1, 0); the other order carries it to (1, 0, 0).
TEST(VariationalTransformation, CompositionsApplyTheirMotionsInOrderAndAddParameters) {
  const YaxVariationalTransformation turn = Moving(QuarterTurnZ(), {5, 7});
  const YaxVariationalTransformation shift = Moving(Translation(1, 0, 0), {2});
  const YaxMathPoint origin;

  const YaxVariationalTransformation product = turn * shift;  // shift first
  EXPECT_THAT(Rigid(product) * origin, IsNearPoint(YaxMathPoint(0, 1, 0), kTight));
  // Parameters add by position, and a missing one counts as zero: 5 + 2 = 7 and 7 + 0 = 7.
  EXPECT_THAT(DeltasOf(product), ElementsAre(7, 7));
  // The longer list sets the length whichever side it is on: 1 + 10 = 11 and 2 + 0 = 2.
  EXPECT_THAT(DeltasOf(Moving({}, {1, 2}) * Moving({}, {10})), ElementsAre(11, 2));

  // The argument ends up on the left of the product, so this equals turn * shift, and the
  // receiver's motion comes first.
  const YaxVariationalTransformation then = shift.LeftMultBy(turn);  // shift, then turn
  EXPECT_THAT(Rigid(then) * origin, IsNearPoint(YaxMathPoint(0, 1, 0), kTight));
  EXPECT_THAT(DeltasOf(turn.LeftMultBy(shift)), ElementsAre(7, 7));

  // The inverse is also applied on the left: undoing the turn after "shift, then turn" leaves the
  // shift alone.
  const YaxVariationalTransformation undone = product.LeftMultByInverseOf(turn);
  EXPECT_THAT(Rigid(undone), IsNearTransformation(Translation(1, 0, 0), kTight));
  // With an inverse the argument's parameters are subtracted: 5 - 2 = 3 and 7 - 0 = 7.
  EXPECT_THAT(DeltasOf(turn.LeftMultByInverseOf(shift)), ElementsAre(3, 7));
  // Undoing a motion leaves no rigid part, yet zero parameters still count as parameters.
  const YaxVariationalTransformation none = turn.LeftMultByInverseOf(turn);
  EXPECT_TRUE(none.HasIdentityMatrix());
  EXPECT_THAT(DeltasOf(none), ElementsAre(0, 0));
  EXPECT_FALSE(none.IsIdentity());
}

TEST(VariationalTransformation, PlanarAndSpatialMotionsComposeOnlyWithTheirKind) {
  const YaxVariationalTransformation planar(kShift2D);
  const YaxVariationalTransformation spatial(Translation(0, 0, 1));
  const YaxVariationalTransformation none;

  // An empty motion is neutral here, so the planar receiver comes through unchanged. The reverse
  // does not hold: an empty receiver with the inverse of a planar motion gives the identity, not
  // the inverted shift.
  const YaxVariationalTransformation kept = planar.LeftMultBy(none);
  EXPECT_TRUE(kept.is2DTransformation());
  YaxMathTransformation2D map;
  kept.GetMathTransformation2D(map);
  EXPECT_EQ(map, kShift2D);
  EXPECT_TRUE(none.LeftMultByInverseOf(planar).IsIdentity());
  // Mixing kinds reports no error; the result is simply the identity. A caller who must tell this
  // from a real identity has to compare the kinds beforehand.
  EXPECT_TRUE(planar.LeftMultBy(spatial).IsIdentity());
  EXPECT_TRUE(spatial.LeftMultByInverseOf(planar).IsIdentity());

  planar.LeftMultBy(planar).GetMathTransformation2D(map);
  // The shift is applied twice: (3, 4) + (3, 4) = (6, 8).
  EXPECT_EQ(map, YaxMathTransformation2D(1, 0, 0, 1, 6, 8));
  // Undoing a planar motion yields a planar motion whose map is the identity, so the kind survives
  // even when nothing is left to move.
  EXPECT_TRUE(planar.LeftMultByInverseOf(planar).is2DTransformation());
  planar.LeftMultByInverseOf(planar).GetMathTransformation2D(map);
  EXPECT_TRUE(map.IsIdentity());
}

TEST(VariationalTransformation, InterpolatesTheMotionAndEachParameter) {
  const YaxVariationalTransformation first = Moving({}, {2});
  const YaxVariationalTransformation second = Moving(QuarterTurnZ(), {4, 6});
  struct Case {
    double t;
    std::vector<double> deltas;
    YaxMathPoint imageOfX;
  };
  const double half = std::numbers::sqrt2 / 2;
  // The shorter list is padded with zeros at every t, so t = 0 gives {2, 0} and not {2}. Halfway,
  // (2 + 4) / 2 = 3 and (0 + 6) / 2 = 3, while the quarter turn becomes an eighth turn that takes
  // the x axis to (half, half, 0).
  for (const Case& c :
       {Case{0.0, {2, 0}, {1, 0, 0}}, Case{1.0, {4, 6}, {0, 1, 0}}, Case{0.5, {3, 3}, {half, half, 0}}}) {
    YaxVariationalTransformation motion;
    EXPECT_EQ(motion.Interpolate(c.t, first, second), S_OK);
    EXPECT_THAT(DeltasOf(motion), ElementsAreArray(c.deltas)) << "t = " << c.t;
    EXPECT_THAT(Rigid(motion) * YaxMathPoint(1, 0, 0), IsNearPoint(c.imageOfX, 1e-9)) << "t = " << c.t;
  }

  YaxVariationalTransformation self = second;
  // The target is also an input, so its old parameters must be used before they are overwritten:
  // (4 + 2) / 2 = 3 and (6 + 0) / 2 = 3.
  EXPECT_EQ(self.Interpolate(0.5, self, first), S_OK);
  EXPECT_THAT(DeltasOf(self), ElementsAre(3, 3));

  YaxVariationalTransformation planar(kShift2D);
  // The kind of the target matters as well: a planar one is refused although both inputs are
  // spatial, and it stays planar.
  EXPECT_EQ(planar.Interpolate(0.5, first, second), E_FAIL);
  EXPECT_TRUE(planar.is2DTransformation());
}

TEST(VariationalTransformation, EqualityComparesMotionsNearThePointAndEveryParameter) {
  const YaxMathPoint point(10, 0, 0);
  struct Case {
    const char* name;
    YaxVariationalTransformation first;
    YaxVariationalTransformation second;
    double tolerance;
    bool equal;
  };
  // The turn keeps the reference point fixed and must still differ from no motion, so comparing
  // the images of that point alone is not enough. A parameter missing on one side is compared with
  // zero: 0.5 exceeds 0.4, and -0.5 must exceed it too, which needs the absolute difference.
  const Case cases[] = {
      {"same shift", Moving(Translation(1, 0, 0), {}), Moving(Translation(1, 0, 0), {}), 1e-6, true},
      {"shifts apart", Moving(Translation(1, 0, 0), {}), Moving(Translation(1.1, 0, 0), {}), 1e-2, false},
      {"turn about the point",
       Moving(YaxMathTransformation(0.1, YaxMathLine(point, YaxMathVector(0, 0, 1))), {}),
       YaxVariationalTransformation(), 1e-3, false},
      {"parameter against none", Moving({}, {0.5}), YaxVariationalTransformation(), 0.4, false},
      {"negative parameter against none", Moving({}, {-0.5}), YaxVariationalTransformation(), 0.4, false},
      {"small parameter against none", Moving({}, {1e-4}), YaxVariationalTransformation(), 1e-3, true},
      {"parameters apart", Moving({}, {1, 2}), Moving({}, {1, 2.5}), 0.1, false},
      {"parameters alike", Moving({}, {1, 2}), Moving({}, {1, 2.05}), 0.1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.first.IsEqualTo(c.second, point, c.tolerance, 100.0), c.equal) << c.name;
    // Swapping the operands matters because the lists can differ in length, and a loop over the
    // first list alone would miss the extra parameters of the second.
    EXPECT_EQ(c.second.IsEqualTo(c.first, point, c.tolerance, 100.0), c.equal) << c.name;
  }
}

TEST(VariationalTransformation, RotationOnlyWithoutParametersOrPlanarMotion) {
  const YaxMathLine axis(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1));
  double angle = 0.0;
  YaxMathLine found;
  EXPECT_TRUE(YaxVariationalTransformation(QuarterTurnZ()).IsRotation(angle, found, 1e-9));
  EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-12);
  // The map is the same quarter turn as above; the single parameter is what disqualifies it.
  EXPECT_FALSE(Moving(QuarterTurnZ(), {1}).IsRotation(angle, found, 1e-9));
  EXPECT_FALSE(YaxVariationalTransformation(kShift2D).IsRotation(angle, found, 1e-9));
  EXPECT_FALSE(YaxVariationalTransformation(Translation(1, 0, 0)).IsRotation(angle, found, 1e-9));
}

TEST(VariationalTransformation, RecordRoundTripsTheMotionAndItsParameters) {
  // 1e-300 would become zero if it passed through a float, so the exact comparison below requires
  // full doubles in the record.
  const YaxVariationalTransformation written =
      Moving(YaxMathTransformation(0.3, YaxMathLine(YaxMathPoint(1, 2, 3), YaxMathVector(1, 1, 0))) *
                 Translation(4, 5, 6),
             {-0.0, 2.5, 1e-300});
  YaxMathStream stream;
  written.Stream(stream);
  // Starts with a different shift, so a map that was not overwritten would show.
  YaxVariationalTransformation read(Translation(9, 9, 9));
  read.Unstream(stream);
  EXPECT_FALSE(stream.IsFailed());
  EXPECT_EQ(Rigid(read), Rigid(written));
  EXPECT_EQ(DeltasOf(read), DeltasOf(written));
}

TEST(VariationalTransformation, DamagedRecordsNeverReadPastWhatTheyHold) {
  // A negative count reads no parameter.
  YaxMathStream negative;
  negative.WriteTransformation(Translation(1, 0, 0));
  negative.WriteShort(-3);
  // This value stays unread in the stream. The target held one parameter before and ends with
  // none, so reading a record replaces the old list even when no new parameter follows.
  negative.WriteDouble(7.0);
  YaxVariationalTransformation fromNegative = Moving({}, {4});
  fromNegative.Unstream(negative);
  EXPECT_FALSE(negative.IsFailed());
  EXPECT_THAT(DeltasOf(fromNegative), IsEmpty());
  EXPECT_THAT(Rigid(fromNegative), IsNearTransformation(Translation(1, 0, 0), kTight));

  // A count past the end stops at the first failed read, keeping the parameters read so far.
  YaxMathStream cut;
  cut.WriteTransformation(Translation(0, 1, 0));
  // The count fits in 16 bits, but a single double follows it, so the second parameter read fails.
  cut.WriteShort(30000);
  cut.WriteDouble(7.0);
  YaxVariationalTransformation fromCut;
  fromCut.Unstream(cut);
  EXPECT_TRUE(cut.IsFailed());
  EXPECT_THAT(DeltasOf(fromCut), ElementsAre(7.0));

  // A record of another kind changes nothing.
  YaxMathStream foreign;
  // A plain double stands where the map is expected, so reading fails at the first item, before
  // the target is altered.
  foreign.WriteDouble(1.0);
  YaxVariationalTransformation untouched = Moving(Translation(0, 0, 2), {3});
  untouched.Unstream(foreign);
  EXPECT_TRUE(foreign.IsFailed());
  EXPECT_THAT(DeltasOf(untouched), ElementsAre(3.0));
  EXPECT_THAT(Rigid(untouched), IsNearTransformation(Translation(0, 0, 2), kTight));
}

}  // namespace
