// Geometry of an incremental solver. Leaves (points, lines, planes and their 2D kinds) carry their
// present world position, which every Update moves; rigid sets move their members as one.
//
// Create each with its static Create on the solver's factory; a null factory gives null. Directions
// are normalised; a zero direction makes no object. 2D leaves lie in z = 0 and stay there, and so do
// the sets that hold them. A solve never reverses a direction.
#pragma once

#include <vector>

#include "YaxITezObject.h"

class YaxITezRigidSet;

class YaxITezGeometry : public YaxITezObject {
 public:
  // A fixed geometry keeps its place; a fixed set keeps all its members.
  void Fix(bool iFixed = true) { _fixed = iFixed; }
  void Unfix() { _fixed = false; }
  bool IsFixed() const { return _fixed; }

 protected:
  using YaxITezObject::YaxITezObject;
  bool IsInFamily(int iCode) const override { return iCode == YaxTezCode(YaxTezType::AnyGeometry); }

 private:
  friend struct tezi::Access;
  bool _fixed = false;
};

class YaxITezGeometryLeaf : public YaxITezGeometry {
 public:
  // The set that holds the leaf, or null.
  YaxITezRigidSet* GetRigidSet() const { return _set; }

 protected:
  YaxITezGeometryLeaf(YaxITezAdvanced& iSolver, const double iOrigin[3], const double iDirection[3]);
  bool IsInFamily(int iCode) const override;
  void GetOriginInto(double oPoint[3]) const;
  void GetDirectionInto(double oDirection[3]) const;
  void SetOriginFrom(const double iPoint[3]);
  bool SetDirectionFrom(const double iDirection[3]);

 private:
  friend struct tezi::Access;
  YaxITezRigidSet* _set = nullptr;
  double _origin[3];
  double _direction[3];  // unit; the normal of a plane; (0, 0, 1) for a point
};

class YaxITezPoint : public YaxITezGeometryLeaf {
 public:
  static YaxITezPoint* Create(YaxITezFactory* iFactory, double iX, double iY, double iZ);
  YaxTezType GetType() const override { return YaxTezType::Point; }
  void GetCoordinates(double& oX, double& oY, double& oZ) const;
  void SetCoordinates(double iX, double iY, double iZ);

 private:
  using YaxITezGeometryLeaf::YaxITezGeometryLeaf;
};

class YaxITezLine : public YaxITezGeometryLeaf {
 public:
  static YaxITezLine* Create(YaxITezFactory* iFactory, const double iPoint[3], const double iDirection[3]);
  YaxTezType GetType() const override { return YaxTezType::Line; }
  void GetOrigin(double oPoint[3]) const { GetOriginInto(oPoint); }
  void GetDirection(double oDirection[3]) const { GetDirectionInto(oDirection); }
  void SetOrigin(const double iPoint[3]) { SetOriginFrom(iPoint); }
  // Answers false, and changes nothing, for a zero direction.
  bool SetDirection(const double iDirection[3]) { return SetDirectionFrom(iDirection); }

 private:
  using YaxITezGeometryLeaf::YaxITezGeometryLeaf;
};

class YaxITezPlane : public YaxITezGeometryLeaf {
 public:
  static YaxITezPlane* Create(YaxITezFactory* iFactory, const double iPoint[3], const double iNormal[3]);
  YaxTezType GetType() const override { return YaxTezType::Plane; }
  void GetOrigin(double oPoint[3]) const { GetOriginInto(oPoint); }
  void GetNormal(double oNormal[3]) const { GetDirectionInto(oNormal); }
  void SetOrigin(const double iPoint[3]) { SetOriginFrom(iPoint); }
  bool SetNormal(const double iNormal[3]) { return SetDirectionFrom(iNormal); }

 private:
  using YaxITezGeometryLeaf::YaxITezGeometryLeaf;
};

class YaxITezPoint2D : public YaxITezGeometryLeaf {
 public:
  static YaxITezPoint2D* Create(YaxITezFactory* iFactory, double iX, double iY);
  YaxTezType GetType() const override { return YaxTezType::Point2D; }
  void GetCoordinates(double& oX, double& oY) const;
  void SetCoordinates(double iX, double iY);

 private:
  using YaxITezGeometryLeaf::YaxITezGeometryLeaf;
};

class YaxITezLine2D : public YaxITezGeometryLeaf {
 public:
  static YaxITezLine2D* Create(YaxITezFactory* iFactory, double iX, double iY, double iDx, double iDy);
  YaxTezType GetType() const override { return YaxTezType::Line2D; }
  void GetOrigin(double& oX, double& oY) const;
  void GetDirection(double& oDx, double& oDy) const;

 private:
  using YaxITezGeometryLeaf::YaxITezGeometryLeaf;
};

// Geometries that move as one. Its transformation is the motion it has made since it was created or
// since the solver's last ResetMotions: x -> M x + t, M by rows. Reading it does not clear it.
class YaxITezRigidSet : public YaxITezGeometry {
 public:
  static YaxITezRigidSet* Create(YaxITezFactory* iFactory);
  YaxTezType GetType() const override { return YaxTezType::RigidSet; }

  // Adds a leaf of this solver where it now is. Null, foreign geometry, a set and a leaf of another
  // set are refused (false).
  bool AddGeometry(YaxITezGeometry* iGeometry);
  const std::vector<YaxITezGeometryLeaf*>& GetGeometries() const { return _members; }
  void GetTransformation(double oMatrix[9], double oTranslation[3]) const;

 private:
  using YaxITezGeometry::YaxITezGeometry;
  friend struct tezi::Access;
  std::vector<YaxITezGeometryLeaf*> _members;
  double _matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double _translation[3] = {0, 0, 0};
};
