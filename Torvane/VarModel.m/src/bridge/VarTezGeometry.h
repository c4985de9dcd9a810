// The solver-side shadow of one geometry of the variational model, for the platform solver.
//
// It holds the geometry in the solver's terms: a solver type, six coordinates (a point, origin or
// centre, then a direction, normal or axis) and two shape parameters (radius, cone half-angle or
// torus major radius, then the torus minor radius), or, for rigid curves and surfaces, the modeler
// curves or face with their orientations and a rigid placement. From these it makes, on demand, the
// solver leaf that stands for it (a YaxVarTez<X>), hands it to a solver and afterwards reads back
// the motion that the solver applied, into its coordinates and its saved transformation.
//
// Calls: construct; optionally put it on a sketch support or make it a sketch; AddToSolver (through
// the solver context); solve; SaveTransformation; then either DeleteTezObjets (the context freed
// the leaf with the solver's nodes) or RemoveTezObjects (this shadow frees it); the next level makes
// a new leaf from the updated data.
//
// Ownership: the shadow owns its solver leaf until a solver takes it; from then on the solver
// context frees it through the solver's node list. It never owns the model, the modeler geometry,
// the body, the rigid elements or the sketch support.
#pragma once

#include <memory>
#include <vector>

#include "VarTezEntity.h"
#include "YaxMathTransformation.h"
#include "YaxString.h"
#include "YaxTopologyTypes.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalTransformation.h"

class YaxCSGeometry;
class YaxCSGeometryLeaf;
class YaxCSSketch;
class YaxGeoFactory;
class YaxSoftwareConfiguration;
class YaxVariationalModel;

class VarTezGeometry : public VarTezEntity {
 public:
  // Positions within the coordinates.
  static constexpr int kCoordinateCount = 6;
  static constexpr int kParameterCount = 2;
  static constexpr int kDirectionStart = 3;

  // A modeler curve, p-curve or face of a rigid shape, with its orientation (+1 or -1).
  struct RigidElement {
    YaxGeometry* geometry = nullptr;
    int orientation = 1;
  };

  // No model, no data, type Nothing.
  VarTezGeometry();
  // The main shadow of a modeler geometry of a body. An orientation of exactly -1 reverses the
  // direction and the rigid elements.
  VarTezGeometry(YaxVariationalModel* iModel, YaxGeometry* iGeometry, YaxBody* iBody, int iOrientation);
  // A shadow from raw data, standing for no modeler geometry.
  VarTezGeometry(YaxVariationalModel* iModel, YaxTezType iType, const double iCoordinates[6],
                 const double iParameters[2]);
  // The data of the source, without its solver leaf, sketch support, rigid placement, motion or
  // moved flag; named anew.
  VarTezGeometry(const VarTezGeometry& iOther);
  VarTezGeometry& operator=(const VarTezGeometry&) = delete;
  // Replacement in place, so that whatever holds this shadow follows: this deletes its own leaf and
  // takes everything of iOther, its leaf included; iOther keeps no leaf.
  VarTezGeometry& operator=(VarTezGeometry&& iOther);
  ~VarTezGeometry() override;

  // Makes the leaf if needed and hands it to the solver (sketches by AddSketch, leaves by
  // AddGeometry then attached to the sketch support); the leaf's user object becomes this shadow.
  // The solver's code of the add; 0 without solver or leaf, or when a solver holds the leaf already.
  int AddToSolver(YaxConstraintSolver* iSolver) override;
  YaxCSGeometry* GetTezGeometry() const { return _tezGeometry.get(); }
  // The leaf when it is a geometry leaf (sketches included), else null.
  YaxCSGeometryLeaf* GetCSGeometryLeaf() const;
  // Makes a new leaf from the current data and lets the solver hand the old leaf's ties to it.
  void RefreshTezGeometry(YaxConstraintSolver* iSolver);
  // Forgets the leaf without deleting it: the solver that held it has disposed of it.
  void DeleteTezObjets();
  // Deletes the leaf.
  void RemoveTezObjects();

  // The stored type, reported in its 2D kind (5, 6, 7, 11 for 15, 16, 17, 21) on a sketch support.
  YaxTezType GetType() const;
  VarTezGeometryType GetVarTezType() const { return {GetType(), _pullingDirection}; }
  bool IsPullingDirection() const { return _pullingDirection; }
  void GetCoord(double oCoordinates[6]) const;
  void GetParams(double oParameters[2]) const;
  void GetGeometry(YaxGeometry*& oGeometry, YaxBody*& oBody) const;
  YaxVariationalModel* GetModel() const { return _model; }
  const std::vector<RigidElement>& GetRigidElements() const { return _rigidElements; }

  const YaxTezString& GetName() const { return _name; }
  // The leaf takes the name when it is next made.
  void SetName(const YaxTezString& iName) { _name = iName; }

  VarTezGeometry* GetSketchSupport() const { return _sketchSupport; }
  // An existing leaf is not remade.
  void SetSketchSupport(VarTezGeometry* iSupport) { _sketchSupport = iSupport; }
  // A plane becomes a sketch; any other type stays.
  void IsASketch();
  // Reverses the direction and keeps it through later resets.
  void ChangeOrientation();

  // The rigid placement of a rigid curve or surface: where earlier solves left it, applied to each
  // new leaf.
  const YaxMathTransformation& GetRigidPlacement() const { return _rigidPlacement; }
  void SetRigidPlacement(const YaxMathTransformation& iPlacement) { _rigidPlacement = iPlacement; }

  // Moves the shadow's own place, not as a motion: the coordinates and their saved copies (a rigid
  // shape's placement and its base placement) take the map and a reset keeps them there; the saved
  // transformation stays. An existing leaf is remade at the new place.
  void PlaceAt(const YaxMathTransformation& iPlace);

  // Motions. ApplyTransformation moves the leaf (made for the occasion when there is none) and
  // answers true only when it made the leaf and iKeep is set: the caller then calls
  // SaveTransformation and RemoveTezObjects. A 2D motion moves only 2D leaves.
  bool ApplyTransformation(const YaxVariationalTransformation& iTransformation, bool iSave, bool iKeep);
  // Moves the leaf's motion into the data and the saved transformation; resets the leaf's motion.
  void SaveTransformation();
  // The saved transformation; answers the moved flag.
  bool GetTransformation(YaxVariationalTransformation& oTransformation) const;
  // The motion that the leaf holds and that is not yet saved; unchanged without a leaf.
  void GetLastTransfo(YaxVariationalTransformation& oTransformation) const;
  // Forgets every motion: data back to their saved copies, a rigid shape back to its base placement,
  // identity transformation.
  void ResetTransformation();
  bool IsMoved() const { return _moved; }

  // The modeler geometry of each rigid element moved by the rigid placement, made in the factory's
  // working factory (null where none could be made), with the element's orientation.
  void CreateTransformedCurvesOrSurfaces(YaxGeoFactory* iFactory, int& oCount,
                                         std::vector<YaxGeometry*>& oImages,
                                         std::vector<int>& oOrientations) const;
  // For a cylinder, cone, sphere or torus: a new canonical surface per face of the modeler geometry,
  // placed by the saved transformation and sized by the current parameters. Each face's old surface
  // goes once into oFaceSurfaces, each new one into oNewSurfaces.
  bool CreateTransformedGeometry(YaxGeoFactory* iFactory, YaxListPtrYaxGeometry& oFaceSurfaces,
                                 YaxListPtrYaxGeometry& oNewSurfaces, bool iOnlyFirst) const;
  // The moved geometry of one canonical kind (null when none), and in ioTransformation, with
  // oTransformationSet, the map of the old geometry onto it, a scaling included when a size changed.
  YaxGeometry* CreateTransformedGeometry(YaxGeoFactory* iFactory, bool& oTransformationSet,
                                         YaxMathTransformation& ioTransformation, bool iAllowCreate) const;

 private:
  // The first new surface of the list form, or null.
  YaxGeometry* FirstTransformedSurface(YaxGeoFactory* iWorking) const;
  // The map of an old cone onto the new one (an affinity on the moved axis after the motion when the
  // angle changed), and the new cone; null when either angle is too small to scale.
  YaxGeometry* TransformedCone(YaxGeoFactory* iWorking, double iEpsilon, const YaxMathTransformation& iMotion,
                               bool& oTransformationSet, YaxMathTransformation& ioTransformation) const;
  // The image of a rigid surface's one element; a draft's pulling direction passes the request on to
  // the shadow of its support.
  YaxGeometry* TransformedRigidOrDraftSupport(YaxGeoFactory* iFactory, YaxGeoFactory* iWorking,
                                              bool& oTransformationSet,
                                              YaxMathTransformation& ioTransformation,
                                              bool iAllowCreate) const;
  bool IsRigidKind() const;
  void CopyShapeData(const VarTezGeometry& iOther);
  void MakeName();
  void CreateTezGeometry();
  std::unique_ptr<YaxCSGeometry> MakeLeaf(YaxTezType iEffectiveType) const;
  std::unique_ptr<YaxCSGeometry> MakeRigidCurve(bool iOnSketch, YaxCSSketch* iSketch,
                                                YaxSoftwareConfiguration* iConfiguration) const;
  void ApplyPlacementToNewLeaf();
  void ApplyDeltaParameters(const YaxVariationalTransformation& iTransformation);

  YaxVariationalModel* _model = nullptr;
  YaxTezType _type = YaxTezType::Nothing;
  bool _pullingDirection = false;
  double _coordinates[kCoordinateCount] = {};
  double _parameters[kParameterCount] = {};
  double _savedCoordinates[kCoordinateCount] = {};
  double _savedParameters[kParameterCount] = {};
  std::vector<RigidElement> _rigidElements;
  YaxMathTransformation _rigidPlacement;
  // Where PlaceAt put a rigid shape: the start of _rigidPlacement, which no motion counts.
  YaxMathTransformation _basePlacement;
  std::unique_ptr<YaxCSGeometry> _tezGeometry;
  YaxGeometry* _geometry = nullptr;
  YaxBody* _body = nullptr;
  VarTezGeometry* _sketchSupport = nullptr;
  bool _moved = false;
  YaxVariationalTransformation _savedTransformation;
  YaxTezString _name;
};
