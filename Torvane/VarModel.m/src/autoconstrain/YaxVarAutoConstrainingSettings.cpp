/*
 * Writes and reads the block that stores one automatic-constraining set-up in a replay record.
 * Both writers start with a Short for the kind, then share one prefix (implicit flag, two
 * selections, three options) before the part that belongs to the kind: switches, weights and
 * propagation lengths, or the printed weight function and its patterns. Read consumes the same
 * sequence and uses the record's version to leave out fields that older records lack. Nothing in
 * the block marks where a field begins, so the order and width of each write must match its read.
 */
#include "autoconstrain/YaxVarAutoConstrainingSettings.h"

#include <cstdint>
#include <string>

#include "YaxBody.h"
#include "YaxCSConstraintDescr.h"
#include "YaxNoxStream.h"
#include "YaxRelationRecord.h"
#include "YaxUnicodeString.h"
#include "YaxWBEquationPrinter.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"

namespace {

using Settings = YaxVarAutoConstrainingSettings;
constexpr int kTypeCount = YaxCSAutoConstrainingParameters::kTypeCount;
// The manager record's versions from which the block holds each part.
constexpr short kFirstVersionWithImplicitFlag = 11;
// Read tests these against the record's version; the writers take no version and put out every
// part.
constexpr short kFirstVersionWithFirstSelection = 12;
constexpr short kFirstVersionWithSecondSelection = 13;

// A null object becomes tag 0, so a geometry without a body still fills both slots of its pair.
YaxLONG32 TagOf(const YaxGeometry* iObject) {
  return iObject ? static_cast<YaxLONG32>(iObject->GetPersistentTag()) : 0;
}

void WriteSelection(YaxNoxStream& ioStream, const Settings::Selection& iSelection) {
  // The shorter vector decides: 3 geometries with 2 bodies give the count 2 and four Longs, and
  // the third geometry is not written.
  const std::size_t count = std::min(iSelection.geometries.size(), iSelection.bodies.size());
  ioStream.WriteLong(static_cast<YaxLONG32>(count));
  for (std::size_t i = 0; i < count; ++i) {
    ioStream.WriteLong(TagOf(iSelection.geometries[i]));
    ioStream.WriteLong(TagOf(iSelection.bodies[i]));
  }
}

// The prefix common to both kinds of block. iOptions must hold three flags in the order in which
// Read takes them: coaxiality, tangency, planeCoincidence.
void WriteSelections(YaxNoxStream& ioStream, bool iCreateImplicit, const Settings::Selection& iFirst,
                     const Settings::Selection& iSecond, const bool iOptions[3]) {
  ioStream.WriteBoolean(iCreateImplicit);
  WriteSelection(ioStream, iFirst);
  WriteSelection(ioStream, iSecond);
  for (int k = 0; k < 3; ++k) ioStream.WriteBoolean(iOptions[k]);
}

void ReadSelection(YaxNoxStream& ioStream, Settings::Tags& oTags) {
  YaxULONG32 count = 0;
  // A count the record cannot hold fails the stream and reads nothing.
  if (!YaxRelationRecord::ReadLongCount(ioStream, count, YaxMathStreamType::Long)) return;
  for (YaxULONG32 i = 0; i < count && !ioStream.IsFailed(); ++i) {
    YaxLONG32 geometry = 0, body = 0;
    ioStream.ReadLong(geometry);
    ioStream.ReadLong(body);
    // Both vectors grow in the same step, so index i names the geometry and the body of one pair.
    // The tags are appended to whatever oTags already holds.
    oTags.geometries.push_back(static_cast<YaxULONG32>(geometry));
    oTags.bodies.push_back(static_cast<YaxULONG32>(body));
  }
}

std::int16_t ReadShort(YaxNoxStream& ioStream) {
  std::int16_t value = 0;
  ioStream.ReadShort(value);
  return value;
}

void ReadParameters(YaxNoxStream& ioStream) {
  YaxCSAutoConstrainingParameters& parameters = GetAutoConstrainingParameters();
  parameters.SetUseAutoContrainingMode(1);
  // Types are numbered from 1 to kTypeCount. All switches come first, then all weights, then the
  // default length and the single lengths, so these loops cannot be merged without changing the
  // layout. A switch is on for the value 1 alone.
  for (int t = 1; t <= kTypeCount; ++t) parameters.SetConstraint(t, ReadShort(ioStream) == 1);
  for (int t = 1; t <= kTypeCount; ++t) {
    double weight = 1.0;
    ioStream.ReadDouble(weight);
    parameters.SetWeight(t, weight);
  }
  parameters.SetDefaultPropagationLength(ReadShort(ioStream));
  for (int t = 1; t <= kTypeCount; ++t) parameters.SetPropagationLength(t, ReadShort(ioStream));
}

// A new factory with the recorded weight function and searched patterns.
std::unique_ptr<YaxWB_ACWeightFactory> ReadWeightFactory(YaxNoxStream& ioStream) {
  std::string text;
  ioStream.ReadString(text);
  std::unique_ptr<YaxWB_ACWeightFactory> factory(YaxCreateACWeightFactory());
  // The downcast relies on YaxCreateACWeightFactory making a YaxWB_ACWeightFactoryImp. It can
  // return null; the patterns are then still read, so that the stream ends up past the block.
  auto* weights = static_cast<YaxWB_ACWeightFactoryImp*>(factory.get());
  if (weights) weights->SetWeightFunctionFromString(YaxUnicodeString(text));
  const int count = ReadShort(ioStream);
  for (int n = 0; n < count && !ioStream.IsFailed(); ++n) {
    std::int16_t types[4] = {};
    for (std::int16_t& type : types) type = ReadShort(ioStream);
    // A pattern cut short by a failed read is dropped instead of being added with partial types.
    if (weights && !ioStream.IsFailed())
      weights->AddConstraintPatternInTezFormat(
          static_cast<YaxTezType>(types[0]), static_cast<YaxTezType>(types[1]),
          static_cast<YaxTezType>(types[2]), static_cast<YaxTezType>(types[3]));
  }
  return factory;
}

}  // namespace

void YaxVarAutoConstrainingSettings::WriteParameters(YaxNoxStream& ioStream, bool iCreateImplicit,
                                                     const Selection& iFirst, const Selection& iSecond,
                                                     const bool iOptions[3]) {
  const YaxCSAutoConstrainingParameters& parameters = GetAutoConstrainingParameters();
  const bool active = parameters.IsActivated();
  ioStream.WriteShort(active ? kParametersBlock : kNoBlock);
  if (!active) return;
  WriteSelections(ioStream, iCreateImplicit, iFirst, iSecond, iOptions);
  for (int t = 1; t <= kTypeCount; ++t) ioStream.WriteShort(parameters.GetConstraint(t) ? 1 : 0);
  for (int t = 1; t <= kTypeCount; ++t) ioStream.WriteDouble(parameters.GetWeight(t));
  ioStream.WriteShort(static_cast<std::int16_t>(parameters.GetDefaultPropagationLength()));
  for (int t = 1; t <= kTypeCount; ++t)
    ioStream.WriteShort(static_cast<std::int16_t>(parameters.GetPropagationLength(t)));
}

void YaxVarAutoConstrainingSettings::WriteWeightFactory(YaxNoxStream& ioStream,
                                                        YaxWB_ACWeightFactoryImp* iFactory,
                                                        bool iCreateImplicit, const Selection& iFirst,
                                                        const Selection& iSecond, const bool iOptions[3]) {
  ioStream.WriteShort(iFactory ? kWeightFactoryBlock : kNoBlock);
  if (!iFactory) return;
  WriteSelections(ioStream, iCreateImplicit, iFirst, iSecond, iOptions);
  YaxTezString text;
  if (iFactory->GetWeightFunction()) YaxWBEquationPrinter::Print(text, iFactory->GetWeightFunction());
  // The text is written even without a weight function, because the reader expects a string before
  // the pattern count.
  ioStream.WriteString(text);
  ioStream.WriteShort(iFactory->GetNbOfACPattern());
  int iterator = 0;
  YaxTezType types[4];
  // The reader takes four Shorts for each counted pattern, so the loop has to yield as many
  // patterns as the count above: a count of 2 is followed by eight Shorts.
  while (iFactory->GetNextACPattern(iterator, types[0], types[1], types[2], types[3]) != 0)
    for (YaxTezType type : types) ioStream.WriteShort(static_cast<std::int16_t>(YaxTezCode(type)));
}

void YaxVarAutoConstrainingSettings::Read(YaxNoxStream& ioStream, short iVersion) {
  const int kind = ReadShort(ioStream);
  // The writers put nothing after this kind, so reading on would eat into the data that follows
  // the block.
  if (kind == kNoBlock) {
    mode = kNoMode;
    return;
  }
  if (iVersion >= kFirstVersionWithImplicitFlag) ioStream.ReadBoolean(createImplicit);
  if (iVersion >= kFirstVersionWithFirstSelection) ReadSelection(ioStream, first);
  if (iVersion >= kFirstVersionWithSecondSelection) ReadSelection(ioStream, second);
  // A version 12 record holds coaxiality and tangency but no second selection and no
  // planeCoincidence. A field that the version lacks keeps the value the member had before the
  // call.
  if (iVersion >= kFirstVersionWithFirstSelection) {
    ioStream.ReadBoolean(coaxiality);
    ioStream.ReadBoolean(tangency);
  }
  if (iVersion >= kFirstVersionWithSecondSelection) ioStream.ReadBoolean(planeCoincidence);
  if (kind == kParametersBlock) {
    mode = kParametersMode;
    ReadParameters(ioStream);
  } else if (kind == kWeightFactoryBlock) {
    mode = kWeightFactoryMode;
    weightFactory = ReadWeightFactory(ioStream);
  }
}
