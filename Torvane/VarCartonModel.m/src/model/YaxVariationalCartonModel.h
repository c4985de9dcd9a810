// The container of one folding problem: the sheet thickness, the tolerances taken from the geometry
// factory, the white-box factory that altitude laws are built on, the solver it creates with those
// tolerances, and the connection inputs that a host or the cycle finder described.
//
// The sheet-carton operator embeds one model; every other carton class reaches it through the
// pointer it was given at construction. The model is never copied.
#pragma once

#include <memory>
#include <vector>

#include "YaxTypes.h"
#include "carton/YaxVarCartonTypes.h"

class YaxGeoFactory;
class YaxITezAdvanced;
class YaxWBFactory;

class YaxVariationalCartonModel {
 public:
  // iFactory may be null: the tolerances are then 0 and the factory's queries report a null object.
  explicit YaxVariationalCartonModel(YaxGeoFactory* iFactory);
  ~YaxVariationalCartonModel();
  YaxVariationalCartonModel(const YaxVariationalCartonModel&) = delete;
  YaxVariationalCartonModel& operator=(const YaxVariationalCartonModel&) = delete;

  // Sheet thickness in model units; 0 until set.
  void SetThickness(double iThickness) { _thickness = iThickness; }
  double GetThickness() const { return _thickness; }
  void SetMidSurfaceMode() { _midSurfaceMode = true; }
  bool IsMidSurfaceMode() const { return _midSurfaceMode; }

  YaxGeoFactory* GetGeoFactory() const { return _geoFactory; }
  YaxWBFactory* GetWBFactory() const { return _wbFactory.get(); }

  // Starts valid; once cleared, every wall placement query fails.
  bool IsSolutionValid() const { return _solutionValid; }
  void InvalidateSolution() { _solutionValid = false; }
  // Numbers handed to analytic cycles: 0, 1, 2...
  YaxULONG32 NextCycleNumber() { return _cycleCounter++; }

  double GetLinearTolerance() const { return _linearTolerance; }
  double GetAngularTolerance() const { return _angularTolerance; }
  void GetTolerances(double& oLinear, double& oAngular) const;
  // The tolerances of the relaxed update: the angular one a thousand times wider.
  void GetRelaxedTolerances(double& oLinear, double& oAngular) const;
  static double GetZeroTolerance() { return kCartonZeroTolerance; }
  // Tests of an angle against 0 and pi: a tenth of the factory's resolution.
  double GetAngleTestTolerance() const;
  // Loose retries and output validation: ten times the factory's resolution.
  double GetLooseTolerance() const;
  // Solved angle against target after a run: the factory's angle check.
  double GetTargetCheckTolerance() const;
  double GetModelSize() const;

  // A new solver with the model's tolerances. The caller owns it and frees it with
  // YaxITezAdvanced::Remove; null when the solver cannot be created.
  YaxITezAdvanced* CreateCartonSolver() const;

  // Connection inputs, not owned, in the order they were given (positions 1..n).
  void AddInputConnection(YaxVarCrtConnection* iInput) { _inputConnections.push_back(iInput); }
  void ClearInputConnections() { _inputConnections.clear(); }
  int GetNumberOfInputConnections() const { return static_cast<int>(_inputConnections.size()); }
  // 1-based; null out of range.
  YaxVarCrtConnection* GetInputConnection(int iPosition) const;

 private:
  YaxGeoFactory* _geoFactory;
  double _thickness = 0.0;
  double _linearTolerance = 0.0;
  double _angularTolerance = 0.0;
  YaxULONG32 _cycleCounter = 0;
  bool _midSurfaceMode = false;
  bool _solutionValid = true;
  std::unique_ptr<YaxWBFactory> _wbFactory;
  std::vector<YaxVarCrtConnection*> _inputConnections;
};
