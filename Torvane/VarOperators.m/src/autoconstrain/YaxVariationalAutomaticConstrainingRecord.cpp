// The automatic-constraining operator's record: its input and output, the loader that rebuilds it
// from its input, and the comparison of new proposals with recorded ones.
#include <cstdint>
#include <string>

#include "YaxBody.h"
#include "YaxExtNoxReplay.h"
#include "YaxNoxStream.h"
#include "YaxOperatorRecordTools.h"
#include "YaxRuxBaseServices.h"
#include "YaxRuxBaseServicesStreamUtilities.h"
#include "YaxTopData.h"
#include "YaxUnicodeString.h"
#include "YaxVariationalOpFactory.h"
#include "YaxWBEquationPrinter.h"
#include "YaxWBModel.h"
#include "YaxWBParser.h"
#include "autoconstrain/YaxVariationalAutomaticConstrainingImp.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"

namespace {

using YaxOperatorRecord::FindByTag;

constexpr short kReplayLevel = 1;
constexpr short kStreamVersion = 1;
constexpr YaxULONG32 kNullTag = 0xFFFFFFFFu;
constexpr YaxULONG32 kBodyLookup = static_cast<YaxULONG32>(YaxGeometryType::Body);

YaxULONG32 TagOf(const YaxGeometry* iObject) { return iObject ? iObject->GetPersistentTag() : kNullTag; }

void AppendOnce(YaxListPtrYaxBody& ioBodies, YaxBody* iBody) {
  if (iBody && ioBodies.Locate(iBody) == 0) ioBodies.Append(iBody);
}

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
  for (YaxULONG32 i = 0; i < count && !ioStream.IsFailed(); ++i) {
    YaxULONG32 geometryTag = kNullTag, bodyTag = kNullTag;
    ioStream.ReadULong(geometryTag);
    ioStream.ReadULong(bodyTag);
    oBodies.push_back(bodyTag == kNullTag ? nullptr : FindByTag<YaxBody>(iFactory, bodyTag, kBodyLookup));
    oGeometries.push_back(geometryTag == kNullTag ? nullptr : FindByTag<YaxGeometry>(iFactory, geometryTag));
  }
}

// The weight function of a recorded text: the last equation that the text fills becomes it.
void ReadWeightFunction(YaxWB_ACWeightFactoryImp& ioWeights, const std::string& iText) {
  YaxWBModel model;
  YaxRawCollint parsed, filled;
  YaxWBParserMessenger messenger;
  YaxListPtr<YaxWBBlackBox> placeholders;
  YaxWBParser::Parse(YaxTezString(iText), model, parsed, messenger, &placeholders);
  model.FillFactory(ioWeights, filled);
  for (int id : filled)
    if (YaxWBEquation* equation = ioWeights.GetEquationById(id))
      ioWeights.SetRootWeightFunction(equation->GetRoot());
  for (int k = placeholders.Size(); k >= 1; --k) delete placeholders[k];
}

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
  oLevel = kReplayLevel;
  oVersion = kStreamVersion;
  return new YaxVariationalOpFactory();
}

YaxListPtrYaxBody YaxVariationalAutomaticConstrainingImp::RecordedBodies() const {
  YaxListPtrYaxBody bodies;
  YaxCollectSupportBodies(_services, _factory, bodies);
  bodies.RemoveDuplicates();
  for (YaxBody* body : _first.bodies) AppendOnce(bodies, body);
  for (YaxBody* body : _second.bodies) AppendOnce(bodies, body);
  for (YaxBody* body : _ruleBodies) AppendOnce(bodies, body);
  bodies.RemoveValue(nullptr);
  return bodies;
}

void YaxVariationalAutomaticConstrainingImp::WriteInput(YaxNoxStream& ioStream) {
  if (!YaxOperatorRecord::WriteBodiesAndConfiguration(ioStream, RecordedBodies(),
                                                      _topData->GetSoftwareConfiguration()))
    return;
  if (_services) YaxRuxBaseServicesStreamUtilities::StreamRuxWithoutGN(*_services, ioStream);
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
  const YaxRuxAutoConstrDescriptor none;
  for (const auto& result : _results) (result ? *result : none).Write(ioStream);
}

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

YaxNoxOperator* YaxLoadYaxVariationalAutomaticConstraining(YaxNoxStream& ioStream, short, short) {
  YaxOperatorRecord::RecordedHead head;
  if (!YaxOperatorRecord::ReadBodiesAndConfiguration(ioStream, head)) return nullptr;
  YaxGeoFactory* factory = head.factory;
  YaxTopData topData(head.configuration);
  YaxRuxBaseServices* services = nullptr;
  YaxRuxBaseServicesStreamUtilities::UnstreamRuxWithoutGN(ioStream, services, factory, nullptr);
  if (!factory || !services || ioStream.IsFailed()) {
    delete services;
    return nullptr;
  }
  auto* loaded = static_cast<YaxVariationalAutomaticConstrainingImp*>(
      YaxCreateVariationalAutomaticConstraining(factory, &topData, services));
  bool flag = false;
  ioStream.ReadBoolean(flag);
  if (flag) static_cast<YaxWB_ACWeightFactoryImp*>(loaded->GetWeightFactory())->ReadACPatterns(ioStream);
  ioStream.ReadBoolean(flag);
  if (flag) {
    std::string text;
    ioStream.ReadString(text);
    if (auto* weights = static_cast<YaxWB_ACWeightFactoryImp*>(loaded->GetWeightFactoryIfAny()))
      ReadWeightFunction(*weights, text);
  }
  std::vector<YaxGeometry*> firstGeometries, secondGeometries;
  std::vector<YaxBody*> firstBodies, secondBodies;
  ReadPairs(ioStream, factory, firstGeometries, firstBodies);
  ReadPairs(ioStream, factory, secondGeometries, secondBodies);
  bool coaxiality = false, tangency = false, planeCoincidence = false;
  ioStream.ReadBoolean(coaxiality);
  ioStream.ReadBoolean(tangency);
  ioStream.ReadBoolean(planeCoincidence);
  std::vector<YaxBody*> ruleBodies;
  YaxULONG32 ruleCount = 0;
  if (YaxRelationRecord::ReadCount(ioStream, ruleCount))
    for (YaxULONG32 i = 0; i < ruleCount && !ioStream.IsFailed(); ++i) {
      YaxULONG32 tag = kNullTag;
      ioStream.ReadULong(tag);
      ruleBodies.push_back(tag == kNullTag ? nullptr : FindByTag<YaxBody>(factory, tag, kBodyLookup));
    }
  const int nFirst = static_cast<int>(firstGeometries.size());
  const int nSecond = static_cast<int>(secondGeometries.size());
  const int nRules = static_cast<int>(ruleBodies.size());
  if (nFirst > 0) loaded->SetGeometriesToConstrain(firstGeometries.data(), firstBodies.data(), nFirst);
  if (nSecond > 0) loaded->SetSecondGeometries(secondGeometries.data(), secondBodies.data(), nSecond);
  if (coaxiality && nFirst > 0)
    loaded->SetCoaxialityRule(firstGeometries[0], firstBodies[0], ruleBodies.data(), nRules);
  if (tangency && nFirst > 0) loaded->SetTangencyRule(firstGeometries[0], firstBodies[0]);
  if (planeCoincidence) loaded->SetPlaneCoincidenceRule(ruleBodies.data(), nRules);
  loaded->TakeBaseServicesOwnership();
  return loaded;
}
