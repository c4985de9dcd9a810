// A box of 100 x 60 x 40 with live relation services over its factory, and a description of any
// relation services through the interfaces alone, to compare two of them.
#pragma once

#include <BRepPrimAPI_MakeBox.hxx>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "YaxBody.h"
#include "YaxDeclarativeContext.h"
#include "YaxGMManifoldSupport.h"
#include "YaxGMTopoSupport.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxManifold.h"
#include "YaxMathStream.h"
#include "YaxNoxOutput.h"
#include "YaxRuxBaseServicesStreamUtilities.h"
#include "YaxRuxLiveServices.h"

namespace relations_test {

// The members depend on their order: factory is built before box and relations, which both use it,
// and is destroyed after them. Moving factory below either one would hand out an object that does
// not exist yet.
struct BoxScene {
  YaxGeoFactory factory;
  YaxBody* box = YaxCreateBodyFromShape(factory, BRepPrimAPI_MakeBox(100, 60, 40).Shape());
  YaxRuxLiveServices relations{&factory};

  // The face whose centroid has that coordinate (0 x, 1 y, 2 z).
  YaxFace* FaceAt(int iAxis, double iValue) const {
    YaxListPtrYaxFace faces;
    box->GetFaces(faces);
    // The first face that fits wins, so a value shared by several faces gives whichever comes
    // first in the list. At x = 100 just the right face fits, with its centroid (100, 30, 20), but
    // x = 50 would fit four faces.
    for (YaxFace* face : faces)
      if (std::abs(face->GetCentroid()[iAxis] - iValue) < 1e-9) return face;
    return nullptr;
  }
  YaxFace* Left() const { return FaceAt(0, 0); }
  YaxFace* Right() const { return FaceAt(0, 100); }
  YaxFace* Bottom() const { return FaceAt(2, 0); }
  YaxFace* Top() const { return FaceAt(2, 40); }
  // Picks by a fixed position, so which edge it is depends on the order in which GetEdges fills
  // the list.
  YaxEdge* AnEdge() const {
    YaxListPtrYaxEdge edges;
    box->GetEdges(edges);
    return edges[1];
  }
  YaxVertex* AVertex() const {
    YaxListPtrYaxVertex vertices;
    box->GetVertices(vertices);
    return vertices[1];
  }
};

// The cast from void is unchecked, so the list must hold YaxGeometry pointers. A null entry is
// written as 0 and keeps its place in the text.
inline std::string TagsOf(const YaxListPtrNoxVoidP& iObjects) {
  std::string text;
  for (const void* object : iObjects)
    text += std::to_string(object ? static_cast<const YaxGeometry*>(object)->GetPersistentTag() : 0) + " ";
  return text;
}
// The pointers pass through void and are cast back to YaxGeometry, so T must derive from it with
// that base at the same address.
template <class T>
std::string TagsOf(const YaxListPtr<T>& iObjects) {
  YaxListPtrNoxVoidP objects;
  for (T* object : iObjects) objects.Append(object);
  return TagsOf(objects);
}

// Reads the support without taking ownership; the caller keeps it. A null support gives "none".
inline std::string Describe(YaxGMSupport* iSupport) {
  if (!iSupport) return "none";
  std::ostringstream out;
  // The start value is what gets printed if GetSupportType does not set the label.
  unsigned label = 9;
  iSupport->GetSupportType(label);
  out << "label " << label;
  if (YaxGMTopoSupport* topo = iSupport->SafeCastToGMTopoSupport()) {
    YaxListPtrNoxVoidP manifolds;
    YaxListPtrYaxBody bodies, cellBodies, geometryBodies;
    YaxListPtrYaxCell cells;
    YaxListPtrYaxGeometry geometries;
    YaxRawCollint orientations;
    topo->GetSupportCellManifolds(manifolds, bodies);
    topo->GetSupportCells(cells, cellBodies, &orientations, nullptr);
    topo->GetSupportGeometries(geometries, geometryBodies, nullptr, nullptr);
    out << " topo m[" << TagsOf(manifolds) << TagsOf(bodies) << "] c[" << TagsOf(cells) << TagsOf(cellBodies);
    for (int o : orientations) out << o << " ";
    out << "] g[" << TagsOf(geometries) << TagsOf(geometryBodies) << "]";
  }
  // Not an else branch: a support that answers both casts is described both ways.
  if (YaxGMManifoldSupport* manifold = iSupport->SafeCastToGMManifoldSupport()) {
    YaxGeometry* geometry = nullptr;
    YaxBody* body = nullptr;
    manifold->GetCellManifoldAndBody(geometry, body);
    out << " manifold " << (geometry ? geometry->GetPersistentTag() : 0) << " "
        << (body ? body->GetPersistentTag() : 0);
  }
  return out.str();
}

// Everything that operators can ask, in walk order.
inline std::string Describe(YaxRuxBaseServices& iServices) {
  std::ostringstream out;
  // 17 significant digits tell two different doubles apart. With the default 6, pi / 3 would print
  // as 1.0472 and hide a small loss in the record.
  out.precision(17);
  YaxNoxOutput name;
  iServices.PrintName(name);
  out << "name " << name.Get() << "\n";
  // Null asks for the first relation, and the current one is then passed back in to get the next,
  // until the result is not S_OK. The body must therefore leave r alone. The walks over groups,
  // publications and sets below work the same way.
  for (YaxGMRelation* r = nullptr; iServices.GetNextRelation(r) == S_OK;) {
    out << "rel " << r->GetId() << " type " << r->GetType() << " st " << r->GetStatus(0) << r->GetStatus(1)
        << " in " << r->IsInactive(0) << r->IsInactive(1) << " si " << r->GetSupportIndex() << " vm "
        << r->GetValueMode();
    YaxRuxRelationCacheData cache;
    // A relation without a cache prints nothing here, which keeps it distinct from one whose cache
    // holds zeros.
    if (r->GetCacheData(cache) == S_OK)
      out << " cache " << cache.GetDouble() << cache.GetBoolean() << cache.GetInteger();
    YaxIProperty_var properties;
    YaxPropertySeq all;
    // The second call dereferences what the first one delivers, so their order in the condition
    // matters.
    if (r->GetProperty(properties) == S_OK && properties->get_all_properties(all) == S_OK)
      for (const auto& entry : all) {
        std::uint16_t value = 0;
        entry.value.GetUShort(value);
        out << " " << entry.name << "=" << value;
      }
    if (YaxGMConstraint* c = r->SafeCastToGMConstraint()) {
      double limit = 0;
      int mode = -1;
      c->GetConstraintMode(mode);
      out << " v " << c->GetValue() << " dm " << c->GetDimensionMode() << " cm " << mode;
      if (c->GetFirstOptionalValue(limit)) out << " max " << limit;
      if (c->GetSecondOptionalValue(limit)) out << " min " << limit;
      // Supports are counted from 1. A missing one is skipped but the later ones keep their number
      // in the text.
      for (int i = 1; i <= 3; ++i) {
        YaxGMSupport* support = nullptr;
        if (c->GetGMSupport(i, support) != S_OK) continue;
        // GetGMSupport hands the support over to the caller, so it is freed at the end of each
        // pass.
        std::unique_ptr<YaxGMSupport> owned(support);
        // WithoutGeometry in ServicesRecordTest.cpp recognises support lines by the line break,
        // two spaces and "s" written here, so the two must change together.
        out << "\n  s" << i << " " << Describe(support);
        YaxMathPoint point;
        if (c->GetHelpPoint(i, point) == S_OK)
          out << " help " << point.GetX() << "," << point.GetY() << "," << point.GetZ();
        int orientation = 0;
        if (c->GetOrientation(i, orientation) == S_OK) out << " or " << orientation;
      }
      YaxGMConstraint* reference = nullptr;
      if (c->GetReferenceConstraint(reference) == S_OK) out << " ref " << reference->GetId();
      YaxListPtrYaxCell cells;
      YaxListPtrYaxBody bodies;
      if (c->GetPermanentCellsSupport(cells, bodies) == S_OK)
        out << " perm " << TagsOf(cells) << TagsOf(bodies);
    }
    if (YaxGMEquation* e = r->SafeCastToGMEquation()) {
      YaxUnicodeString text;
      e->GetText(text);
      out << " text " << text.ConvertToUTF8();
    }
    if (YaxGMMatchConstraint* m = r->SafeCastToGMMatchConstraint()) {
      unsigned s0 = 9, s1 = 9;
      m->GetMatchStatus(s0, 0);
      m->GetMatchStatus(s1, 1);
      out << " mst " << s0 << s1;
      for (int i = 1; i <= 2; ++i) {
        YaxBody* body = nullptr;
        double parameter = 0;
        if (m->GetMatchSupport(i, body, parameter) == S_OK)
          out << " ms " << body->GetPersistentTag() << "@" << parameter;
      }
    }
    // The text holds just the x of the origin and the z of the normal, so the other coordinates
    // take no part in a comparison.
    if (YaxGMMirror* mi = r->SafeCastToGMMirror()) {
      YaxMathPlane plane;
      mi->GetPlane(plane);
      out << " plane " << plane.GetOrigin().GetX() << " " << plane.GetNormal().GetZ();
    }
    out << "\n";
  }
  for (YaxGMRigidGroup* g = nullptr; iServices.GetNextRigidGroup(g) == S_OK;) {
    YaxListPtrNoxVoidP members;
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxGMRigidGroup children;
    YaxGMRigidGroup* parent = nullptr;
    g->GetMembers(members, bodies);
    g->GetSubGroups(children);
    g->GetParentGroup(parent);
    // The tree is written from both ends, parent and subgroups, so a link restored on one side
    // alone shows up. A group without a parent prints 0.
    out << "group " << g->GetId() << " [" << TagsOf(members) << TagsOf(bodies) << "] parent "
        << (parent ? parent->GetId() : 0) << " subs";
    for (YaxGMRigidGroup* child : children) out << " " << child->GetId();
    out << "\n";
  }
  for (YaxGMPublication* p = nullptr; iServices.GetNextPublication(p) == S_OK;) {
    // Both start as null, so a publication that yields no relation prints "rel 0" and one that
    // yields no support prints "none".
    YaxGMRelation* relation = nullptr;
    YaxGMSupport* support = nullptr;
    p->GetRelation(relation);
    p->GetSupport(support);
    out << "pub " << p->GetKind() << " " << p->GetAttribute() << " rel " << (relation ? relation->GetId() : 0)
        << " " << Describe(support) << "\n";
  }
  for (YaxGMVolatileSetOfObjects* s = nullptr; iServices.GetNextVolatileSet(s) == S_OK;) {
    int kind = 0;
    YaxListPtrYaxCell cells;
    YaxListPtrYaxBody bodies;
    s->GetKind(kind);
    s->GetCellsAndBodies(cells, bodies);
    out << "set " << kind << " " << TagsOf(cells) << TagsOf(bodies) << "\n";
  }
  YaxListPtrYaxBody current, fixed;
  iServices.GetAllCurrentBodies(current);
  iServices.GetFixBodies(fixed);
  YaxDeclarativeContext* context = nullptr;
  iServices.GetDeclarativeContext(context);
  // The context is used without a check, so the services described must supply one.
  out << "current " << TagsOf(current) << "fix " << TagsOf(fixed) << "context " << context->GetIndustry()
      << " " << context->GetDraftAngleMax() << "\n";
  return out.str();
}

}  // namespace relations_test
