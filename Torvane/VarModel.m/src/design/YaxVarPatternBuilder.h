// Reads one pattern navigator of a body and makes the variational pattern that stands for it: the
// axis, the spacing variable, one step variable and equation per gap between instances, one solver
// pattern constraint per reference over the solver geometries of its instances, and, for each
// deviated instance, a two-instance sub-pattern that ties it to a copy at its nominal place.
//
// The design-representation manager makes one builder per pattern navigator, calls Build, and
// finishes the pattern (treated table, spacing, hand-over to the model). Copies and implicit
// constraints go to the model as they are made; Build hands the main pattern over (null when the
// navigator's answers stop it) and the sub-patterns are already the model's then.
#pragma once

#include <memory>
#include <vector>

#include "YaxCellManifoldGroupNavigator.h"
#include "YaxTezType.h"
#include "YaxTopologyTypes.h"
#include "YaxVariationalLists.h"

class VarTezConstraint;
class VarTezGeometry;
class VarTezVariable;
class YaxMathLine;
class YaxMathTransformation;
class YaxVariationalDRepManager;
class YaxVariationalModel;

class YaxVarPatternBuilder {
 public:
  YaxVarPatternBuilder(YaxVariationalDRepManager& ioManager, YaxVariationalModel& ioModel, YaxBody* iBody,
                       YaxGeoFactory* iFactory, YaxCellManifoldPatternNavigator& ioNavigator);
  ~YaxVarPatternBuilder();
  YaxVarPatternBuilder(const YaxVarPatternBuilder&) = delete;
  YaxVarPatternBuilder& operator=(const YaxVarPatternBuilder&) = delete;

  // The main pattern with its instance groups filled, or null when a query failed, the pattern has
  // fewer than two instances or no reference, or its type is not supported.
  std::unique_ptr<YaxVariationalPattern> Build();
  // What each instance position holds, in position order.
  const YaxListPtrYaxVariationalBaseGeometry& MembersOf(int iInstance) const;
  // A construction line that no table registers: an axis that a pattern owns.
  static YaxVariationalInternalGeometry* MakeLineConstruction(YaxVariationalModel& ioModel,
                                                              const YaxMathLine& iLine);

 private:
  // What one instance position gathers while the references are read.
  struct Position {
    YaxListPtrYaxVariationalBaseGeometry members;
    YaxVariationalInternalGeometry* deviationAxis = nullptr;
    VarTezVariable* deviationVariable = nullptr;
    std::vector<std::unique_ptr<VarTezConstraint>> deviationConstraints;
    YaxListPtrYaxVariationalInternalGeometry deviationCopies;
    YaxListPtrYaxVariationalGeometry deviatedImages;
  };

  bool ReadAxisAndSpacing(YaxCellManifoldPatternNavigator::PatternType iType);
  void AddReference(short iReference);
  bool IsDraftReferenceKnown(short iReference, YaxCellManifold* iReferenceManifold);
  YaxVariationalBaseGeometry* InstanceMember(YaxCellManifold* iImage, bool iDraft);
  void TakeMember(Position& ioInstance, YaxVariationalBaseGeometry* iMember);
  void TieSplitImage(Position& ioInstance, YaxVariationalBaseGeometry* iMember, VarTezGeometry* iPlace,
                     YaxCellManifold* iImage, bool iDraft);
  VarTezGeometry* AddMissingInstance(Position& ioInstance, YaxCellManifold* iReference, short iPosition);
  void AddDeviationPatterns();
  std::unique_ptr<YaxVariationalPattern> MakePattern(const YaxMathTransformation& iStep);

  YaxVariationalDRepManager& _manager;
  YaxVariationalModel& _model;
  YaxBody* _body;
  YaxGeoFactory* _factory;
  YaxCellManifoldPatternNavigator& _navigator;
  bool _circular = false;
  double _angle = 0.0;
  YaxTezType _solverType = YaxTezType::LinearPattern;
  YaxListValShort _positions;
  int _count = 0;
  std::unique_ptr<YaxVariationalInternalGeometry> _axis;
  std::unique_ptr<VarTezVariable> _spacing;
  std::vector<std::unique_ptr<VarTezVariable>> _steps;
  std::vector<std::unique_ptr<VarTezConstraint>> _equations;
  std::vector<Position> _instances;
  YaxListPtrYaxVariationalGeometry _geometries;
  YaxListPtrYaxVariationalInternalGeometry _internalGeometries;
  std::vector<std::unique_ptr<VarTezConstraint>> _solverConstraints;
};
