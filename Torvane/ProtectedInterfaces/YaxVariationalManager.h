// The variational manager: moves and updates solids under the host's geometric constraints, or only
// diagnoses them.
//
// Order of calls:
//   YaxVariationalManager* manager = YaxCreateVariationalManager(factory, topData);
//   manager->SetBaseServices(tracker, services);      // the host's relations
//   manager->SetWorkBodies(bodies);
//   manager->SetFrozenGeometries(...);                 // before the first Run only
//   manager->SetUserMovedGeometries(geometries, bodies, moves);
//   manager->Run();                                    // 0 fine, 2 error, 100 no model, see RunOperator
//   manager->GetAllGeometriesToMove(...);              // or ResetResultCursor / NextResultStep / ...
//   manager->SetUserMovedGeometries(...); manager->Run();   // a later drag reuses the model
//   delete manager;
//
// Ownership: the caller owns the manager, the bodies, the geometries and the relation services
// (unless it calls TakeBaseServicesOwnership). Lists given to setters are copied. The manager owns
// its model and everything the model makes. What a getter hands over is said at the getter:
// transformations appended by GetAllGeometriesToMove, the error of GetError, the journal of
// GetNextUpdatedBody, the record of GetGlobalModification and the automatic-constraining results
// belong to the caller; everything else stays with the manager.
#pragma once

#include "TorvaneExport.h"
#include "YaxGMConstraint.h"
#include "YaxGMEquation.h"
#include "YaxGMRigidGroup.h"
#include "YaxList.h"
#include "YaxNoxOperator.h"
#include "YaxRuxRelationEnum.h"
#include "YaxTopologyTypes.h"
#include "YaxTypes.h"
#include "YaxVariationalPublicLists.h"

class YaxError;
class YaxGeoFactory;
class YaxGlobalDRepModification;
class YaxMathLine;
class YaxMathTransformation;
class YaxMathVector;
class YaxNoxJournalList;
class YaxRuxAutoConstrDescriptor;
class YaxRuxBaseServices;
class YaxTopData;
class YaxTransientCellTracker;
class YaxVariationalTransformation;
class YaxWB_ACWeightFactory;

using YaxListPtrYaxGMConstraint = YaxListPtr<YaxGMConstraint>;
using YaxListPtrYaxGMEquation = YaxListPtr<YaxGMEquation>;

// What Run answers.
enum YaxVariationalManagerRunStatus : int {
  YaxVariationalManagerRun_Fine = 0,
  YaxVariationalManagerRun_LoadError = 1,
  YaxVariationalManagerRun_Error = 2,
  YaxVariationalManagerRun_GeometryNotInModel = 3,
  YaxVariationalManagerRun_NoModel = 100,
};

// How automatic constraining runs: with the platform's parameters, with a weight factory, or not.
enum YaxVariationalAutoConstrainingMode : int {
  YaxVariationalAutoConstraining_Parameters = 0,
  YaxVariationalAutoConstraining_WeightFactory = 1,
  YaxVariationalAutoConstraining_None = 2,
};

class TORVANE_API YaxVariationalManager : public YaxNoxOperator {
 public:
  explicit YaxVariationalManager(YaxGeoFactory* iFactory);
  ~YaxVariationalManager() override;

  static const YaxNoxVirtualMetaClass& StaticMetaClass();
  const YaxNoxVirtualMetaClass& GetMetaClass() const override { return StaticMetaClass(); }

  // Kept for old hosts; it has no effect.
  void SetBody(YaxBody* iBody);

  // Settings.
  // The model's propagation mode; 1 is the light mode.
  virtual void SetMode(int iMode) = 0;
  // Diagnose the constraints without moving anything.
  virtual void SetDiagnosticsOnly(bool iOnly) = 0;
  virtual void SetWorkBodies(const YaxListPtrYaxBody& iBodies) = 0;
  // The same as SetWorkBodies.
  virtual void SetInputBodies(const YaxListPtrYaxBody& iBodies) = 0;
  // Seven options, in order: show constraints internal to groups, show internal groups, propagate
  // by equations, by inactivated constraints, by inactivated equations, show inactivated constraints,
  // show inactivated equations. After a run the model is emptied so that the next run rebuilds it.
  virtual void SetImpactRequestMode(const bool iOptions[7]) = 0;
  virtual void SetImpactInputs(const YaxListPtrYaxBody& iBodies, const YaxListPtrYaxGeometry& iGeometries,
                               const YaxListPtrYaxGMConstraint& iConstraints,
                               const YaxListPtrYaxGMRigidGroup& iRigidGroups,
                               const YaxListPtrYaxGMEquation& iEquations) = 0;
  virtual void GetImpactResults(YaxListPtrYaxGMConstraint& oConstraints,
                                YaxListPtrYaxGMRigidGroup& oRigidGroups,
                                YaxListPtrYaxGMEquation& oEquations) = 0;
  virtual void SetImplicitTangency(bool iImplicit) = 0;
  // Run then answers the degrees of freedom of this geometry instead of moving anything.
  virtual void SetGeometryForDegreesOfFreedom(YaxGeometry* iGeometry, YaxBody* iBody) = 0;
  // The result of the last degrees-of-freedom run: counts and arrays that the manager keeps (valid
  // until the next such run or the manager's end). Screw k has the axis oScrewAxes[k] and the pitch
  // oScrewPitches[k].
  virtual void GetDegreesOfFreedom(int& oNbTranslations, int& oNbRotations, int& oNbScrews,
                                   const YaxMathVector*& oTranslations, const YaxMathLine*& oRotationAxes,
                                   const YaxMathLine*& oScrewAxes, const double*& oScrewPitches) = 0;
  // Relation services and the tracker of their cells. Given again after a run, the first services
  // stay and take the cached values of the new ones' relations of the same identifiers.
  virtual void SetBaseServices(YaxTransientCellTracker* iTracker, YaxRuxBaseServices* iServices) = 0;
  // The geometries the user moves, their bodies and their motions (copied). Lists of unequal sizes
  // are ignored; a null motion is ignored. May be given again between runs.
  virtual void SetUserMovedGeometries(const YaxListPtrYaxGeometry& iGeometries,
                                      const YaxListPtrYaxBody& iBodies,
                                      const YaxListPtrYaxVariationalTransformation& iMoves) = 0;
  // Nothing uses it.
  virtual void SetUnused() = 0;
  // Geometries that must not move: held rigidly, or softly when iSoft is set. Before the first Run
  // only; lists of unequal sizes are ignored.
  virtual void SetFrozenGeometries(const YaxListPtrYaxGeometry& iGeometries, const YaxListPtrYaxBody& iBodies,
                                   bool iSoft) = 0;

  // Results. The walk: ResetResultCursor, then while NextResultStep answers true,
  // GetGeometriesToMove gives one batch of geometries that share one motion. The flags tell, per
  // geometry, whether its result is valid (1) or not (0).
  virtual void GetGeometriesToMove(YaxVariationalTransformation& oMove, YaxListPtrYaxGeometry& oGeometries,
                                   YaxListPtrYaxBody& oBodies, YaxRawCollint& oFlags,
                                   bool iReportInPlace) = 0;
  // The whole walk at once; the caller frees the appended motions.
  virtual void GetAllGeometriesToMove(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies,
                                      YaxListPtrYaxVariationalTransformation& oMoves) = 0;
  // At a body step: a body that a match operator rebuilt. The caller owns the journal.
  virtual void GetNextUpdatedBody(YaxMathTransformation& oMove, YaxListPtrYaxBody& oInputBodies,
                                  YaxListPtrYaxBody& oNewBodies, YaxNoxJournalList*& oJournal) = 0;
  // The geometries moved by the user or through a symmetry; answers the model's number of geometries.
  virtual int GetUserMovedGeometries(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies) = 0;
  virtual bool IsAtBodyStep() = 0;
  // Hands the record of the last run over to the caller; null once handed over.
  virtual void GetGlobalModification(YaxGlobalDRepModification*& oModification) = 0;
  // A new geometry at the moved place of iGeometry (the caller owns it), or null.
  virtual void CreateTransformedGeometry(YaxGeometry* iGeometry, YaxGeometry*& oImage, bool& oMoved,
                                         YaxMathTransformation& oMove) = 0;
  virtual bool CreateTransformedGeometries(YaxGeometry* iManifold, YaxListPtrYaxGeometry& oFirst,
                                           YaxListPtrYaxGeometry& oSecond) = 0;
  virtual void ResetResultCursor() = 0;
  virtual bool NextResultStep() = 0;
  // The one geometry that stands for iGeometry in the model (its partner), or null.
  virtual YaxGeometry* GetAssociatedGeometry(YaxGeometry* iGeometry, YaxBody* iBody) = 0;
  // The motion of one geometry; false when it does not move.
  virtual bool GetTransformation(YaxGeometry* iGeometry, YaxBody* iBody,
                                 YaxVariationalTransformation& oMove) = 0;
  // A diagnosis run then deactivates the constraints it finds not consistent.
  virtual void ForceDeactivationOfNotConsistentCstMode() = 0;
  // Constraints broken after a solve become errors of the run.
  virtual void SetReturnUpdateErrors() = 0;

  // Automatic constraining.
  virtual void SetAutoConstrainingMode(int iMode, bool iCreateImplicitConstraints) = 0;
  // The manager frees the factory when iOwned is set.
  virtual void SetACWeightFactory(YaxWB_ACWeightFactory* iFactory, bool iOwned) = 0;
  // Hands the descriptors and their array over to the caller; answers their count.
  virtual int GetAutoConstrainingResults(YaxRuxAutoConstrDescriptor**& oResults, int& oCount) = 0;
  // The arrays are copied; a negative count is none.
  virtual void SetGeometriesToAutoConstrain(YaxBody* const* iBodies, YaxGeometry* const* iGeometries,
                                            int iCount) = 0;
  virtual void SetSecondGeometriesToAutoConstrain(YaxBody* const* iBodies, YaxGeometry* const* iGeometries,
                                                  int iCount) = 0;
  virtual void SetCoaxialityAutoConstraining(bool iAxialOnly) = 0;
  virtual void SetTangencyAutoConstraining(bool iSearched) = 0;
  virtual void SetPlaneCoincidenceAutoConstraining(bool iInterBodyOnly) = 0;

  // Geometries by diagnosis, appended: over-defined (two kinds), not consistent, fixed.
  virtual HRESULT GetDiagnosedGeometries(YaxListPtrYaxGeometry& oOverDefined,
                                         YaxListPtrYaxBody& oOverDefinedBodies,
                                         YaxListPtrYaxGeometry& oNotConsistent,
                                         YaxListPtrYaxBody& oNotConsistentBodies,
                                         YaxListPtrYaxGeometry& oOverDefinedToo,
                                         YaxListPtrYaxBody& oOverDefinedTooBodies,
                                         YaxListPtrYaxGeometry& oFixed, YaxListPtrYaxBody& oFixedBodies) = 0;
  // A new copy of the run's error, which the caller releases; null without error.
  virtual void GetError(YaxError*& oError) = 0;
  // The run's warning, which stays with the manager; null without warning.
  virtual void GetWarning(YaxError*& oWarning) = 0;
  // The manager frees the relation services at its end.
  virtual void TakeBaseServicesOwnership() = 0;
};

// A new manager on the factory and a copy of the top data, or null when either is missing. The
// caller deletes it.
TORVANE_API YaxVariationalManager* YaxCreateVariationalManager(YaxGeoFactory* iFactory, YaxTopData* iTopData);

// Replay's loader: rebuilds a manager from the input of its first recorded run (null for any other
// input, or when the input cannot be read). The replay owns the manager.
extern "C" TORVANE_API YaxNoxOperator* YaxLoadYaxVariationalManager(YaxNoxStream& ioStream, short iLevel,
                                                                    short iVersion);
