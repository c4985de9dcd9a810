// The automatic-constraining block of the manager's record: a weight factory's block read back
// gives the same weights, patterns, selections and options; older versions hold less.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MoveScene.h"
#include "YaxCSConstraintDescr.h"
#include "YaxNoxStream.h"
#include "autoconstrain/YaxVarAutoConstrainingSettings.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"

namespace analyses_test {
namespace {

using Settings = YaxVarAutoConstrainingSettings;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The current layout: both selections and all three options are in a block of this version, so the
// tests below that read with it expect nothing to fall back to a default.
constexpr short kLatest = 13;

// Reading goes through a second stream built on the saved bytes, so a test sees only what was
// really written, from the first value on.
YaxNoxStream Saved(const YaxNoxStream& iWritten) { return YaxNoxStream(iWritten.Save()); }

TEST(AutoConstrainingSettings, AWeightFactoryBlockReadsBack) {
  move_test::MoveScene scene(false);
  std::unique_ptr<YaxWB_ACWeightFactory> written(YaxCreateACWeightFactory());
  auto& weights = static_cast<YaxWB_ACWeightFactoryImp&>(*written);
  weights.AddConstraintPatternInTezFormat(YaxTezType::Coincidence, YaxTezType::Plane, YaxTezType::Plane,
                                          YaxTezType::Anything);
  // The weight is dimension 0 plus 4. The sum has one variable part and one constant part, so a
  // later evaluation shows whether both came through the text form.
  weights.SetRootWeightFunction(
      weights.CreateSum(weights.GetVarGeomDim(0), weights.CreateIntegerConstant(4)));
  Settings::Selection first{{scene.A.X0}, {scene.A.body}};
  // The first entry is read back as coaxiality; it differs from the other two, so an option that
  // slipped into its place would be noticed.
  const bool options[3] = {false, true, true};
  YaxNoxStream stream;
  Settings::WriteWeightFactory(stream, &weights, false, first, {}, options);

  YaxNoxStream saved = Saved(stream);
  Settings read;
  read.Read(saved, kLatest);
  EXPECT_EQ(read.mode, Settings::kWeightFactoryMode);
  EXPECT_FALSE(read.createImplicit);
  // A selection is recorded by persistent tags, not by pointers, so the read side holds numbers
  // that are compared with the tags of the scene's objects.
  EXPECT_THAT(read.first.geometries, ElementsAre(scene.A.X0->GetPersistentTag()));
  EXPECT_THAT(read.first.bodies, ElementsAre(scene.A.body->GetPersistentTag()));
  EXPECT_THAT(read.second.geometries, IsEmpty());
  EXPECT_FALSE(read.coaxiality);
  EXPECT_TRUE(read.tangency);
  EXPECT_TRUE(read.planeCoincidence);
  auto* factory = static_cast<YaxWB_ACWeightFactoryImp*>(read.weightFactory.get());
  ASSERT_NE(factory, nullptr);
  // Setting dimension 0 to 2 on the factory that was read gives 2 + 4 = 6. The result is right
  // only if the rebuilt sum refers to the same variable that GetVarGeomDim(0) returns.
  factory->GetVarGeomDim(0)->SetValue(YaxWBValue(2));
  EXPECT_EQ(factory->EvalWeight(), 6.0);
  // The iterator starts at 0 and is moved on by each call. A return of 1 means a pattern was
  // delivered; the 0 from the second call shows that exactly one was recorded.
  int iterator = 0;
  YaxTezType t, g1, g2, g3;
  ASSERT_EQ(factory->GetNextACPattern(iterator, t, g1, g2, g3), 1);
  EXPECT_EQ(t, YaxTezType::Coincidence);
  EXPECT_EQ(g2, YaxTezType::Plane);
  EXPECT_EQ(factory->GetNextACPattern(iterator, t, g1, g2, g3), 0);
  EXPECT_FALSE(saved.IsFailed());
}

TEST(AutoConstrainingSettings, AParametersBlockSwitchesTheProcessParametersOnAsRecorded) {
  move_test::MoveScene scene(false);
  YaxCSAutoConstrainingParameters& parameters = GetAutoConstrainingParameters();
  // The parameters are one object for the whole process, and Read changes them. This copy is put
  // back on the last line; an ASSERT in between could return early, skip that and leave the
  // changed settings to later tests.
  const YaxCSAutoConstrainingParameters before = parameters;
  parameters = YaxCSAutoConstrainingParameters();
  const bool options[3] = {true, false, false};
  YaxNoxStream inactive;
  // This block is written while the parameters are still at their defaults, hence not activated.
  // It must read back as no mode, although a flag and options were passed.
  Settings::WriteParameters(inactive, true, {}, {}, options);

  parameters.SetUseAutoContrainingMode(1);
  // Types are numbered from 1. Switch, weight and propagation length are set for different types
  // (15 gets a weight but no switch here), so mixing up the tables would show in the comparison by
  // type.
  parameters.SetConstraint(1, true);
  parameters.SetConstraint(13, true);
  parameters.SetWeight(1, 2.5);
  parameters.SetWeight(15, 0.25);
  parameters.SetDefaultPropagationLength(3);
  parameters.SetPropagationLength(2, 4);
  Settings::Selection second{{scene.A.X1}, {scene.A.body}};
  YaxNoxStream active;
  Settings::WriteParameters(active, true, {}, second, options);
  // Keep what was written, then reset the live object: values that match after the read can then
  // have come only from the stream.
  const YaxCSAutoConstrainingParameters written = parameters;
  parameters = YaxCSAutoConstrainingParameters();

  YaxNoxStream savedInactive = Saved(inactive);
  Settings none;
  // The inactive block has to be read first, because reading the active one switches the shared
  // parameters on and the check below would no longer tell anything.
  none.Read(savedInactive, kLatest);
  EXPECT_EQ(none.mode, Settings::kNoMode);
  EXPECT_FALSE(parameters.IsActivated());

  YaxNoxStream saved = Saved(active);
  Settings read;
  read.Read(saved, kLatest);
  EXPECT_EQ(read.mode, Settings::kParametersMode);
  EXPECT_TRUE(read.createImplicit);
  EXPECT_THAT(read.first.geometries, IsEmpty());
  EXPECT_THAT(read.second.geometries, ElementsAre(scene.A.X1->GetPersistentTag()));
  EXPECT_TRUE(read.coaxiality);
  EXPECT_TRUE(parameters.IsActivated());
  for (int t = 1; t <= YaxCSAutoConstrainingParameters::kTypeCount; ++t) {
    EXPECT_EQ(parameters.GetConstraint(t), written.GetConstraint(t)) << t;
    EXPECT_EQ(parameters.GetWeight(t), written.GetWeight(t)) << t;
    EXPECT_EQ(parameters.GetPropagationLength(t), written.GetPropagationLength(t)) << t;
  }
  EXPECT_EQ(parameters.GetDefaultPropagationLength(), 3);
  // No bytes left and no failure together show that the reader took exactly as much as the writer
  // laid down.
  EXPECT_EQ(saved.GetBytesLeft(), 0u);
  EXPECT_FALSE(saved.IsFailed());
  parameters = before;
}

TEST(AutoConstrainingSettings, NoFactoryIsALoneShortThatMeansNoMode) {
  YaxNoxStream stream;
  const bool options[3] = {};
  Settings::WriteWeightFactory(stream, nullptr, true, {}, {}, options);
  YaxNoxStream saved = Saved(stream);
  Settings read;
  // The mode starts at another value than the expected one, so Read has to set kNoMode itself and
  // cannot just leave the field alone.
  read.mode = Settings::kParametersMode;
  read.Read(saved, kLatest);
  EXPECT_EQ(read.mode, Settings::kNoMode);
  EXPECT_EQ(saved.GetBytesLeft(), 0u);
}

TEST(AutoConstrainingSettings, AVersionElevenBlockHoldsTheFlagAndNoSelection) {
  // Kind 2, the flag, then straight the factory's text and its patterns.
  YaxNoxStream stream;
  stream.WriteShort(Settings::kWeightFactoryBlock);
  stream.WriteBoolean(false);
  // The factory's text is a bare constant, which evaluates to 3.0 below; the short after it says
  // that no patterns follow.
  stream.WriteString("3;");
  stream.WriteShort(0);
  YaxNoxStream saved = Saved(stream);
  Settings read;
  // The version is passed by the caller and is not part of the block, so the same bytes read as
  // another version would be split differently.
  read.Read(saved, 11);
  EXPECT_EQ(read.mode, Settings::kWeightFactoryMode);
  EXPECT_FALSE(read.createImplicit);
  ASSERT_NE(read.weightFactory, nullptr);
  EXPECT_EQ(static_cast<YaxWB_ACWeightFactoryImp&>(*read.weightFactory).EvalWeight(), 3.0);
  EXPECT_EQ(saved.GetBytesLeft(), 0u);
  EXPECT_FALSE(saved.IsFailed());
}

// A weight-factory block as the writer of each version laid it out, with every recorded value off its
// default: what a version lacks reads as the default (flag true, no selection, options false).
TEST(AutoConstrainingSettings, OlderBlocksGiveTheDefaultsOfWhatTheyLack) {
  for (const short version : {10, 11, 12, 13}) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    YaxNoxStream stream;
    stream.WriteShort(Settings::kWeightFactoryBlock);
    if (version >= 11) stream.WriteBoolean(false);
    for (int selection = 1; selection <= 2; ++selection) {
      // Selection 1 exists from version 12 and selection 2 from version 13: at version 12 the
      // second pass compares 12 < 13 and writes nothing.
      if (version < 11 + selection) continue;
      // One entry, then its geometry tag and its body tag: 10 and 11 for the first selection, 20
      // and 21 for the second. Distinct numbers reveal swapped fields.
      stream.WriteLong(1);
      stream.WriteLong(10 * selection);
      stream.WriteLong(10 * selection + 1);
    }
    if (version >= 12) {
      stream.WriteBoolean(true);
      stream.WriteBoolean(true);
    }
    if (version >= 13) stream.WriteBoolean(true);
    stream.WriteString("3;");
    stream.WriteShort(0);
    YaxNoxStream saved = Saved(stream);
    Settings read;
    read.Read(saved, version);
    EXPECT_EQ(read.mode, Settings::kWeightFactoryMode);
    // Only version 10 lacks the flag and so reads the default true; the later versions wrote
    // false.
    EXPECT_EQ(read.createImplicit, version < 11);
    // The recorded tag when the version holds the selection, else nothing.
    const auto tags = [&](short iFrom, YaxULONG32 iTag) {
      // For version 12, tags(12, 10) gives {10} while tags(13, 20) gives an empty vector.
      return version >= iFrom ? std::vector<YaxULONG32>{iTag} : std::vector<YaxULONG32>{};
    };
    EXPECT_EQ(read.first.geometries, tags(12, 10));
    EXPECT_EQ(read.first.bodies, tags(12, 11));
    EXPECT_EQ(read.second.geometries, tags(13, 20));
    EXPECT_EQ(read.second.bodies, tags(13, 21));
    EXPECT_EQ(read.coaxiality, version >= 12);
    EXPECT_EQ(read.tangency, version >= 12);
    EXPECT_EQ(read.planeCoincidence, version >= 13);
    EXPECT_NE(read.weightFactory, nullptr);
    EXPECT_EQ(saved.GetBytesLeft(), 0u);
    EXPECT_FALSE(saved.IsFailed());
  }
}

}  // namespace
}  // namespace analyses_test
