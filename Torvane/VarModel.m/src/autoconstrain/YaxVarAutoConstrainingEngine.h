// The automatic-constraining engine of one resolution level: it loads the model's geometries into
// the level's solver, tells the solver which constraint patterns to look for between which
// geometries, weighs the candidates the solver proposes (by the platform's parameters or by a weight
// factory), lets the solver keep those it can add, and turns the accepted ones into implicit
// constraints of the model or into descriptors for the caller.
//
//   YaxVarAutoConstrainingEngine engine(model, context);   // after the context's level is filled
//   engine.SetMode(1); engine.SetWeightFactory(weights); ... selections and options ...
//   engine.Run(createImplicit);
//   engine.GetResults(results, count);                     // the caller now owns them
//
// Every solver geometry the engine hands to the solver is listed in the context too, so that the
// context's release clears it. The engine borrows the model, the context, the weight factory and the
// selections; it owns its descriptors until GetResults.
#pragma once

#include <memory>
#include <vector>

class VarTezGeometry;
class VarTezSolverContext;
class YaxBody;
class YaxCSConstraintDescr;
class YaxCSEntity;
class YaxConstraintSolver;
class YaxGeometry;
class YaxRuxAutoConstrDescriptor;
class YaxVariationalModel;
class YaxWB_ACWeightFactoryImp;

class YaxVarAutoConstrainingEngine {
 public:
  // The modes: the platform's parameters, or a weight factory. Any other registers no pattern.
  static constexpr int kParametersMode = 0;
  static constexpr int kWeightFactoryMode = 1;

  YaxVarAutoConstrainingEngine(YaxVariationalModel* iModel, VarTezSolverContext* iContext);
  ~YaxVarAutoConstrainingEngine();
  YaxVarAutoConstrainingEngine(const YaxVarAutoConstrainingEngine&) = delete;
  YaxVarAutoConstrainingEngine& operator=(const YaxVarAutoConstrainingEngine&) = delete;

  void SetMode(int iMode) { _mode = iMode; }
  void SetWeightFactory(YaxWB_ACWeightFactoryImp* iFactory) { _weightFactory = iFactory; }
  // Coaxiality is searched among circles, cylinders, cones and tori only.
  void SetAxialOnly(bool iAxialOnly) { _axialOnly = iAxialOnly; }
  // Only planes of different bodies are paired.
  void SetInterBodyOnly(bool iInterBodyOnly) { _interBodyOnly = iInterBodyOnly; }
  // Parallel arrays (copied); a count of 0 or less, or a null array, is no selection.
  void SetGeometriesToConstrain(YaxGeometry* const* iGeometries, YaxBody* const* iBodies, int iCount);
  void SetSecondGeometries(YaxGeometry* const* iGeometries, YaxBody* const* iBodies, int iCount);

  // 0 done, 1 without model or solver, 2 when the model has no geometry.
  int Run(bool iCreateImplicitConstraints);
  // Hands the descriptors over (null entries for null candidates); the caller frees each and the
  // array (delete[]).
  void GetResults(YaxRuxAutoConstrDescriptor**& oResults, int& oCount);

 private:
  struct Selection {
    std::vector<YaxGeometry*> geometries;
    std::vector<YaxBody*> bodies;
    bool given = false;
  };
  struct Couples {
    std::vector<YaxCSEntity*> first;
    std::vector<YaxCSEntity*> second;
  };

  // The solver entity of a shadow handed to the solver and listed in the context: a geometry leaf
  // with a node, else null.
  YaxCSEntity* Load(VarTezGeometry* iShadow);
  int CollectSolverGeometries(std::vector<YaxCSEntity*>& oAll);
  std::vector<YaxCSEntity*> SelectionEntities(const Selection& iSelection, bool iAddToSolver);
  void SetPatternsFromParameters(const std::vector<YaxCSEntity*>& iAll);
  void SetPatternsFromWeightFactory(const std::vector<YaxCSEntity*>& iAll,
                                    const std::vector<YaxCSEntity*>& iFirst,
                                    const std::vector<YaxCSEntity*>& iSecond);
  Couples BuildCouples(const std::vector<YaxCSEntity*>& iAll, const std::vector<YaxCSEntity*>& iFirst,
                       const std::vector<YaxCSEntity*>& iSecond) const;
  Couples BuildInterBodyCouples() const;
  void WeighCandidates(int iCount, YaxCSConstraintDescr** iCandidates);
  void CreateImplicitConstraints(int iCount, YaxCSConstraintDescr** iCandidates);
  void MakeResults(int iCount, YaxCSConstraintDescr** iCandidates);
  void DeleteResults();

  YaxVariationalModel* _model = nullptr;
  VarTezSolverContext* _context = nullptr;
  YaxConstraintSolver* _solver = nullptr;
  int _mode = 0;
  YaxWB_ACWeightFactoryImp* _weightFactory = nullptr;
  YaxRuxAutoConstrDescriptor** _results = nullptr;
  int _nbResults = 0;
  bool _handedOver = false;
  Selection _first;
  Selection _second;
  bool _axialOnly = false;
  bool _interBodyOnly = false;
  // The planes of each body of the model, for the inter-body search.
  std::vector<std::vector<YaxCSEntity*>> _bodyPlanes;
};
