// The automatic-constraining operator's record: its input and output, the loader that rebuilds it
// from its input, and the comparison of new proposals with recorded ones.
#include <cstdint>
#include <memory>
#include <string>

#include "YaxBody.h"
#include "YaxExtNoxReplay.h"
#include "YaxNoxStream.h"
#include "YaxOperatorRecordTools.h"
#include "YaxRuxBaseServices.h"
#include "YaxRuxBaseServicesStreamUtilities.h"
#include "YaxTopData.h"
#include "YaxUnicodeString.h"
#include "YaxWBEquationPrinter.h"
#include "YaxWBModel.h"
#include "YaxWBParser.h"
#include "autoconstrain/YaxVariationalAutomaticConstrainingImp.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"

namespace {

using YaxOperatorRecord::FindByTag;

constexpr short kStreamVersion = 1;
// Stands for a null object in the record; the readers turn it back into null without a lookup.
constexpr YaxULONG32 kNullTag = 0xFFFFFFFFu;
constexpr YaxULONG32 kBodyLookup = static_cast<YaxULONG32>(YaxGeometryType::Body);

YaxULONG32 TagOf(const YaxGeometry* iObject) { return iObject ? iObject->GetPersistentTag() : kNullTag; }

// Layout: the count, then a geometry tag and a body tag per entry, so 2 pairs take 5 numbers. A
// geometry without a body at its index gets the null tag. ReadPairs relies on this order.
void WritePairs(YaxNoxStream& ioStream, const std::vector<YaxGeometry*>& iGeometries,
                const std::vector<YaxBody*>& iBodies) {
  ioStream.WriteULong(static_cast<YaxULONG32>(iGeometries.size()));
  for (std::size_t i = 0; i < iGeometries.size(); ++i) {
    ioStream.WriteULong(TagOf(iGeometries[i]));
    ioStream.WriteULong(TagOf(i < iBodies.size() ? iBodies[i] : nullptr));
  }
}

// A recorded set: its geometries and bodies looked up by tag (null for a null or unknown tag).
void ReadPairs(YaxNoxStream& ioStream, YaxGeoFactory* iFactory, std::vector<YaxGeometry*>& oGeometries,
               std::vector<YaxBody*>& oBodies) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return;
  // The failure test ends the loop early when the stream gives out before the recorded count is
  // reached.
  for (YaxULONG32 i = 0; i < count && !ioStream.IsFailed(); ++i) {
    YaxULONG32 geometryTag = kNullTag, bodyTag = kNullTag;
    ioStream.ReadULong(geometryTag);
    ioStream.ReadULong(bodyTag);
    // Null is pushed rather than skipped, so both lists keep the same length and geometry i stays
    // beside body i.
    oBodies.push_back(bodyTag == kNullTag ? nullptr : FindByTag<YaxBody>(iFactory, bodyTag, kBodyLookup));
    oGeometries.push_back(geometryTag == kNullTag ? nullptr : FindByTag<YaxGeometry>(iFactory, geometryTag));
  }
}

// The weight function of a recorded text: the last equation that the text fills becomes it.
void ReadWeightFunction(YaxWB_ACWeightFactoryImp& ioWeights, const std::string& iText) {
  // The text is parsed into a temporary model, the model fills the operator's factory, and the ids
  // it reports lead to the equations there.
  YaxWBModel model;
  YaxRawCollint parsed, filled;
  YaxWBParserMessenger messenger;
  YaxListPtr<YaxWBBlackBox> placeholders;
  YaxWBParser::Parse(YaxTezString(iText), model, parsed, messenger, &placeholders);
  model.FillFactory(ioWeights, filled);
  // Each equation found overwrites the root set before it: with ids 5 and 8 filled, the root of 8
  // remains. An id without an equation is passed over, and an empty list leaves the factory's
  // function unchanged.
  for (int id : filled)
    if (YaxWBEquation* equation = ioWeights.GetEquationById(id))
      ioWeights.SetRootWeightFunction(equation->GetRoot());
  // The parser's placeholders are bare pointers that this function frees. The list counts from 1,
  // hence the bounds.
  for (int k = placeholders.Size(); k >= 1; --k) delete placeholders[k];
}

// Geometries and bodies are compared by address, support by support, so both proposals must refer
// to objects of the same factory. The same two supports in swapped places count as different.
bool SameProposal(const YaxRuxAutoConstrDescriptor& iRecorded, const YaxRuxAutoConstrDescriptor& iCurrent) {
  if (iRecorded._type != iCurrent._type) return false;
  for (int k = 0; k < YaxRuxAutoConstrDescriptor::kNbSupports; ++k)
    if (iRecorded._geometries[k] != iCurrent._geometries[k] || iRecorded._bodies[k] != iCurrent._bodies[k] ||
        iRecorded._contracts[k] != iCurrent._contracts[k])
      return false;
  return true;
}

}  // namespace

YaxExtNoxReplay* YaxVariationalAutomaticConstrainingImp::IsRecordable(short& oLevel, short& oVersion) {
  return YaxOperatorRecord::Recordable(kStreamVersion, oLevel, oVersion);
}

// The loader finds the geometries and bodies of the sets by tag, so a body used by a set or a rule
// has to be in this list to be found again.
YaxListPtrYaxBody YaxVariationalAutomaticConstrainingImp::RecordedBodies() const {
  YaxListPtrYaxBody collected;
  YaxCollectSupportBodies(_services, _factory, collected);
  YaxOperatorRecord::RecordedBodyList recorded;
  recorded.Add(collected).Add(_first.bodies).Add(_second.bodies).Add(_ruleBodies);
  return recorded.Take();
}

// The order is the contract with the loader: bodies and configuration, services, patterns, weight
// function, first set, second set, the three flags, rule bodies. A change here needs the same
// change in ReadWeights or ReadRules. If the head cannot be written, nothing follows it.
void YaxVariationalAutomaticConstrainingImp::WriteInput(YaxNoxStream& ioStream) {
  if (!YaxOperatorRecord::WriteBodiesAndConfiguration(ioStream, RecordedBodies(),
                                                      _topData->GetSoftwareConfiguration()))
    return;
  if (_services) YaxRuxBaseServicesStreamUtilities::StreamRuxWithoutGN(*_services, ioStream);
  // Each optional part is preceded by a flag, so the reader knows whether to expect it. The weight
  // function travels as printed text, which ReadWeightFunction parses back.
  ioStream.WriteBoolean(_weightFactory != nullptr);
  if (_weightFactory) _weightFactory->WriteACPatterns(ioStream);
  YaxWBEquation* weight = _weightFactory ? _weightFactory->GetWeightFunction() : nullptr;
  ioStream.WriteBoolean(weight != nullptr);
  if (weight) {
    YaxTezString text;
    YaxWBEquationPrinter::Print(text, weight);
    ioStream.WriteString(text);
  }
  WritePairs(ioStream, _first.geometries, _first.bodies);
  WritePairs(ioStream, _second.geometries, _second.bodies);
  ioStream.WriteBoolean(_coaxiality);
  ioStream.WriteBoolean(_tangency);
  ioStream.WriteBoolean(_planeCoincidence);
  ioStream.WriteULong(static_cast<YaxULONG32>(_ruleBodies.size()));
  for (YaxBody* body : _ruleBodies) ioStream.WriteULong(TagOf(body));
}

void YaxVariationalAutomaticConstrainingImp::WriteOutput(YaxNoxStream& ioStream) {
  ioStream.WriteShort(static_cast<std::int16_t>(_results.size()));
  // A null result is written as this default descriptor, which keeps the number of descriptors
  // equal to the number of results. ValidateOutput makes the same substitution.
  const YaxRuxAutoConstrDescriptor none;
  for (const auto& result : _results) (result ? *result : none).Write(ioStream);
}

// The counts are compared first, then the proposals one by one in order, so the same proposals in
// another order do not match. Reading uses the operator's own factory, as SameProposal compares
// addresses. A stream that failed on the way gives false even when everything read so far agreed.
bool YaxVariationalAutomaticConstrainingImp::ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput&, int) {
  std::int16_t count = 0;
  ioRecorded.ReadShort(count);
  if (count != static_cast<std::int16_t>(_results.size())) return false;
  const YaxRuxAutoConstrDescriptor none;
  for (const auto& result : _results) {
    YaxRuxAutoConstrDescriptor recorded;
    recorded.Read(_factory, ioRecorded);
    if (!SameProposal(recorded, result ? *result : none)) return false;
  }
  return !ioRecorded.IsFailed();
}

namespace {

// What the record sets after the services: the rules and sets to give the operator.
struct RecordedRules {
  std::vector<YaxGeometry*> firstGeometries, secondGeometries;
  std::vector<YaxBody*> firstBodies, secondBodies, ruleBodies;
  bool coaxiality = false, tangency = false, planeCoincidence = false;
};

// The weight factory's patterns and the weight function, read into the operator's factory.
void ReadWeights(YaxNoxStream& ioStream, YaxVariationalAutomaticConstrainingImp& ioLoaded) {
  bool flag = false;
  ioStream.ReadBoolean(flag);
  // Asking through GetWeightFactory is deliberate: it creates the factory and also restores
  // weight-factory mode.
  if (flag) static_cast<YaxWB_ACWeightFactoryImp*>(ioLoaded.GetWeightFactory())->ReadACPatterns(ioStream);
  flag = false;
  ioStream.ReadBoolean(flag);
  if (!flag) return;
  std::string text;
  if (YaxFailed(ioStream.ReadString(text))) return;
  // Here the factory is only looked up. Without recorded patterns there is none, and the text is
  // read past but not used.
  if (auto* weights = static_cast<YaxWB_ACWeightFactoryImp*>(ioLoaded.GetWeightFactoryIfAny()))
    ReadWeightFunction(*weights, text);
}

// Only collects what was recorded and leaves the operator alone, so the loader can still drop
// everything if the stream has failed by the end.
RecordedRules ReadRules(YaxNoxStream& ioStream, YaxGeoFactory* iFactory) {
  RecordedRules rules;
  ReadPairs(ioStream, iFactory, rules.firstGeometries, rules.firstBodies);
  ReadPairs(ioStream, iFactory, rules.secondGeometries, rules.secondBodies);
  ioStream.ReadBoolean(rules.coaxiality);
  ioStream.ReadBoolean(rules.tangency);
  ioStream.ReadBoolean(rules.planeCoincidence);
  YaxULONG32 ruleCount = 0;
  if (YaxRelationRecord::ReadCount(ioStream, ruleCount))
    for (YaxULONG32 i = 0; i < ruleCount && !ioStream.IsFailed(); ++i) {
      YaxULONG32 tag = kNullTag;
      ioStream.ReadULong(tag);
      rules.ruleBodies.push_back(tag == kNullTag ? nullptr : FindByTag<YaxBody>(iFactory, tag, kBodyLookup));
    }
  return rules;
}

// The setters in the order the recorded call made them; a rule resets what was set before it.
void ApplyRules(RecordedRules& ioRules, YaxVariationalAutomaticConstrainingImp& ioLoaded) {
  const int nFirst = static_cast<int>(ioRules.firstGeometries.size());
  const int nSecond = static_cast<int>(ioRules.secondGeometries.size());
  const int nRules = static_cast<int>(ioRules.ruleBodies.size());
  // Sets come first because a rule clears them. For a recorded coaxiality with 1 first geometry,
  // 14 second ones and 1 rule body, both sets are given, then the rule empties them, takes
  // geometry 0 again and gathers the second set anew from the body. The weight factory read
  // earlier is likewise replaced by the rule's own.
  if (nFirst > 0)
    ioLoaded.SetGeometriesToConstrain(ioRules.firstGeometries.data(), ioRules.firstBodies.data(), nFirst);
  if (nSecond > 0)
    ioLoaded.SetSecondGeometries(ioRules.secondGeometries.data(), ioRules.secondBodies.data(), nSecond);
  // The rule takes exactly one geometry, so entry 0 is the one it was given; the size test
  // protects the access to it.
  if (ioRules.coaxiality && nFirst > 0)
    ioLoaded.SetCoaxialityRule(ioRules.firstGeometries[0], ioRules.firstBodies[0], ioRules.ruleBodies.data(),
                               nRules);
  if (ioRules.tangency && nFirst > 0)
    ioLoaded.SetTangencyRule(ioRules.firstGeometries[0], ioRules.firstBodies[0]);
  if (ioRules.planeCoincidence) ioLoaded.SetPlaneCoincidenceRule(ioRules.ruleBodies.data(), nRules);
}

}  // namespace

// Rebuilds an operator from what WriteInput wrote and returns it to the caller, who owns it. A
// missing factory, missing services or a failed stream gives null, and what was built so far is
// freed.
YaxNoxOperator* YaxLoadYaxVariationalAutomaticConstraining(YaxNoxStream& ioStream, short, short) {
  YaxOperatorRecord::RecordedHead head;
  std::unique_ptr<YaxRuxBaseServices> services;
  if (!YaxOperatorRecord::ReadHeadAndPlatformServices(ioStream, head, services)) return nullptr;
  YaxGeoFactory* factory = head.factory;
  if (!factory || !services || ioStream.IsFailed()) return nullptr;
  // A local is enough, since the operator's constructor copies it.
  YaxTopData topData(head.configuration);
  std::unique_ptr<YaxVariationalAutomaticConstrainingImp> loaded(
      static_cast<YaxVariationalAutomaticConstrainingImp*>(
          YaxCreateVariationalAutomaticConstraining(factory, &topData, services.get())));
  if (!loaded) return nullptr;
  ReadWeights(ioStream, *loaded);
  RecordedRules rules = ReadRules(ioStream, factory);
  // A record cut or damaged after its services rebuilds nothing; the operator goes before them.
  if (ioStream.IsFailed()) return nullptr;
  ApplyRules(rules, *loaded);
  // Until here the local pointer frees the services on an early return. This call and the release
  // belong together: without the first nobody would delete the services, without the second they
  // would be deleted twice.
  loaded->TakeBaseServicesOwnership();
  services.release();
  return loaded.release();
}
