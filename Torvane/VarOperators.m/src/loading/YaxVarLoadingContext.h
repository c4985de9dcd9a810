// What the first-run loading of the variational manager reads of the manager, and what it tells
// the manager back.
//
// The manager owns every field named here; it fills a YaxVarLoadingContext from its own fields
// before it calls a loader, and copies a YaxVarLoadingOutcome back afterwards. Everything the
// context points at is borrowed and must outlive the loader that reads it.
#pragma once

#include "YaxList.h"
#include "YaxTopologyTypes.h"

class YaxVariationalModel;
class YaxRuxBaseServices;
class YaxTransientCellTracker;
class YaxTopData;
class YaxGMConstraint;
class YaxGMEquation;

// One selection of automatic constraining: n bodies and n geometries, parallel. Either array may
// be null, and then the selection is empty.
struct YaxVarGeometrySelection {
  YaxBody* const* bodies = nullptr;
  YaxGeometry* const* geometries = nullptr;
  int count = 0;

  bool IsEmpty() const { return count <= 0 || !bodies || !geometries; }
};

struct YaxVarLoadingContext {
  YaxVariationalModel* model = nullptr;
  // The manager's own factory and top data; the top data gives the software configuration.
  YaxGeoFactory* factory = nullptr;
  YaxTopData* topData = nullptr;
  YaxRuxBaseServices* baseServices = nullptr;
  YaxTransientCellTracker* cellTracker = nullptr;

  bool diagnosticsOnly = false;
  bool impactRequestMode = false;
  // The impact options that loading reads: inactive relations are loaded only when one of them
  // asks for it.
  bool propagateByInactivatedConstraints = false;
  bool propagateByInactivatedEquations = false;
  bool showInactivatedConstraints = false;
  // The impact selections (null: none).
  const YaxListPtr<YaxGMConstraint>* impactConstraints = nullptr;
  const YaxListPtr<YaxGMEquation>* impactEquations = nullptr;

  YaxVarGeometrySelection firstAutoConstraining;
  YaxVarGeometrySelection secondAutoConstraining;

  bool hasSheetMetalBody = false;
  bool firstRunPending = true;

  // Propagation: tangent neighbours are added when the host asked for implicit tangencies, or when
  // automatic constraining looks for tangencies (its parameters, its tangency mode, or a weight
  // factory that searches them). The manager answers the weight factory's question itself.
  bool implicitTangency = false;
  bool tangencySearched = false;
  bool weightFactorySearchesTangency = false;
};

// What loading found, for the manager's fields of the same names. The two relation flags are
// never cleared by the manager: it ors them into its own.
struct YaxVarLoadingOutcome {
  bool hasGeometricConstraints = false;
  bool hasMatchConstraints = false;
  bool identicalMoves = false;
  int nbMovingSetGeometries = 0;
  // A later run found the moves no longer identical and removed the moving sets: the manager must
  // compute the groups' resolution indices again.
  bool movingSetsRemoved = false;
};
