// Diagnosing the constraints of a part and proposing constraints for unconstrained ones, as a host
// does it:
//   torvane-diagnose
// A block carries two distances across its length that cannot both hold, and one distance across
// its width given twice. The constraints analyzer names the conflict and the redundancy by the
// constraints' names. Then two blocks that nobody constrained stand on one floor, and automatic
// constraining proposes what they already satisfy: their tops lie in one plane.
#include <BRepPrimAPI_MakeBox.hxx>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "YaxBody.h"
#include "YaxError.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxManifold.h"
#include "YaxNoxDiagnosis.h"
#include "YaxRuxAutoConstrDescriptor.h"
#include "YaxRuxLiveServices.h"
#include "YaxTopData.h"
#include "YaxVarConstraintsAnalyzer.h"
#include "YaxVariationalAutomaticConstraining.h"

namespace {

// The box spans iX0 to iX1 along x, 0 to 60 along y and 0 to iHeight along z. Since y and z start
// at 0 for each call, two blocks made here stand on the same floor and share their side planes.
YaxBody* Block(YaxGeoFactory& ioFactory, double iX0, double iX1, double iHeight) {
  return YaxCreateBodyFromShape(ioFactory,
                                BRepPrimAPI_MakeBox(gp_Pnt(iX0, 0, 0), gp_Pnt(iX1, 60, iHeight)).Shape());
}

// A relation that is not found leaves the pointer null, and the cast of null is null again, so an
// unnamed or unknown id 7 comes out as "relation 7".
std::string NameOf(YaxRuxBaseServices& iServices, YaxULONG32 iId) {
  YaxGMRelation* relation = nullptr;
  iServices.GetRelationFromID(iId, relation);
  const auto* named = dynamic_cast<const YaxRuxLiveConstraint*>(relation);
  return named ? named->GetName().ConvertToUTF8() : "relation " + std::to_string(iId);
}

// The relations that the diagnoses of an error name.
std::vector<YaxULONG32> RelationsOf(YaxError* iError) {
  std::vector<YaxULONG32> ids;
  // A null error or one of another class fails the cast and gives an empty list. Ids keep the
  // order of the diagnoses, and one named by two diagnoses appears twice.
  if (auto* located = dynamic_cast<YaxTopOpInError*>(iError))
    for (YaxNoxDiagnosis* diagnosis : located->GetDiagnosisList())
      if (auto* relations = dynamic_cast<YaxVariationalDiagnosis*>(diagnosis))
        for (YaxULONG32 id : relations->GetRuxObjects()) ids.push_back(id);
  return ids;
}

// Two analyzers run in turn over the same factory, topData and relations: the first looks for the
// conflict, the second asks about one chosen relation.
void DiagnoseABlock() {
  YaxGeoFactory factory;
  YaxBody* block = Block(factory, 0, 100, 40);
  YaxRuxLiveServices relations(&factory);
  relations.SetCurrentBodies({block});
  // The probe points are the centres of the side faces, 30 = 60 / 2 and 20 = 40 / 2, so they must
  // change with the block's size.
  YaxCellManifold* left = block->FaceAt({0, 30, 20});
  YaxCellManifold* right = block->FaceAt({100, 30, 20});
  YaxCellManifold* front = block->FaceAt({50, 0, 20});
  YaxCellManifold* back = block->FaceAt({50, 60, 20});
  relations.AddDistance(left, right, 100, "length");
  relations.AddDistance(left, right, 90, "short_length");
  relations.AddDistance(front, back, 60, "width");
  // This relation's pointer is kept because the redundancy run below needs it as its subject.
  YaxRuxLiveConstraint* again = relations.AddDistance(front, back, 60, "width_again");
  YaxTopData topData;

  std::cout << "A block 100 x 60 x 40 with the distances length = 100, short_length = 90, width = 60 and\n"
               "width_again = 60:\n";
  std::unique_ptr<YaxVarConstraintsAnalyzer> analyzer(
      YaxCreateVarConstraintsAnalyzer(&factory, &topData, &relations));
  analyzer->SetMode(YaxVarAnalyzerMode_Diagnostic);
  analyzer->ForceDeactivationOfNotConsistentCstMode();
  std::cout << "  diagnosis answers " << analyzer->Run() << "\n";
  YaxError* error = nullptr;
  analyzer->GetError(error);
  if (error) {
    std::cout << "  " << error->GetIdentifier() << ":";
    for (YaxULONG32 id : RelationsOf(error)) std::cout << " " << NameOf(relations, id);
    std::cout << " cannot hold with the others\n";
    // The names are printed first, because RelationsOf reads the diagnoses out of the error.
    error->Release();
  }

  // The new analyzer is created before reset destroys the old one. It takes over no settings, so
  // mode and relation are set again before Run.
  analyzer.reset(YaxCreateVarConstraintsAnalyzer(&factory, &topData, &relations));
  analyzer->SetMode(YaxVarAnalyzerMode_Redundancy);
  analyzer->SetRelationToAnalyze(again);
  analyzer->Run();
  int status = 0;
  YaxListPtrYaxGMConstraint redundant;
  if (analyzer->GetRedundancyStatus(status) == S_OK) {
    analyzer->GetRedundantConstraints(redundant);
    std::cout << "  width_again has redundancy status " << status << " (3: wholly implied) by";
    for (YaxGMConstraint* constraint : redundant)
      if (constraint) std::cout << " " << NameOf(relations, constraint->GetId());
    std::cout << "\n";
  }
}

// No relation is added here, so the proposals come from the geometry alone. The end faces lie at x
// = 0, 40, 60 and 90, so no two of them share a plane.
void ProposeConstraints() {
  YaxGeoFactory factory;
  YaxBody* first = Block(factory, 0, 40, 30);
  YaxBody* second = Block(factory, 60, 90, 30);
  YaxRuxLiveServices relations(&factory);
  relations.SetCurrentBodies({first, second});
  YaxTopData topData;
  std::unique_ptr<YaxVariationalAutomaticConstraining> proposer(
      YaxCreateVariationalAutomaticConstraining(&factory, &topData, &relations));
  YaxBody* bodies[] = {first, second};
  // The count must match the length of the bodies array.
  proposer->SetPlaneCoincidenceRule(bodies, 2);
  proposer->Run();
  YaxRuxAutoConstrDescriptor* proposals = nullptr;
  int count = 0;
  proposer->GetResults(proposals, count);
  std::cout << "Two blocks [0,40] and [60,90] along x, both 60 wide and 30 high, on one floor, with no\n"
               "constraint: the planes they share are proposed as coincidences.\n";
  std::cout << "  " << count << " proposal(s)\n";
  for (int i = 0; i < count; ++i) {
    std::cout << "  coincidence (relation type " << proposals[i]._type << ") of";
    for (int k = 0; k < YaxRuxAutoConstrDescriptor::kNbSupports; ++k) {
      // A support that is null or not a face is skipped.
      const auto* face = dynamic_cast<const YaxCellManifold*>(proposals[i]._geometries[k]);
      if (!face) continue;
      YaxMathPoint centre;
      // For these axis-parallel rectangles the box centre is the face centre: the first block's
      // top gives (20, 30, 30), the second's (75, 30, 30).
      face->GetBoundingBox().GetCenter(centre);
      std::cout << (k ? " and" : "") << " the face centred at (" << centre.GetX() << ", " << centre.GetY()
                << ", " << centre.GetZ() << ") of the "
                << (proposals[i]._bodies[k] == first ? "first" : "second") << " block";
    }
    std::cout << "\n";
  }
  // The array is the caller's to free, after the last read of its entries; if it stayed null,
  // delete[] does nothing.
  delete[] proposals;
}

}  // namespace

// The two parts share no state, so their order only affects the output. The exit code is 0
// whatever the analyzers answer.
int main() {
  DiagnoseABlock();
  ProposeConstraints();
  return 0;
}
