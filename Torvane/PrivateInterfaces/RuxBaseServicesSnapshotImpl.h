// RuxBaseServicesSnapshotImpl: a complete, self-contained copy of a set of relation services that
// can be written into a replay record and read back without the host, and then stands in for the
// host's services.
//
// Writing: CopyAndStream copies live services into a temporary snapshot, writes it and deletes it.
// Reading: UnStream gives a new snapshot that the caller owns (usually through an owning
// YaxNoxBaseServices). Everything the snapshot holds is its own, except the bodies and cells,
// which belong to the geometry factory. Operations that the library never calls on a snapshot end
// in a fatal error.
//
// Record (version 3): ULong version; ULong R and R relation records (all other kinds first, then
// the equations); ULong G and G rigid groups; ULong P and P publications; ULong C and C current
// body tags; ULong F and F fixed body tags; the declarative context (12 Doubles, ULong industry, a
// configuration); String name; ULong V and V volatile sets. Versions 1 and 2 end after the name.
#pragma once

#include <memory>
#include <unordered_map>

#include "YaxGMPublication.h"
#include "YaxGMRelation.h"
#include "YaxGMRigidGroup.h"
#include "YaxGMVolatileSetOfObjects.h"
#include "YaxRuxBaseServices.h"
#include "YaxSnapshotList.h"

class YaxGeoFactory;

class RuxBaseServicesSnapshotImpl : public YaxRuxBaseServices {
 public:
  static constexpr YaxULONG32 kCurrentVersion = 3;

  RuxBaseServicesSnapshotImpl();
  ~RuxBaseServicesSnapshotImpl() override;
  RuxBaseServicesSnapshotImpl(const RuxBaseServicesSnapshotImpl&) = delete;
  RuxBaseServicesSnapshotImpl& operator=(const RuxBaseServicesSnapshotImpl&) = delete;

  HRESULT GetNextRelation(YaxGMRelation*& ioRelation) override { return _relations.Next(ioRelation); }
  HRESULT GetNextRigidGroup(YaxGMRigidGroup*& ioGroup) override { return _rigidGroups.Next(ioGroup); }
  HRESULT GetNextPublication(YaxGMPublication*& ioPublication) override {
    return _publications.Next(ioPublication);
  }
  HRESULT GetNextVolatileSet(YaxGMVolatileSetOfObjects*& ioSet) override { return _volatileSets.Next(ioSet); }
  HRESULT GetRelationFromID(YaxULONG32 iId, YaxGMRelation*& oRelation) override;
  HRESULT GetRigidGroupFromID(YaxULONG32 iId, YaxGMRigidGroup*& oGroup) override;
  // The constraint that the first equation binding the name binds it to.
  HRESULT GetConstraintFromName(const YaxUnicodeString& iName, YaxGMRelation*& oRelation) override;
  HRESULT GetAllCurrentBodies(YaxListPtrYaxBody& oBodies) override;
  HRESULT GetFixBodies(YaxListPtrYaxBody& oBodies) override;
  // Still owned by the snapshot.
  HRESULT GetDeclarativeContext(YaxDeclarativeContext*& oContext) override;
  HRESULT PrintName(YaxNoxOutput& ioOutput) override;
  // A copy of this snapshot, written as any services would be.
  HRESULT StreamBaseServices(YaxMathStream& ioStream) override;
  // Not supported: a fatal error.
  HRESULT AddMirrorPlane(const YaxMathPlane& iPlane) override;

  RuxBaseServicesSnapshotImpl* SafeCastToSnapshot() { return this; }
  YaxULONG32 GetVersion() const { return _version; }

  // Each takes ownership.
  HRESULT AddRelation(YaxGMRelation* iRelation);
  HRESULT AddRigidGroup(YaxGMRigidGroup* iGroup);
  HRESULT AddPublication(YaxGMPublication* iPublication);
  HRESULT AddVolatileSet(YaxGMVolatileSetOfObjects* iSet);
  // Links the groups read back, by identifier, to their sub-groups and parents.
  void LinkRigidGroups();

  static HRESULT CopyAndStream(YaxRuxBaseServices* const& iServices, YaxMathStream& ioStream);
  HRESULT Stream(YaxMathStream& ioStream);
  // `out` is set on success only; a failed read deletes what it had read.
  static HRESULT UnStream(YaxGeoFactory* iFactory, YaxMathStream& ioStream,
                          RuxBaseServicesSnapshotImpl*& oSnapshot);
  HRESULT StreamDeclarativeContext(YaxMathStream& ioStream);
  HRESULT UnstreamDeclarativeContext(YaxGeoFactory* iFactory, YaxMathStream& ioStream);

 private:
  HRESULT CopyFrom(YaxRuxBaseServices& iServices, int& oSteps);
  HRESULT CopyRelations(YaxRuxBaseServices& iServices, bool iEquations, int& ioSteps);
  HRESULT CopyRigidGroups(YaxRuxBaseServices& iServices, int& ioSteps);
  HRESULT CopyPublications(YaxRuxBaseServices& iServices, int& ioSteps);
  HRESULT CopyVolatileSets(YaxRuxBaseServices& iServices, int& ioSteps);
  HRESULT StreamBodies(YaxMathStream& ioStream, const YaxListPtrYaxBody& iBodies, int iSecondStep);
  HRESULT UnstreamRelations(YaxGeoFactory* iFactory, YaxMathStream& ioStream);
  void LinkReferenceConstraints();
  HRESULT UnstreamRigidGroups(YaxGeoFactory* iFactory, YaxMathStream& ioStream);
  HRESULT UnstreamPublications(YaxGeoFactory* iFactory, YaxMathStream& ioStream);
  HRESULT UnstreamAllCurrentBodies(YaxGeoFactory* iFactory, YaxMathStream& ioStream);
  HRESULT UnstreamFixBodies(YaxGeoFactory* iFactory, YaxMathStream& ioStream);
  HRESULT UnstreamVolatileSets(YaxGeoFactory* iFactory, YaxMathStream& ioStream);
  void BuildNames();

  YaxListPtrYaxBody _fixBodies;
  YaxListPtrYaxBody _currentBodies;
  YaxDeclarativeContext* _declarativeContext = nullptr;  // one reference held
  YaxSnapshotList<YaxGMRelation> _relations;
  YaxSnapshotList<YaxGMRigidGroup> _rigidGroups;
  YaxSnapshotList<YaxGMPublication> _publications;
  YaxSnapshotList<YaxGMVolatileSetOfObjects> _volatileSets;
  YaxUnicodeString _name;
  YaxULONG32 _version = kCurrentVersion;
  // Name to constraint, built from the equations on the first look-up after a change.
  std::unordered_map<YaxUnicodeString, YaxGMRelation*> _names;
  bool _namesBuilt = false;
};
