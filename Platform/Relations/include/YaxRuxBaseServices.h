// YaxRuxBaseServices: a host's set of relations, as operators read it: constraints, equations,
// match constraints and mirrors, rigid groups, publications, volatile sets, the bodies being edited
// and those that never move, and the declarative context.
//
// Walks (GetNext...) take the element last answered, or null to start, and answer the next one.
// After the last element, or given one they do not hold, they answer both null and E_FAIL. Their
// order is stable; walks nest and interleave with look-ups; inactive relations and sub-groups are
// included.
//
// Look-ups by identifier answer E_FAIL for 0 and S_OK with the output untouched for an identifier
// they do not know. Everything handed out is borrowed from the services.
#pragma once

#include "YaxTopologyTypes.h"
#include "YaxTypes.h"
#include "YaxUnicodeString.h"

class YaxDeclarativeContext;
class YaxGMPublication;
class YaxGMRelation;
class YaxGMRigidGroup;
class YaxGMVolatileSetOfObjects;
class YaxMathPlane;
class YaxMathStream;
class YaxNoxBaseServices;
class YaxNoxOutput;

class YaxRuxBaseServices {
 public:
  virtual ~YaxRuxBaseServices() = default;

  virtual HRESULT GetNextRelation(YaxGMRelation*& ioRelation) = 0;
  virtual HRESULT GetNextRigidGroup(YaxGMRigidGroup*& ioGroup) = 0;
  virtual HRESULT GetNextPublication(YaxGMPublication*& ioPublication) = 0;
  virtual HRESULT GetNextVolatileSet(YaxGMVolatileSetOfObjects*& ioSet) = 0;

  virtual HRESULT GetRelationFromID(YaxULONG32 iId, YaxGMRelation*& oRelation) = 0;
  virtual HRESULT GetRigidGroupFromID(YaxULONG32 iId, YaxGMRigidGroup*& oGroup) = 0;
  // E_FAIL for an empty or unknown name; inactive constraints are found too.
  virtual HRESULT GetConstraintFromName(const YaxUnicodeString& iName, YaxGMRelation*& oRelation) = 0;

  // Both assign the list, without nulls. Current bodies are those being edited; fix bodies are
  // external and never move.
  virtual HRESULT GetAllCurrentBodies(YaxListPtrYaxBody& oBodies) = 0;
  virtual HRESULT GetFixBodies(YaxListPtrYaxBody& oBodies) = 0;

  virtual HRESULT GetDeclarativeContext(YaxDeclarativeContext*& oContext) = 0;
  virtual HRESULT PrintName(YaxNoxOutput& ioOutput) = 0;
  virtual HRESULT StreamBaseServices(YaxMathStream& ioStream) = 0;
  virtual HRESULT AddMirrorPlane(const YaxMathPlane& iPlane) = 0;

  // The library's own services answer themselves here.
  virtual YaxNoxBaseServices* SafeCastToNoxBaseServices() { return nullptr; }
};
