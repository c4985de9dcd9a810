// The entities that a YaxConstraintSolver works on: geometry, rigid sets, variables and, in
// YaxCSConstraint.h, the constraints. The caller makes them, hands them to one solver and deletes
// them after the solver; the solver never deletes an entity. Deleting an entity that a solver holds
// unregisters it; a copy of an entity belongs to no solver.
//
// Geometry leaves are abstract: the caller derives them, stores their data and is told of each
// motion through ApplyTransformation (a world increment x -> Mx + V) and the size setters.
#pragma once

#include "YaxString.h"
#include "YaxTezType.h"

struct YaxCSNode;  // the solver's record of an entity it holds; private to the solver

class YaxCSEntity {
 public:
  YaxCSEntity() = default;
  YaxCSEntity(const YaxCSEntity& iOther);
  YaxCSEntity& operator=(const YaxCSEntity& iOther);
  virtual ~YaxCSEntity();

  virtual YaxTezType GetType() const = 0;
  // True when this entity belongs to the family iCode: 0 nothing, 1 anything, 2 any geometry,
  // 3 any leaf (a sketch too), 30 any constraint, 31 any geometric constraint, or its own code.
  virtual bool IsMatched(int iCode) const;
  bool IsMatched(YaxTezType iType) const { return IsMatched(YaxTezCode(iType)); }

  // Null unless a solver holds this entity.
  YaxCSNode* GetNode() const { return _node; }
  void SetUserObj(void* iObject) { _userObject = iObject; }
  void* GetUserObj() const { return _userObject; }
  void SetName(const YaxTezString& iName) { _name = iName; }
  const YaxTezString& GetName() const { return _name; }

 private:
  friend struct YaxCSNode;
  YaxCSNode* _node = nullptr;
  void* _userObject = nullptr;
  YaxTezString _name;
};

class YaxCSGeometry : public YaxCSEntity {
 public:
  bool IsMatched(int iCode) const override;
  // A world motion x -> iM x + iV (iM by rows, iV null for no translation) that the solver applied.
  virtual void ApplyTransformation(const double iM[3][3], const double* iV) = 0;
};

class YaxCSSketch;

class YaxCSGeometryLeaf : public YaxCSGeometry {
 public:
  bool IsMatched(int iCode) const override;
  // Called by the caller after AddGeometry for a leaf that lies on a sketch.
  virtual void SetSketch(YaxCSSketch* iSketch) {}
};

// Base of the leaves that have one parameter along them: line, circle and curves.
class YaxCSMonoParametric : public YaxCSGeometryLeaf {};

class YaxCSPoint : public YaxCSGeometryLeaf {
 public:
  YaxTezType GetType() const override { return YaxTezType::Point; }
  virtual void GetCoord(double& oX, double& oY, double& oZ) const = 0;
};

class YaxCSLine : public YaxCSMonoParametric {
 public:
  YaxTezType GetType() const override { return YaxTezType::Line; }
  virtual void GetOrigin(double& oX, double& oY, double& oZ) const = 0;
  virtual void GetDirection(double& oX, double& oY, double& oZ) const = 0;
};

class YaxCSCircle : public YaxCSMonoParametric {
 public:
  YaxTezType GetType() const override { return YaxTezType::Circle; }
  virtual void GetCenter(double& oX, double& oY, double& oZ) const = 0;
  virtual void GetNormal(double& oX, double& oY, double& oZ) const = 0;
  virtual double GetRadius() const = 0;
  virtual void SetRadius(double iRadius) = 0;
};

class YaxCSPlane : public YaxCSGeometryLeaf {
 public:
  YaxTezType GetType() const override { return YaxTezType::Plane; }
  virtual void GetOrigin(double& oX, double& oY, double& oZ) const = 0;
  virtual void GetNormal(double& oX, double& oY, double& oZ) const = 0;
};

class YaxCSCylinder : public YaxCSGeometryLeaf {
 public:
  YaxTezType GetType() const override { return YaxTezType::Cylinder; }
  virtual void GetAxisOrigin(double& oX, double& oY, double& oZ) const = 0;
  virtual void GetAxisDirection(double& oX, double& oY, double& oZ) const = 0;
  virtual double GetRadius() const = 0;
  virtual void SetRadius(double iRadius) = 0;
};

// Both nappes; the axis origin is the apex and the angle the half-angle, in radians.
class YaxCSCone : public YaxCSGeometryLeaf {
 public:
  YaxTezType GetType() const override { return YaxTezType::Cone; }
  virtual void GetAxisOrigin(double& oX, double& oY, double& oZ) const = 0;
  virtual void GetAxisDirection(double& oX, double& oY, double& oZ) const = 0;
  virtual double GetAngle() const = 0;
  virtual void SetAngle(double iHalfAngle) = 0;
};

class YaxCSSphere : public YaxCSGeometryLeaf {
 public:
  YaxTezType GetType() const override { return YaxTezType::Sphere; }
  virtual void GetCenter(double& oX, double& oY, double& oZ) const = 0;
  virtual double GetRadius() const = 0;
  virtual void SetRadius(double iRadius) = 0;
};

// The minor radius may exceed the major one.
class YaxCSTorus : public YaxCSGeometryLeaf {
 public:
  YaxTezType GetType() const override { return YaxTezType::Torus; }
  virtual void GetCenter(double& oX, double& oY, double& oZ) const = 0;
  virtual void GetNormal(double& oX, double& oY, double& oZ) const = 0;
  virtual double GetMajorRadius() const = 0;
  virtual void SetMajorRadius(double iRadius) = 0;
  virtual double GetMinorRadius() const = 0;
  virtual void SetMinorRadius(double iRadius) = 0;
};

// A plane with a frame. As a constraint argument it is the plane through o of normal u x v.
// The solver moves it by ApplyTransformation only; it never calls UpdateCoordinates.
class YaxCSSketch : public YaxCSGeometryLeaf {
 public:
  YaxTezType GetType() const override { return YaxTezType::Sketch; }
  virtual void GetCoordinateSystem(double oOrigin[3], double oU[3], double oV[3]) const = 0;
  virtual void UpdateCoordinates(const double iCoordinates[9]) = 0;
};

// The 2D leaves lie on a sketch: free within it, riding with it. The solver reads them through their
// 3D getters and moves them in world coordinates; it never calls ApplyTransformation2D. Without a
// sketch they are 3D leaves.
class YaxCSLeaf2D {
 public:
  virtual ~YaxCSLeaf2D() = default;
  virtual YaxCSSketch* GetSketch() const { return _sketch; }
  // A motion in the sketch's frame: 2x2 linear part, translation in the third column.
  virtual void ApplyTransformation2D(const double iM[3][3]) {}

 protected:
  void StoreSketch(YaxCSSketch* iSketch) { _sketch = iSketch; }

 private:
  YaxCSSketch* _sketch = nullptr;
};

class YaxCSPoint2D : public YaxCSPoint, public YaxCSLeaf2D {
 public:
  YaxTezType GetType() const override { return YaxTezType::Point2D; }
  bool IsMatched(int iCode) const override;
  void SetSketch(YaxCSSketch* iSketch) override { StoreSketch(iSketch); }
  void SetCoord2D(double iU, double iV) {
    _coord2D[0] = iU;
    _coord2D[1] = iV;
  }
  void GetCoord2D(double& oU, double& oV) const {
    oU = _coord2D[0];
    oV = _coord2D[1];
  }
  virtual void GetOrigin2D(double& oU, double& oV) const { GetCoord2D(oU, oV); }

 private:
  double _coord2D[2] = {0.0, 0.0};
};

class YaxCSLine2D : public YaxCSLine, public YaxCSLeaf2D {
 public:
  YaxTezType GetType() const override { return YaxTezType::Line2D; }
  bool IsMatched(int iCode) const override;
  void SetSketch(YaxCSSketch* iSketch) override { StoreSketch(iSketch); }
  virtual void GetOrigin2D(double& oU, double& oV) const = 0;
  virtual void GetDirection2D(double& oU, double& oV) const = 0;
};

class YaxCSCircle2D : public YaxCSCircle, public YaxCSLeaf2D {
 public:
  YaxTezType GetType() const override { return YaxTezType::Circle2D; }
  bool IsMatched(int iCode) const override;
  void SetSketch(YaxCSSketch* iSketch) override { StoreSketch(iSketch); }
  virtual void GetCenter2D(double& oU, double& oV) const = 0;
};

// A block of leaves that moves as one rigid body. Members are added with
// YaxConstraintSolver::MoveGeometryToRigidSet. The solver calls ApplyTransformation with the set's
// motion; this base composes it into a placement of its own (accumulated x T), which derived classes
// may replace.
class YaxCSRigidSet : public YaxCSGeometry {
 public:
  YaxCSRigidSet();
  YaxTezType GetType() const override { return YaxTezType::RigidSet; }
  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  // The accumulated placement x -> M x + V; false while it is the identity.
  bool GetPlacement(double oM[3][3], double oV[3]) const;

 private:
  double _m[3][3];
  double _v[3] = {0.0, 0.0, 0.0};
  bool _moved = false;
};

// A scalar unknown: a free dimension, a pattern step or a term of an equation.
// Fixed, it is imposed; free and bound to a dimension, it is measured from the geometry.
class YaxCSVariable : public YaxCSEntity {
 public:
  explicit YaxCSVariable(int iType = 0) : _variableType(iType) {}
  YaxTezType GetType() const override { return YaxTezType::Variable; }
  int GetVariableType() const { return _variableType; }

  void SetValue(double iValue) { _value = iValue; }
  double GetValue() const { return _value; }
  void Fix(bool iFixed = true) { _fixed = iFixed; }
  bool IsFixed() const { return _fixed; }
  void SetLimits(double iLow, double iHigh) {
    _low = iLow;
    _high = iHigh;
  }
  void GetLimits(double& oLow, double& oHigh) const {
    oLow = _low;
    oHigh = _high;
  }
  void SetLimitsActivity(bool iLow, bool iHigh) {
    _lowActive = iLow;
    _highActive = iHigh;
  }
  void GetLimitsActivity(bool& oLow, bool& oHigh) const {
    oLow = _lowActive;
    oHigh = _highActive;
  }

 private:
  int _variableType = 0;
  double _value = 0.0;
  bool _fixed = false;
  double _low = 0.0;
  double _high = 0.0;
  bool _lowActive = false;
  bool _highActive = false;
};
