// The root of everything that a geometry factory holds: bodies, cells, manifolds, points, curves
// and surfaces.
//
// The pointer is the identity: a factory answers the same object for the same thing as long as it
// lives, and owns it (remove an object through YaxGeoFactory::Remove, never delete it). Every
// object has a persistent tag, given when it is made, unique in its factory and stable across a
// geometry block; 0 and 0xFFFFFFFF mean "none" and are never given.
#pragma once

#include "YaxMathBox.h"
#include "YaxTopologyTypes.h"
#include "YaxTypes.h"

inline constexpr YaxULONG32 YaxNoTag = 0;
inline constexpr YaxULONG32 YaxInvalidTag = 0xFFFFFFFFu;

// What a record names: an object with a persistent tag.
class YaxINoxObject {
 public:
  virtual ~YaxINoxObject() = default;
  virtual YaxULONG32 GetPersistentTag() const = 0;
};

class YaxGeometry : public YaxINoxObject {
 public:
  YaxGeometry(const YaxGeometry&) = delete;
  YaxGeometry& operator=(const YaxGeometry&) = delete;
  ~YaxGeometry() override = default;

  YaxULONG32 GetPersistentTag() const override { return _tag; }

  virtual YaxGeometryType GetType() const = 0;
  // True for the object's own kind and for every kind above it (1 is any geometry).
  bool IsATypeOf(YaxULONG32 iCode) const { return YaxIsTypeUnder(GetType(), iCode); }
  bool IsATypeOf(YaxGeometryType iType) const { return IsATypeOf(static_cast<YaxULONG32>(iType)); }

  // The factory that holds the object. The arguments are those of the platform's container query
  // (recursive, level 8) and change nothing here.
  YaxGeoFactory* GetContainer(YaxBoolean iRecursive = YaxTrue, int iLevel = 8) const { return _factory; }

  // The box around the object, empty where that has no sense (an unbounded carrier).
  virtual YaxMathBox GetBoundingBox() const { return {}; }
  // The faces and cell manifolds of the object, appended; none by default.
  virtual void GetFaces(YaxListPtrYaxFace& oFaces) const {}
  virtual void GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const {}
  // 0 point or vertex, 1 curve or edge, 2 surface or face, 3 solid; -1 where none applies.
  virtual int GetDimension() const { return -1; }

 protected:
  YaxGeometry(YaxGeoFactory* iFactory, YaxULONG32 iTag) : _factory(iFactory), _tag(iTag) {}

 private:
  friend class YaxGeoFactory;
  YaxGeoFactory* _factory;
  YaxULONG32 _tag;
};
