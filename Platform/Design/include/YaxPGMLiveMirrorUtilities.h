// Mirror images: the face, edge or vertex that a mirror plane takes a subject to, found
// geometrically among the work bodies (a mirror holds only its plane).
//
// Made by YaxPGMCreateGMLiveMirrorUtilities and owned by its caller, who sets the relation services
// and then the work bodies. An image is of the same kind, on the reflected carrier, with the
// reflected extent (holes inside a face do not count); edges are compared chain by chain and the
// image is the chain's representative. A face that the plane cuts in half is its own image. No
// image is a normal answer: S_OK with null outputs. Answers are cached per subject and plane.
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "YaxMathPlane.h"
#include "YaxTopologyTypes.h"

class YaxGMMirror;
class YaxRuxBaseServices;

class YaxPGMLiveMirrorUtilities {
 public:
  YaxPGMLiveMirrorUtilities(YaxBody* iFirstWorkBody, YaxSoftwareConfiguration* iConfiguration);
  ~YaxPGMLiveMirrorUtilities();

  void SetRelationServices(YaxRuxBaseServices* iServices) { _services = iServices; }
  // Replaces the work bodies (the first one given at creation included when listed again).
  void SetWorkBodies(const YaxListPtrYaxBody& iBodies);

  // The image of a cell manifold (face, edge or vertex manifold) of iBody through the mirror.
  HRESULT GetMirrorCellManifold(YaxCellManifold* iSubject, YaxBody* iBody, YaxGMMirror* iMirror,
                                YaxCellManifold*& oImage, YaxBody*& oImageBody);
  // The image of a face, edge or vertex of iBody through the mirror.
  HRESULT GetMirrorCell(YaxCell* iSubject, YaxBody* iBody, YaxGMMirror* iMirror, YaxCell*& oImage,
                        YaxBody*& oImageBody);

  struct Shape;

 private:
  const std::vector<Shape>& ShapesOf(YaxBody* iBody);
  YaxGeometry* Find(YaxGeometry* iSubject, YaxBody* iBody, const YaxMathPlane& iPlane, bool iManifold,
                    YaxBody*& oImageBody);

  YaxSoftwareConfiguration* _configuration;
  YaxRuxBaseServices* _services = nullptr;
  YaxListPtrYaxBody _bodies;
  std::map<const YaxBody*, std::vector<Shape>> _shapes;
  std::map<std::tuple<const YaxGeometry*, double, double, double, double, bool>,
           std::pair<YaxGeometry*, YaxBody*>>
      _answers;
};

// A new object that the caller deletes.
YaxPGMLiveMirrorUtilities* YaxPGMCreateGMLiveMirrorUtilities(YaxBody* iFirstWorkBody,
                                                             YaxSoftwareConfiguration* iConfiguration);
