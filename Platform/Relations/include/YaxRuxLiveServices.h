// YaxRuxLiveServices: the relation services in which a host states its constraints, and which
// operators read through YaxRuxBaseServices.
//
//   YaxRuxLiveServices relations(factory);
//   YaxRuxLiveConstraint* width = relations.AddDistance(left, right, 100.0, "width");
//   relations.AddEquation("width = 2 * height");
//   relations.SetCurrentBodies({box});
//   ... run an operator, read statuses and values back ...
//   relations.Commit();                    // or ResetWorkingState()
//
// The services own every relation, group, set and publication they make; the host removes them
// through the services and never deletes them. Addresses stay valid until removal, identifiers are
// never reused, and look-ups and each step of a walk take constant time. Supports must be
// geometries of the services' factory (a cell, a cell manifold, a declarative manifold, or a bare
// geometry); a cell stands for its cell manifold when it has one. Values are not judged, nor the
// fit of a type and its geometry, nor equation texts: operators report those.
//
// Bad input (a support of another factory, a value that is not finite, a name that is taken or is
// no identifier, a cycle of groups or of reference constraints) is refused: the call answers null
// or E_FAIL, changes nothing, and GetLastError tells why (until the next refusal).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "YaxRuxBaseServices.h"
#include "YaxRuxLiveGroups.h"
#include "YaxRuxLiveRelations.h"

class YaxDeclarativeContext;

class YaxRuxLiveServices : public YaxRuxBaseServices {
 public:
  using RelType = YaxRuxRelationEnum::RelType;
  using Supports = std::vector<YaxRuxSupportOf>;

  // The factory whose geometries the supports name; without one (a record read with no factory)
  // supports cannot be given.
  explicit YaxRuxLiveServices(YaxGeoFactory* iFactory);
  ~YaxRuxLiveServices() override;
  YaxRuxLiveServices(const YaxRuxLiveServices&) = delete;
  YaxRuxLiveServices& operator=(const YaxRuxLiveServices&) = delete;

  YaxGeoFactory* GetFactory() const { return _factory; }
  const std::string& GetLastError() const { return _lastError; }

  // Constraints. Names are optional.
  YaxRuxLiveConstraint* AddConstraint(RelType iType, const Supports& iSupports, double iValue = 0.0,
                                      std::string_view iName = {});
  YaxRuxLiveConstraint* AddFix(const YaxRuxSupportOf& iSupport, std::string_view iName = {});
  YaxRuxLiveConstraint* AddCoincidence(const YaxRuxSupportOf& iFirst, const YaxRuxSupportOf& iSecond,
                                       std::string_view iName = {});
  YaxRuxLiveConstraint* AddParallelism(const YaxRuxSupportOf& iFirst, const YaxRuxSupportOf& iSecond,
                                       std::string_view iName = {});
  YaxRuxLiveConstraint* AddPerpendicularity(const YaxRuxSupportOf& iFirst, const YaxRuxSupportOf& iSecond,
                                            std::string_view iName = {});
  YaxRuxLiveConstraint* AddTangency(const YaxRuxSupportOf& iFirst, const YaxRuxSupportOf& iSecond,
                                    std::string_view iName = {});
  YaxRuxLiveConstraint* AddSymmetry(const YaxRuxSupportOf& iFirst, const YaxRuxSupportOf& iSecond,
                                    const YaxRuxSupportOf& iPlane, std::string_view iName = {});
  YaxRuxLiveConstraint* AddMiddle(const YaxRuxSupportOf& iFirst, const YaxRuxSupportOf& iSecond,
                                  std::string_view iName = {});
  // Radians.
  YaxRuxLiveConstraint* AddAngle(const YaxRuxSupportOf& iFirst, const YaxRuxSupportOf& iSecond, double iAngle,
                                 std::string_view iName = {});
  YaxRuxLiveConstraint* AddDistance(const YaxRuxSupportOf& iFirst, const YaxRuxSupportOf& iSecond,
                                    double iDistance, std::string_view iName = {});
  // Measured along a line or circle.
  YaxRuxLiveConstraint* AddDistanceAlong(const YaxRuxSupportOf& iFirst, const YaxRuxSupportOf& iSecond,
                                         const YaxRuxSupportOf& iAlong, double iDistance,
                                         std::string_view iName = {});
  YaxRuxLiveConstraint* AddLength(const YaxRuxSupportOf& iFirst, const YaxRuxSupportOf& iSecond,
                                  double iLength, std::string_view iName = {});
  YaxRuxLiveConstraint* AddRadius(const YaxRuxSupportOf& iSupport, double iRadius,
                                  std::string_view iName = {});
  YaxRuxLiveConstraint* AddApexAngle(const YaxRuxSupportOf& iSupport, double iHalfAngle,
                                     std::string_view iName = {});
  YaxRuxLiveConstraint* AddMajorRadius(const YaxRuxSupportOf& iSupport, double iRadius,
                                       std::string_view iName = {});
  YaxRuxLiveConstraint* AddMinorRadius(const YaxRuxSupportOf& iSupport, double iRadius,
                                       std::string_view iName = {});
  // A result of automatic constraining as it stands: up to three geometries with their bodies
  // (for bare geometries) and labels; the null ones at the end are left out.
  YaxRuxLiveConstraint* AddAutomaticConstraint(RelType iType, YaxGeometry* const iGeometries[3],
                                               YaxBody* const iBodies[3], const unsigned iLabels[3],
                                               double iValue);

  // Other relations.
  YaxRuxLiveEquation* AddEquation(const YaxUnicodeString& iText);
  // Two wire bodies and the parameter of the junction on each.
  YaxRuxLiveMatchConstraint* AddMatch(YaxBody* iFirst, double iFirstParameter, YaxBody* iSecond,
                                      double iSecondParameter, const YaxRuxContinuity& iContinuity = {});
  YaxRuxLiveMirror* AddMirror(const YaxMathPlane& iPlane);

  // Replaces the supports of a constraint; help points and orientations of indices that it no
  // longer has go. A fix keeps the permanent cells it recorded.
  HRESULT SetSupports(YaxRuxLiveConstraint* iConstraint, const Supports& iSupports);

  // Removes a relation of these services and clears what pointed at it: references to it,
  // publications of it. Its address is dead afterwards.
  HRESULT RemoveRelation(YaxGMRelation* iRelation);
  // The live object behind an interface pointer of these services, or null.
  YaxRuxLiveRelation* FindLive(const YaxGMRelation* iRelation) const;
  YaxRuxLiveConstraint* FindConstraint(std::string_view iName) const;
  int GetRelationCount() const;

  // Rigid groups. Members are geometries of the factory; a cell stands for its cell manifold.
  YaxRuxLiveRigidGroup* AddRigidGroup(const std::vector<YaxGeometry*>& iMembers,
                                      YaxRuxLiveRigidGroup* iParent = nullptr);
  HRESULT AddGroupMembers(YaxRuxLiveRigidGroup* iGroup, const std::vector<YaxGeometry*>& iMembers);
  // Null detaches. A parent that is the group or one of its descendants is refused.
  HRESULT SetParentGroup(YaxRuxLiveRigidGroup* iGroup, YaxRuxLiveRigidGroup* iParent);
  // Its sub-groups move up to its parent.
  HRESULT RemoveRigidGroup(YaxRuxLiveRigidGroup* iGroup);

  // Volatile sets: plain cells (a cell manifold gives its cells).
  YaxRuxLiveVolatileSet* AddVolatileSet(int iKind, const std::vector<YaxGeometry*>& iMembers);
  HRESULT RemoveVolatileSet(YaxRuxLiveVolatileSet* iSet);

  // Publications of a relation of these services, or of a support. Kind 1 is imposed.
  YaxRuxLivePublication* AddPublication(YaxGMRelation* iRelation, int iKind = YaxGMPublication::kImposed,
                                        YaxULONG32 iAttribute = 0);
  YaxRuxLivePublication* AddPublication(const YaxRuxSupportOf& iSupport,
                                        int iKind = YaxGMPublication::kImposed, YaxULONG32 iAttribute = 0);
  HRESULT RemovePublication(YaxRuxLivePublication* iPublication);

  // Bodies of the factory, without nulls or repeats.
  HRESULT SetCurrentBodies(const YaxListPtrYaxBody& iBodies);
  HRESULT SetFixBodies(const YaxListPtrYaxBody& iBodies);
  // What PrintName writes.
  void SetName(std::string iName) { _name = std::move(iName); }
  const std::string& GetName() const { return _name; }
  // The context held (a default one at first); SetDeclarativeContext takes a reference of its own.
  YaxDeclarativeContext& GetContext() const { return *_context; }
  HRESULT SetDeclarativeContext(YaxDeclarativeContext* iContext);

  // States: the working context (1) into the committed one (0), or back.
  void Commit();
  void ResetWorkingState();

  // Points every support, member, match support and body list on iOld at the same cell, manifold or
  // declaration of iRebuilt, which must have as many of each (cells by dimension and position).
  HRESULT ReplaceBody(YaxBody* iOld, YaxBody* iRebuilt);

  // YaxRuxBaseServices.
  HRESULT GetNextRelation(YaxGMRelation*& ioRelation) override;
  HRESULT GetNextRigidGroup(YaxGMRigidGroup*& ioGroup) override;
  HRESULT GetNextPublication(YaxGMPublication*& ioPublication) override;
  HRESULT GetNextVolatileSet(YaxGMVolatileSetOfObjects*& ioSet) override;
  HRESULT GetRelationFromID(YaxULONG32 iId, YaxGMRelation*& oRelation) override;
  HRESULT GetRigidGroupFromID(YaxULONG32 iId, YaxGMRigidGroup*& oGroup) override;
  HRESULT GetConstraintFromName(const YaxUnicodeString& iName, YaxGMRelation*& oRelation) override;
  HRESULT GetAllCurrentBodies(YaxListPtrYaxBody& oBodies) override;
  HRESULT GetFixBodies(YaxListPtrYaxBody& oBodies) override;
  HRESULT GetDeclarativeContext(YaxDeclarativeContext*& oContext) override;
  HRESULT PrintName(YaxNoxOutput& ioOutput) override;
  // The platform's record of these services (YaxRuxBaseServicesStreamUtilities).
  HRESULT StreamBaseServices(YaxMathStream& ioStream) override;
  // A new active mirror, unless one has that plane already.
  HRESULT AddMirrorPlane(const YaxMathPlane& iPlane) override;

 private:
  friend class YaxRuxLiveRelation;
  friend class YaxRuxLiveConstraint;
  friend class YaxRuxLiveMatchConstraint;
  friend class YaxRuxServicesReader;

  // An ordered set with constant-time look-up by key and by identifier, and constant-time steps.
  template <class T>
  class Chain;

  HRESULT Refuse(std::string iReason);
  void Accept() { _lastError.clear(); }
  bool ResolveSupports(const Supports& iGiven, std::vector<YaxRuxSupportData>& oData);
  bool CheckGeometry(const YaxGeometry* iGeometry);
  bool CheckBodies(const YaxListPtrYaxBody& iBodies);
  bool CheckName(std::string_view iName, const YaxRuxLiveConstraint* iOwner, YaxUnicodeString& oName);
  YaxRuxLiveConstraint* MakeConstraint(RelType iType, std::vector<YaxRuxSupportData> iSupports, double iValue,
                                       const YaxUnicodeString& iName, YaxULONG32 iId);
  template <class T>
  T* Keep(std::unique_ptr<T> iRelation);
  YaxULONG32 TakeRelationId(YaxULONG32 iWanted);
  YaxULONG32 TakeGroupId(YaxULONG32 iWanted);
  void Rename(YaxRuxLiveConstraint& ioConstraint, const YaxUnicodeString& iName);
  bool ReferenceMakesCycle(const YaxRuxLiveConstraint& iConstraint,
                           const YaxRuxLiveConstraint* iReference) const;
  void DetachGroup(YaxRuxLiveRigidGroup& ioGroup);
  void AttachGroup(YaxRuxLiveRigidGroup& ioGroup, YaxRuxLiveRigidGroup* iParent);
  bool MembersOf(const std::vector<YaxGeometry*>& iMembers, YaxListPtrYaxGeometry& oMembers,
                 YaxListPtrYaxBody& oBodies);

  YaxGeoFactory* _factory;
  std::string _lastError;
  std::string _name;
  YaxDeclarativeContext* _context;  // one reference held
  YaxULONG32 _nextRelationId = 1;
  YaxULONG32 _nextGroupId = 1;

  std::unique_ptr<Chain<YaxRuxLiveRelation>> _relationChain;
  std::unique_ptr<Chain<YaxRuxLiveRigidGroup>> _groupChain;
  std::unique_ptr<Chain<YaxRuxLivePublication>> _publicationChain;
  std::unique_ptr<Chain<YaxRuxLiveVolatileSet>> _setChain;
  std::unordered_map<YaxUnicodeString, YaxRuxLiveConstraint*> _byName;
  YaxListPtrYaxBody _currentBodies;
  YaxListPtrYaxBody _fixBodies;
};
