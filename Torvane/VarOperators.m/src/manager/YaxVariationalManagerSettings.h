// What the variational manager shares with the small classes that load its relations and user moves
// and propagate the moves (loading/): the inputs its setters took, and the facts that loading finds
// and the run reads back.
//
// The manager owns one instance for its whole life and hands it by reference to each loading class
// it makes; those classes read the inputs and write only the facts below "Found while loading".
// Nothing here is owned: the services, tracker, factory, weight factory, bodies and geometries all
// belong to the host (or, for the services, to the manager itself, as YaxVariationalManagerImpl
// says).
#pragma once

#include <unordered_set>
#include <vector>

#include "YaxGMConstraint.h"
#include "YaxGMEquation.h"
#include "YaxGMRigidGroup.h"
#include "YaxList.h"
#include "YaxTopologyTypes.h"

class YaxGeoFactory;
class YaxRuxBaseServices;
class YaxTransientCellTracker;
class YaxWB_ACWeightFactory;

// The seven options of an impact request, in the order in which the host gives them.
struct YaxVarImpactOptions {
  bool showConstraintsInternalToGroups = true;
  bool showInternalGroups = true;
  bool propagateByEquations = true;
  bool propagateByInactivatedConstraints = false;
  bool propagateByInactivatedEquations = false;
  bool showInactivatedConstraints = false;
  bool showInactivatedEquations = false;
};

// A selection of geometries for automatic constraining, each with its body.
struct YaxVarGeometrySelection {
  std::vector<YaxBody*> bodies;
  std::vector<YaxGeometry*> geometries;
};

struct YaxVariationalManagerSettings {
  // Given through the manager's setters.
  YaxGeoFactory* factory = nullptr;
  YaxRuxBaseServices* baseServices = nullptr;
  YaxTransientCellTracker* cellTracker = nullptr;
  bool diagnosticsOnly = false;
  bool impactRequestMode = false;
  YaxVarImpactOptions impactOptions;
  YaxListPtrYaxBody impactBodies;
  YaxListPtrYaxGeometry impactGeometries;
  YaxListPtr<YaxGMConstraint> impactConstraints;
  YaxListPtrYaxGMRigidGroup impactRigidGroups;
  YaxListPtr<YaxGMEquation> impactEquations;
  bool implicitTangency = false;
  bool tangencySearched = false;
  YaxWB_ACWeightFactory* weightFactory = nullptr;
  // The weight factory asks for tangencies, so the propagation adds tangent neighbours.
  bool weightFactorySearchesTangency = false;
  YaxVarGeometrySelection firstAutoConstrained;
  YaxVarGeometrySelection secondAutoConstrained;

  // Found while loading. The first run is pending until a move or update run has built the model.
  bool firstRunPending = true;
  bool hasMatchConstraints = false;      // never cleared
  bool hasGeometricConstraints = false;  // never cleared
  bool hasSheetMetalBody = false;
  // At least two user moves share one rigid motion and no moved body is a sheet-metal body.
  bool identicalMoves = false;
  // Bodies that the user moves as a whole; emptied at each loading of the user moves. Only ever
  // tested for membership.
  std::unordered_set<const YaxBody*> bodiesMovedWhole;
  // How many moved geometries went into the moving-set group.
  int nbMovingSetGeometries = 0;
};
