// Copies of geometry under a transformation.
//
// A clone manager takes objects (Add), makes their images (Run) and answers the image of each
// (ReadImage, null for an object that has none). YaxTransfoManager makes moved copies: a new point,
// curve, surface or body of the factory for every object, even under the identity, since callers
// remove the images. A copy keeps the parameters and limits of its original (scaled with it under
// a similarity where the carrier's parameter is a length), and a p-curve stays a p-curve, on the
// image of its surface. An edge curve gives the image of its 3D curve.
//
// The transformation must be a similarity (rigid motions and mirrors included); modes 10 and 50
// act alike. The caller deletes the manager; the images belong to the factory.
#pragma once

#include <utility>
#include <vector>

#include "YaxMathTransformation.h"
#include "YaxTopologyTypes.h"

class YaxCloneManager {
 public:
  virtual ~YaxCloneManager() = default;

  // The mode is the platform's and changes nothing here. An object added twice is copied once.
  void Add(YaxGeometry* iObject, int iMode = 0);
  // 0 when every object has its image.
  virtual int Run() = 0;
  YaxGeometry* ReadImage(const YaxGeometry* iObject) const;

 protected:
  std::vector<YaxGeometry*> _objects;
  std::vector<std::pair<const YaxGeometry*, YaxGeometry*>> _images;
};

class YaxTransfoManager : public YaxCloneManager {
 public:
  // Run codes.
  static constexpr int kNotASimilarity = 1;
  static constexpr int kSomeWithoutImage = 2;

  YaxTransfoManager(const YaxMathTransformation& iMap, YaxGeoFactory* iFactory, int iMode,
                    YaxSoftwareConfiguration* iConfiguration = nullptr);
  int Run() override;

 private:
  YaxMathTransformation _map;
  YaxGeoFactory* _factory;
};
