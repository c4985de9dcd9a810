// The impact request's record: its input and output, the loader that rebuilds it from its input,
// the comparison of a new answer with a recorded one, and its dumps.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "YaxBody.h"
#include "YaxExtNoxReplay.h"
#include "YaxNoxBaseServices.h"
#include "YaxNoxOutput.h"
#include "YaxNoxStream.h"
#include "YaxOperatorRecordTools.h"
#include "YaxRuxBaseServices.h"
#include "YaxRuxBaseServicesStreamUtilities.h"
#include "YaxTopData.h"
#include "YaxVariationalUtilities.h"
#include "impact/YaxVariationalImpactRequestImpl.h"

namespace {

// Writes a request and its answer to a stream, rebuilds a request from such a stream, and compares
// a new answer with a recorded one. The stream has no field names to search by, so each reader
// must take the fields in the order in which the writer put them: bodies and configuration,
// services, geometry and body pairs, constraints, equations, groups, options. Relations and groups
// are stored as identifiers and found again by walking the restored services, while geometries are
// stored as tags and found through the factory. The loader reads the whole input first and builds
// the request only if the stream has not failed.
constexpr short kStreamVersion = 3;
// Records before this version hold five options, and before the next one the platform's stream of
// the services.
constexpr int kFirstVersionWithShowOptions = 2;
constexpr int kFirstVersionWithOwnServices = 3;
// The first five values of Option; the two that show inactivated relations come after them.
constexpr int kOptionsBeforeShowOptions = 5;
constexpr YaxULONG32 kBodyLookup = static_cast<YaxULONG32>(YaxGeometryType::Body);
constexpr YaxULONG32 kAnyGeometry = 1;
constexpr int kLookupTransaction = 0;
constexpr const char* kBanner = "# -----------------------------";
// Indexed by Option, so a label must sit at the position of its option.
constexpr const char* kOptionLabels[YaxVariationalImpactRequestImpl::kNbOptions] = {
    "_ShowConstraintsInternalToGroups :   ", "_ShowInternalGroups :                ",
    "_PropagateByEquations :              ", "_PropagateByInactivatedConstraints : ",
    "_PropagateByInactivatedEquations :   ", "_ShowInactivatedConstraints :        ",
    "_ShowInactivatedEquations :          "};

// Null entries are left out, so they must be left out of the count as well: the reader takes
// exactly that many identifiers. A list {A, null, B} writes 2, then the identifiers of A and B.
template <class List>
void WriteIdentifiers(YaxNoxStream& ioStream, const List& iList, const char* iCountLabel,
                      const char* iLabel) {
  int count = 0;
  for (const auto* item : iList) count += item ? 1 : 0;
  ioStream.WriteLong(count, iCountLabel);
  for (const auto* item : iList)
    if (item) ioStream.WriteULong(item->GetId(), iLabel);
}

// Gives an empty list when the count is refused. When a read fails midway, the loop stops but the
// last element may be meaningless, so the loader tests the stream before it builds anything from
// the result.
std::vector<YaxULONG32> ReadIdentifiers(YaxNoxStream& ioStream) {
  std::vector<YaxULONG32> identifiers;
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, count)) return identifiers;
  for (YaxULONG32 i = 0; i < count && !ioStream.IsFailed(); ++i) {
    YaxULONG32 identifier = 0;
    ioStream.ReadULong(identifier);
    identifiers.push_back(identifier);
  }
  return identifiers;
}

// Sorting makes the comparison in ValidateOutput independent of the order in which a run finds its
// relations. Duplicates are kept and count: {7, 3, 3} becomes {3, 3, 7}, which differs from {3,
// 7}.
template <class List>
std::vector<YaxULONG32> SortedIdentifiers(const List& iList) {
  std::vector<YaxULONG32> identifiers;
  for (const auto* item : iList)
    if (item) identifiers.push_back(item->GetId());
  std::sort(identifiers.begin(), identifiers.end());
  return identifiers;
}

// The dumps print -1 where there is no object, for instance for a geometry that has no body at its
// position.
long TagOrMinusOne(const YaxGeometry* iObject) {
  return iObject ? static_cast<long>(iObject->GetPersistentTag()) : -1;
}

}  // namespace

YaxExtNoxReplay* YaxVariationalImpactRequestImpl::IsRecordable(short& oLevel, short& oVersion) {
  return YaxOperatorRecord::Recordable(kStreamVersion, oLevel, oVersion);
}

// The order of these writes is the format: YaxLoadYaxVariationalImpactRequest reads the same
// fields in the same order. A change here needs a new stream version and a branch on it in the
// loader.
void YaxVariationalImpactRequestImpl::WriteInput(YaxNoxStream& ioStream) {
  YaxListPtrYaxBody bodies = _currentBodies;
  // Without current bodies, the support bodies obtained from the services are recorded instead.
  // Only the local copy changes, so a later run still works from the bodies listed at
  // construction.
  if (bodies.Size() == 0) YaxVariationalUtilities::GetSupportBodies(_services, bodies);
  // When this head reports false, the record ends here. The loader stops at the same place, since
  // its own reading of the head then gives no request.
  if (!YaxOperatorRecord::WriteBodiesAndConfiguration(ioStream, bodies, _topData->GetSoftwareConfiguration()))
    return;
  YaxVariationalUtilities::StreamNoxBaseServices(_services, ioStream);
  // The number of pairs goes before the pairs, so the positions to write are gathered first. A
  // geometry without a body is not recorded: with geometries {G1, G2, G3} and bodies {B1, null},
  // only position 1 is kept and the count is 1.
  std::vector<int> written;
  for (int i = 1; i <= _selectedGeometries.Size(); ++i)
    if (_selectedGeometries[i] && i <= _selectedBodies.Size() && _selectedBodies[i]) written.push_back(i);
  ioStream.WriteLong(static_cast<YaxLONG32>(written.size()), "NbSelectedObject");
  for (int i : written) {
    ioStream.WriteULong(_selectedGeometries[i]->GetPersistentTag(), "GeomTag");
    ioStream.WriteULong(_selectedBodies[i]->GetPersistentTag(), "BodyTag");
  }
  WriteIdentifiers(ioStream, _selectedConstraints, "NbSelectedConstraints", "CstIdx");
  WriteIdentifiers(ioStream, _selectedEquations, "NbSelectedEquations", "CstIdx");
  WriteIdentifiers(ioStream, _selectedGroups, "NbSelectedGroups", "GroupIdx");
  // Written in the order of Option, seven values, which the loader expects from version 2 on.
  for (bool option : _options) ioStream.WriteBoolean(option);
}

// Constraints, equations, groups: ValidateOutput reads the three lists back in this order.
void YaxVariationalImpactRequestImpl::WriteOutput(YaxNoxStream& ioStream) {
  WriteIdentifiers(ioStream, _impactedConstraints, "NbImpactedConstraints", "CstIdx");
  WriteIdentifiers(ioStream, _impactedEquations, "NbImpactedEquations", "CstIdx");
  WriteIdentifiers(ioStream, _impactedGroups, "NbImpactedGroups", "GroupIdx");
}

namespace {

// The relation services of a record: the platform's stream before the library wrote its own.
YaxRuxBaseServices* ReadRecordedServices(YaxNoxStream& ioStream, YaxGeoFactory* iFactory, short iVersion) {
  // Stays null if the reader restores nothing, and the loader then gives up. Otherwise the caller
  // has to delete the result or hand it to an owner.
  YaxRuxBaseServices* services = nullptr;
  if (iVersion < kFirstVersionWithOwnServices) {
    YaxRuxBaseServicesStreamUtilities::UnstreamRuxWithoutGN(ioStream, services, iFactory, nullptr);
  } else {
    // The library's own reader fills a pointer of the derived type, so it needs a variable of that
    // type before the result is returned as the base type.
    YaxNoxBaseServices* own = nullptr;
    YaxVariationalUtilities::UnStreamNoxBaseServices(ioStream, iFactory, own, nullptr);
    services = own;
  }
  return services;
}

// The selected geometries and their bodies, found by tag; a tag the factory does not know gives null.
void ReadSelectedGeometries(YaxNoxStream& ioStream, YaxGeoFactory* iFactory,
                            YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies) {
  YaxULONG32 pairs = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, pairs)) return;
  for (YaxULONG32 i = 0; i < pairs && !ioStream.IsFailed(); ++i) {
    YaxULONG32 geometryTag = 0, bodyTag = 0;
    ioStream.ReadULong(geometryTag);
    ioStream.ReadULong(bodyTag);
    YaxGeometry* geometry = nullptr;
    YaxGeometry* body = nullptr;
    if (iFactory) {
      // A look-up may raise a platform error. The guard holds it until the transaction is
      // released, and only then raises it again; otherwise the transaction would stay open.
      YaxGeometricModelTransaction* transaction = YaxGeometricModelTransaction::Create(kLookupTransaction);
      YaxXHContext guard;
      guard.Run([&] {
        geometry = iFactory->FindObjectFromTag(geometryTag, kAnyGeometry);
        body = iFactory->FindObjectFromTag(bodyTag, kBodyLookup);
      });
      transaction->Release();
      guard.Rethrow();
    }
    // Both lists grow on each turn, even with nulls, because geometry and body are matched by
    // position. Dropping an unknown body would shift the bodies of the pairs after it.
    oGeometries.Append(geometry);
    // An object that is found but is not a body gives null as well.
    oBodies.Append(dynamic_cast<YaxBody*>(body));
  }
}

// The selected relations and groups: the services' own objects whose identifiers the record lists.
struct RecordedSelection {
  YaxListPtrYaxGMConstraint constraints;
  YaxListPtrYaxGMEquation equations;
  YaxListPtrYaxGMRigidGroup groups;
};

// The three identifier lists are read before the services are walked, so the stream stands at the
// options afterwards whatever is found. The selection comes out in the order of the services, not
// in that of the record; an identifier that no relation or group carries is dropped, and one
// recorded twice selects its object once.
RecordedSelection ReadSelectedRelations(YaxNoxStream& ioStream, YaxRuxBaseServices& iServices) {
  const std::vector<YaxULONG32> constraintIds = ReadIdentifiers(ioStream);
  const std::vector<YaxULONG32> equationIds = ReadIdentifiers(ioStream);
  const std::vector<YaxULONG32> groupIds = ReadIdentifiers(ioStream);
  const std::unordered_set<YaxULONG32> constraintSet(constraintIds.begin(), constraintIds.end());
  const std::unordered_set<YaxULONG32> equationSet(equationIds.begin(), equationIds.end());
  const std::unordered_set<YaxULONG32> groupSet(groupIds.begin(), groupIds.end());
  RecordedSelection selection;
  YaxGMRelation* relation = nullptr;
  // The relation serves as the cursor: it starts at null and is moved on by each call. A negative
  // result or a null relation ends the walk.
  while (iServices.GetNextRelation(relation) >= 0 && relation) {
    // A relation recorded as both is restored as an equation.
    if (equationSet.contains(relation->GetId())) {
      // An identifier listed as an equation is not tried as a constraint when the cast fails; the
      // relation is then left out.
      if (YaxGMEquation* equation = relation->SafeCastToGMEquation()) selection.equations.Append(equation);
    } else if (constraintSet.contains(relation->GetId())) {
      if (YaxGMConstraint* constraint = relation->SafeCastToGMConstraint())
        selection.constraints.Append(constraint);
    }
  }
  YaxGMRigidGroup* group = nullptr;
  while (iServices.GetNextRigidGroup(group) >= 0 && group)
    if (groupSet.contains(group->GetId())) selection.groups.Append(group);
  return selection;
}

// Goes through the public setters because the loader holds the request by its abstract type. The
// indices follow Option, so a new or moved option must be changed here too.
void ApplyOptions(YaxVariationalImpactRequest& ioRequest,
                  const bool (&iOptions)[YaxVariationalImpactRequestImpl::kNbOptions]) {
  ioRequest.SetShowConstraintsInternalToGroups(iOptions[0]);
  ioRequest.SetShowInternalGroups(iOptions[1]);
  ioRequest.SetPropagateByEquations(iOptions[2]);
  ioRequest.SetPropagateByInactivatedConstraints(iOptions[3]);
  ioRequest.SetPropagateByInactivatedEquations(iOptions[4]);
  ioRequest.SetShowInactivatedConstraints(iOptions[5]);
  ioRequest.SetShowInactivatedEquations(iOptions[6]);
}

}  // namespace

YaxNoxOperator* YaxLoadYaxVariationalImpactRequest(YaxNoxStream& ioStream, short, short iVersion) {
  // A record without bodies holds no services either.
  YaxOperatorRecord::RecordedHead head;
  if (!YaxOperatorRecord::ReadBodiesAndConfiguration(ioStream, head)) return nullptr;
  YaxGeoFactory* factory = head.factory;
  YaxTopData topData(head.configuration);
  YaxRuxBaseServices* services = ReadRecordedServices(ioStream, factory, iVersion);
  // Without services the recorded identifiers cannot be turned into objects, and the walk below
  // dereferences the pointer.
  if (!services) return nullptr;

  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody geometryBodies;
  ReadSelectedGeometries(ioStream, factory, geometries, geometryBodies);
  const RecordedSelection selection = ReadSelectedRelations(ioStream, *services);
  // The same defaults as those of a new request. They remain for the options that an older record
  // does not hold.
  bool options[YaxVariationalImpactRequestImpl::kNbOptions] = {true, true, true, false, false, false, false};
  // A version 1 record gives five values, so options 5 and 6 stay false; a version 2 or 3 record
  // gives all seven.
  const int stored = iVersion < kFirstVersionWithShowOptions ? kOptionsBeforeShowOptions
                                                             : YaxVariationalImpactRequestImpl::kNbOptions;
  for (int k = 0; k < stored; ++k) ioStream.ReadBoolean(options[k]);
  // Tested after the last read, so a failure anywhere in the input is caught here. No request owns
  // the services yet, hence the delete.
  if (!factory || ioStream.IsFailed()) {
    delete services;
    return nullptr;
  }

  // The three pointers are known to be non-null here, so the creation does not refuse them. The
  // local top data may be passed by address because the constructor copies it.
  YaxVariationalImpactRequest* request = YaxCreateVariationalImpactRequest(factory, &topData, services);
  if (geometries.Size() > 0) request->AddSelectedGeometries(geometryBodies, geometries);
  if (selection.constraints.Size() > 0) request->AddSelectedConstraints(selection.constraints);
  if (selection.equations.Size() > 0) request->AddSelectedEquations(selection.equations);
  if (selection.groups.Size() > 0) request->AddSelectedGroups(selection.groups);
  ApplyOptions(*request, options);
  // From here on the request's destructor deletes the services; the caller has only the request to
  // release.
  request->TakeBaseServicesOwnership();
  return request;
}

bool YaxVariationalImpactRequestImpl::ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int) {
  ioOutput << "\n-- Taille des composantes -- "
           << "\n";
  ioOutput << " \t Nbr of constraints = " << _impactedConstraints.Size() << "\n";
  ioOutput << " \t Nbr of groups = " << _impactedGroups.Size() << "\n";
  ioOutput << " \t Nbr of equations = " << _impactedEquations.Size() << "\n";
  // The elements of a braced list are evaluated from left to right, so the three reads happen in
  // the order of WriteOutput: constraints, equations, groups. The counts printed above use another
  // order.
  std::vector<YaxULONG32> recorded[3] = {ReadIdentifiers(ioRecorded), ReadIdentifiers(ioRecorded),
                                         ReadIdentifiers(ioRecorded)};
  const std::vector<YaxULONG32> current[3] = {SortedIdentifiers(_impactedConstraints),
                                              SortedIdentifiers(_impactedEquations),
                                              SortedIdentifiers(_impactedGroups)};
  struct Names {
    const char* differ;
    const char* current;
    const char* reference;
  };
  static constexpr Names kNames[3] = {
      {"constraints list differ", "current list of constraint = ", "ref list of constraint = "},
      {"equations list differ", "current list of equation = ", "ref list of equation = "},
      {"groups list differ", "current list of groups = ", "ref list of groups = "}};
  bool same = true;
  for (int k = 0; k < 3; ++k) {
    std::sort(recorded[k].begin(), recorded[k].end());
    // An equal list prints nothing. If constraints {3, 7} were recorded and the run gives {3, 9},
    // both lists are printed and the result is false, and the other two lists are still compared.
    if (recorded[k] == current[k]) continue;
    same = false;
    ioOutput << kNames[k].differ << "\n" << kNames[k].current;
    for (YaxULONG32 identifier : current[k]) ioOutput << static_cast<long>(identifier) << " ";
    ioOutput << "\n" << kNames[k].reference;
    for (YaxULONG32 identifier : recorded[k]) ioOutput << static_cast<long>(identifier) << " ";
    ioOutput << "\n";
  }
  return same;
}

void YaxVariationalImpactRequestImpl::Dump(YaxNoxOutput& ioOutput) {
  ioOutput << kBanner << "\n"
           << "#     VariationalImpactRequest      "
           << "\n"
           << kBanner << "\n";
  for (int k = 0; k < kNbOptions; ++k)
    ioOutput << kOptionLabels[k] << (_options[k] ? "TRUE" : "FALSE") << "\n";
  // The options go to the output that was passed in, the selection lists to the platform's general
  // output.
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  if (_selectedGeometries.Size() > 0) {
    out << "input list of geometries : "
        << "\n";
    for (int i = 1; i <= _selectedGeometries.Size(); ++i)
      out << "\t geom = " << TagOrMinusOne(_selectedGeometries[i])
          << " , body = " << TagOrMinusOne(i <= _selectedBodies.Size() ? _selectedBodies[i] : nullptr)
          << "\n";
  }
  if (_selectedConstraints.Size() > 0) {
    out << "input list of constraints : "
        << "\n";
    for (YaxGMConstraint* constraint : _selectedConstraints)
      if (constraint)
        out << "\t " << static_cast<const void*>(constraint) << "d'index "
            << static_cast<long>(constraint->GetId()) << "\n";
  }
  if (_selectedEquations.Size() > 0) {
    out << "input list of equations : "
        << "\n";
    // Equations, and the groups below, are printed by address alone and never dereferenced, so a
    // null entry needs no test.
    for (YaxGMEquation* equation : _selectedEquations)
      out << "\t " << static_cast<const void*>(equation) << "\n";
  }
  if (_selectedGroups.Size() > 0) {
    out << "input list of groups : "
        << "\n";
    for (YaxGMRigidGroup* group : _selectedGroups) out << "\t " << static_cast<const void*>(group) << "\n";
  }
}

void YaxVariationalImpactRequestImpl::DumpOutput(YaxNoxOutput&) {
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  out << "  YaxVariationalImpactRequestImpl result "
      << "\n";
  // A generic lambda, since the three lists have different element types. An empty list prints no
  // title, so a run without impact shows only the header and the closing line.
  const auto list = [&](const char* iTitle, const auto& iItems) {
    if (iItems.Size() == 0) return;
    out << iTitle << "\n";
    for (const auto* item : iItems)
      if (item)
        out << "\t " << static_cast<const void*>(item) << " d'index " << static_cast<long>(item->GetId())
            << "\n";
  };
  list("output list of constraints : ", _impactedConstraints);
  list("output list of equations : ", _impactedEquations);
  list("output list of groups : ", _impactedGroups);
  out << " ------------------------------------------------- "
      << "\n";
}
