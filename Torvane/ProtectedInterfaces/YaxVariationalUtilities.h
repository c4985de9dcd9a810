// YaxVariationalUtilities: static helpers of the variational operators.
//
// Relation services in replay records: StreamNoxBaseServices writes a Short version (2, or 1 while
// the switch RuxBaseServices_ForceOldStream is on), a Boolean telling whether services follow, then
// the services: a snapshot of them (version 2), or the platform's record followed by the reference
// constraints and the volatile sets (version 1). UnStreamNoxBaseServices reads either into a new
// YaxNoxBaseServices that the caller deletes; a damaged record gives null and a failed stream.
//
// Geometry: the layout of a transformation for the solver, the bodies that relations touch, and
// whether a transformation leaves a geometry where it is.
#pragma once

#include "TorvaneExport.h"
#include "YaxMathTransformation.h"
#include "YaxTopologyTypes.h"
#include "YaxTypes.h"

class YaxGMConstraint;
class YaxGeoFactory;
class YaxNoxBaseServices;
class YaxNoxStream;
class YaxRuxBaseServices;
class YaxSoftwareConfiguration;

class TORVANE_API YaxVariationalUtilities {
 public:
  static constexpr std::int16_t kOldStreamVersion = 1;
  static constexpr std::int16_t kStreamVersion = 2;

  // A writer that cannot complete its record leaves the stream failed.
  static void StreamNoxBaseServices(YaxRuxBaseServices* iServices, YaxNoxStream& ioStream);
  // `out` is left as given when the record holds no services.
  static void UnStreamNoxBaseServices(YaxNoxStream& ioStream, YaxGeoFactory* iFactory,
                                      YaxNoxBaseServices*& oServices, double* iTolerance);
  // The body of a version-1 record without its version and volatile sets; the version is not used.
  static void UnStreamNoxBaseServices(YaxNoxStream& ioStream, YaxGeoFactory* iFactory,
                                      YaxNoxBaseServices*& oServices, short iVersion, double* iTolerance);
  // The older layout: the platform's record, then the planes of the mirrors.
  static void StreamRuxBaseServicesWithMirror(YaxRuxBaseServices* iServices, YaxNoxStream& ioStream);
  // New services into `out`, each plane added as a mirror (scaled about the origin by *iScale).
  static void UnStreamStreamRuxBaseServicesWithMirror(YaxNoxStream& ioStream, YaxGeoFactory* iFactory,
                                                      YaxRuxBaseServices*& oServices, double const* iScale);

  // matrix[i][j] = M(i, j), vector[i] = V(i).
  static void Convert(const YaxMathTransformation& iTransformation, double oMatrix[3][3], double oVector[3]);
  // Appends, each once, the bodies of the constraint's permanent cells and supports.
  static HRESULT GetBodiesFromConstraint(YaxGMConstraint* iConstraint, YaxListPtrYaxBody& ioBodies);
  // The current bodies, then the fixed bodies and the bodies of every constraint and of its
  // reference, each once.
  static void GetSupportBodies(YaxRuxBaseServices* iServices, YaxListPtrYaxBody& oBodies);
  static bool GetReducedTransformation(YaxSoftwareConfiguration* iConfiguration, YaxGeometry* iGeometry,
                                       YaxBody* iBody, YaxMathTransformation& ioTransformation);
  // Does the transformation leave the geometry where it is? For null, whether it is the identity.
  static bool IsTranformationInDOS(const YaxMathTransformation& iTransformation,
                                   const YaxGeometry* iGeometry);
};
