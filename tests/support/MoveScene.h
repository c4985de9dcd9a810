// Scenes for moving faces under constraints through the public variational manager.
//
//   MoveScene scene;                                   // box A, box B beside it, live relations
//   scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100.0);
//   ManagerSession session(scene);                     // SetBaseServices, SetWorkBodies
//   session.Move(scene.A.X1, Translation(15, 0, 0));
//   session.Run();
//   const MoveResult moves = session.Results();        // GetAllGeometriesToMove
//   moves.PlaneOf(scene.A.X0)                          // the moved plane of a face
//
// Box A is [0,100]x[0,60]x[0,40] with the face manifolds X0 X1 Y0 Y1 Z0 Z1 (X0 at x = 0 and so on),
// box B is [100,150]x[0,60]x[0,40] beside it. PlateScene is a plate with a wall X at x = 0 that
// carries two bosses of five faces each: the first with walls W1 at x = 30 and W2 at x = 60, the
// second with its wall Q at x = 80.
//
// Expected values come from the geometry: each face keeps the plane it was built on, and a result
// moves that plane.
#pragma once

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "YaxBody.h"
#include "YaxError.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxManifold.h"
#include "YaxMathLine.h"
#include "YaxMathPlane.h"
#include "YaxMathTransformation.h"
#include "YaxNoxDiagnosis.h"
#include "YaxRuxLiveServices.h"
#include "YaxTopData.h"
#include "YaxVariationalManager.h"
#include "YaxVariationalTransformation.h"

namespace move_test {

inline YaxMathTransformation Translation(double iX, double iY, double iZ) {
  return YaxMathTransformation(YaxMathVector(iX, iY, iZ));
}
// Radians about the line through iPoint along iDirection.
inline YaxMathTransformation Rotation(double iAngle, const YaxMathPoint& iPoint,
                                      const YaxMathVector& iDirection) {
  return YaxMathTransformation(iAngle, YaxMathLine(iPoint, iDirection));
}
inline double Degrees(double iDegrees) { return iDegrees * 3.14159265358979323846 / 180.0; }

// Every coefficient of the motion within the tolerance; no motion is no match.
inline bool SameMotion(const std::optional<YaxMathTransformation>& iMove,
                       const YaxMathTransformation& iExpected, double iTolerance = 1e-6) {
  if (!iMove) return false;
  double a[12], b[12];
  iMove->GetCoefficients(a, 12);
  iExpected.GetCoefficients(b, 12);
  for (int k = 0; k < 12; ++k)
    if (std::fabs(a[k] - b[k]) > iTolerance) return false;
  return true;
}

// An unoriented plane n . p = d with |n| = 1, made comparable: the sign is fixed by the largest
// component of n being positive.
struct PlaneEquation {
  YaxMathVector normal;
  double d = 0.0;
};

inline PlaneEquation EquationOf(const YaxMathPlane& iPlane) {
  YaxMathVector n = iPlane.GetNormal().GetNormalized();
  double d = n * (iPlane.GetOrigin() - YaxMathPoint(0, 0, 0));
  int largest = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(n[k]) > std::fabs(n[largest])) largest = k;
  if (n[largest] < 0) {
    n = -1.0 * n;
    d = -d;
  }
  return {n, d};
}

// The six faces of an axis-aligned box, each with the plane it was built on.
struct BoxFaces {
  YaxBody* body = nullptr;
  YaxCellManifold* X0 = nullptr;
  YaxCellManifold* X1 = nullptr;
  YaxCellManifold* Y0 = nullptr;
  YaxCellManifold* Y1 = nullptr;
  YaxCellManifold* Z0 = nullptr;
  YaxCellManifold* Z1 = nullptr;

  std::vector<YaxCellManifold*> All() const { return {X0, X1, Y0, Y1, Z0, Z1}; }
};

// The edge that two faces share, or null.
inline YaxEdge* EdgeBetween(const YaxCellManifold* iFirst, const YaxCellManifold* iSecond) {
  if (!iFirst || !iSecond) return nullptr;
  for (YaxCell* cell : iFirst->GetCells()) {
    YaxListPtrYaxEdge edges;
    static_cast<YaxFace*>(cell)->GetEdges(edges);
    for (YaxEdge* edge : edges)
      for (YaxCell* other : iSecond->GetCells())
        if (edge->IsBounding(static_cast<YaxFace*>(other))) return edge;
  }
  return nullptr;
}

// The geometries and planes of a scene's faces, shared by every scene below.
class SceneBase {
 public:
  YaxGeoFactory factory;
  YaxRuxLiveServices relations{&factory};
  YaxListPtrYaxBody bodies;

  // The plane a face was built on.
  const YaxMathPlane& PlaneOf(const YaxGeometry* iFace) const { return _planes.at(iFace); }

 protected:
  YaxBody* AddBody(const TopoDS_Shape& iShape) {
    YaxBody* body = YaxCreateBodyFromShape(factory, iShape);
    bodies.Append(body);
    relations.SetCurrentBodies(bodies);
    return body;
  }
  // The face manifold through iPoint with the normal iNormal (its plane is remembered).
  YaxCellManifold* Face(YaxBody* iBody, const YaxMathPoint& iPoint, const YaxMathVector& iNormal) {
    YaxCellManifold* face = iBody->FaceAt(iPoint);
    if (face) _planes[face] = YaxMathPlane(iPoint, iNormal);
    return face;
  }
  BoxFaces Box(YaxBody* iBody, double iX0, double iX1, double iY0, double iY1, double iZ0, double iZ1) {
    const double x = (iX0 + iX1) / 2, y = (iY0 + iY1) / 2, z = (iZ0 + iZ1) / 2;
    BoxFaces faces;
    faces.body = iBody;
    faces.X0 = Face(iBody, {iX0, y, z}, {-1, 0, 0});
    faces.X1 = Face(iBody, {iX1, y, z}, {1, 0, 0});
    faces.Y0 = Face(iBody, {x, iY0, z}, {0, -1, 0});
    faces.Y1 = Face(iBody, {x, iY1, z}, {0, 1, 0});
    faces.Z0 = Face(iBody, {x, y, iZ0}, {0, 0, -1});
    faces.Z1 = Face(iBody, {x, y, iZ1}, {0, 0, 1});
    return faces;
  }

 private:
  std::map<const YaxGeometry*, YaxMathPlane> _planes;
};

inline TopoDS_Shape BoxShape(double iX0, double iY0, double iZ0, double iX1, double iY1, double iZ1) {
  return BRepPrimAPI_MakeBox(gp_Pnt(iX0, iY0, iZ0), gp_Pnt(iX1, iY1, iZ1)).Shape();
}

// Box A and box B, two bodies that touch along x = 100.
class MoveScene : public SceneBase {
 public:
  static constexpr double kLength = 100.0;
  static constexpr double kWidth = 60.0;
  static constexpr double kHeight = 40.0;

  BoxFaces A;
  BoxFaces B;

  explicit MoveScene(bool iWithB = true) {
    A = Box(AddBody(BoxShape(0, 0, 0, kLength, kWidth, kHeight)), 0, kLength, 0, kWidth, 0, kHeight);
    if (iWithB)
      B = Box(AddBody(BoxShape(kLength, 0, 0, 150, kWidth, kHeight)), kLength, 150, 0, kWidth, 0, kHeight);
  }
};

// A plate [0,120]x[0,60]x[0,10] with two bosses on top, each [.]x[20,40]x[10,30]: the first over
// x in [30,60], the second over [80,110]. A boss has five faces: four walls and its top.
class PlateScene : public SceneBase {
 public:
  YaxBody* plate = nullptr;
  YaxCellManifold* X = nullptr;  // the plate's wall at x = 0
  YaxCellManifold* W1 = nullptr;
  YaxCellManifold* W2 = nullptr;
  YaxCellManifold* Q = nullptr;
  std::vector<YaxCellManifold*> first;   // the first boss's five faces, W1 and W2 first
  std::vector<YaxCellManifold*> second;  // the second boss's five faces, Q first

  PlateScene() {
    BRepAlgoAPI_Fuse fuse(BoxShape(0, 0, 0, 120, 60, 10), BoxShape(30, 20, 10, 60, 40, 30));
    BRepAlgoAPI_Fuse both(fuse.Shape(), BoxShape(80, 20, 10, 110, 40, 30));
    ShapeUpgrade_UnifySameDomain unify(both.Shape());
    unify.Build();
    plate = AddBody(unify.Shape());
    X = Face(plate, {0, 30, 5}, {-1, 0, 0});
    first = Boss(30, 60);
    second = Boss(80, 110);
    W1 = first[0];
    W2 = first[1];
    Q = second[0];
  }

 private:
  std::vector<YaxCellManifold*> Boss(double iX0, double iX1) {
    const double x = (iX0 + iX1) / 2;
    return {Face(plate, {iX0, 30, 20}, {-1, 0, 0}), Face(plate, {iX1, 30, 20}, {1, 0, 0}),
            Face(plate, {x, 20, 20}, {0, -1, 0}), Face(plate, {x, 40, 20}, {0, 1, 0}),
            Face(plate, {x, 30, 30}, {0, 0, 1})};
  }
};

// What a run moved: every geometry of the walk with its motion, in walk order.
class MoveResult {
 public:
  struct Entry {
    YaxGeometry* geometry;
    YaxBody* body;
    YaxVariationalTransformation move;
  };

  MoveResult(const SceneBase& iScene, std::vector<Entry> iEntries)
      : _scene(&iScene), _entries(std::move(iEntries)) {}

  const std::vector<Entry>& Entries() const { return _entries; }
  // The motion given to a geometry, or none when the walk does not report it.
  std::optional<YaxMathTransformation> MoveOf(const YaxGeometry* iGeometry) const {
    for (const Entry& entry : _entries)
      if (entry.geometry == iGeometry) {
        YaxMathTransformation move;
        entry.move.GetMathTransformation(move);
        return move;
      }
    return std::nullopt;
  }
  // The plane of a face after the run (unchanged when it is not reported).
  PlaneEquation PlaneOf(const YaxGeometry* iFace) const {
    const YaxMathPlane before = _scene->PlaneOf(iFace);
    const std::optional<YaxMathTransformation> move = MoveOf(iFace);
    return EquationOf(move ? *move * before : before);
  }
  // The geometries whose motion is not the identity, in walk order.
  std::vector<YaxGeometry*> Moved() const {
    std::vector<YaxGeometry*> moved;
    for (const Entry& entry : _entries)
      if (!entry.move.IsIdentity()) moved.push_back(entry.geometry);
    return moved;
  }

 private:
  const SceneBase* _scene;
  std::vector<Entry> _entries;
};

// A manager over a scene: made with the scene's factory, relations and bodies, and driven by the
// few calls the tests need. The moves given before a Run are handed over at that Run.
class ManagerSession {
 public:
  explicit ManagerSession(SceneBase& ioScene)
      : _scene(&ioScene), _manager(YaxCreateVariationalManager(&ioScene.factory, &_topData)) {
    _manager->SetBaseServices(nullptr, &ioScene.relations);
    _manager->SetWorkBodies(ioScene.bodies);
  }

  YaxVariationalManager* operator->() const { return _manager.get(); }
  YaxVariationalManager& Manager() const { return *_manager; }

  void Move(YaxGeometry* iGeometry, const YaxMathTransformation& iMove) {
    _moved.Append(iGeometry);
    _movedBodies.Append(BodyOf(iGeometry));
    _moves.push_back(std::make_unique<YaxVariationalTransformation>(iMove));
  }
  // Rigidly, or softly with iSoft.
  void Freeze(const std::vector<YaxCellManifold*>& iFaces, bool iSoft = false) {
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    for (YaxCellManifold* face : iFaces) {
      geometries.Append(face);
      bodies.Append(face->GetBody());
    }
    _manager->SetFrozenGeometries(geometries, bodies, iSoft);
  }

  // Hands the pending moves over (when there are some), then runs.
  int Run() {
    if (!_moves.empty()) {
      YaxListPtrYaxVariationalTransformation moves;
      for (const auto& move : _moves) moves.Append(move.get());
      _manager->SetUserMovedGeometries(_moved, _movedBodies, moves);
      _moved.RemoveAll();
      _movedBodies.RemoveAll();
      _moves.clear();
    }
    return _manager->Run();
  }

  MoveResult Results() const {
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxVariationalTransformation moves;
    _manager->GetAllGeometriesToMove(geometries, bodies, moves);
    std::vector<MoveResult::Entry> entries;
    for (int i = 1; i <= geometries.Size(); ++i) {
      entries.push_back({geometries[i], bodies[i], *moves[i]});
      delete moves[i];
    }
    return MoveResult(*_scene, std::move(entries));
  }

  // The run's error or warning: its identifier ("" without one) and what its diagnoses name.
  struct Report {
    std::string id;
    std::vector<YaxULONG32> relations;
    std::vector<YaxCell*> cells;
  };
  Report Error() const {
    YaxError* error = nullptr;
    _manager->GetError(error);
    Report report = ReportOf(error);
    if (error) error->Release();
    return report;
  }
  Report Warning() const {
    YaxError* warning = nullptr;
    _manager->GetWarning(warning);
    return ReportOf(warning);
  }

 private:
  static Report ReportOf(YaxError* iError) {
    Report report;
    if (!iError) return report;
    report.id = iError->GetIdentifier();
    auto* located = dynamic_cast<YaxTopOpInError*>(iError);
    if (!located) return report;
    for (YaxNoxDiagnosis* diagnosis : located->GetDiagnosisList()) {
      for (YaxCell* cell : diagnosis->GetLocatedCells()) report.cells.push_back(cell);
      if (auto* relations = dynamic_cast<YaxVariationalDiagnosis*>(diagnosis))
        for (YaxULONG32 id : relations->GetRuxObjects()) report.relations.push_back(id);
    }
    return report;
  }

  static YaxBody* BodyOf(YaxGeometry* iGeometry) {
    if (auto* manifold = dynamic_cast<YaxManifold*>(iGeometry)) return manifold->GetBody();
    if (auto* cell = dynamic_cast<YaxCell*>(iGeometry)) return cell->GetBody();
    return nullptr;
  }

  SceneBase* _scene;
  YaxTopData _topData;
  std::unique_ptr<YaxVariationalManager> _manager;
  YaxListPtrYaxGeometry _moved;
  YaxListPtrYaxBody _movedBodies;
  std::vector<std::unique_ptr<YaxVariationalTransformation>> _moves;
};

}  // namespace move_test
