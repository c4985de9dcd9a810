// The host side of the factory: kernel shapes in, bodies out, and the reverse. This is the one
// header of the platform that shows Open CASCADE; include it only where kernel shapes are handled.
//
// A body made from a shape keeps the shape (shared, never modified) and indexes it at once: solids,
// several solids, shells, faces, wires, edges and vertices are accepted, placed and reversed
// sub-shapes included. Every call catches the kernel's exceptions; none leaves the platform.
#pragma once

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Shape.hxx>

#include "YaxGeoFactory.h"
#include "YaxGeometryParams.h"

// A new body of the factory from a shape (the same as YaxGeoFactory::CreateBody), or null (with the factory's
// GetLastError) for a null or empty shape, a shape without a cell, or one whose geometry the kernel cannot
// evaluate. With iWithLiveBody false the body has no live body and no manifolds.
YaxBody* YaxCreateBodyFromShape(YaxGeoFactory& ioFactory, const TopoDS_Shape& iShape,
                                bool iWithLiveBody = true);

// The shape of a body or cell (oriented and placed as in the body); a null shape for null.
TopoDS_Shape YaxGetShape(const YaxBody* iBody);
TopoDS_Shape YaxGetShape(const YaxCell* iCell);

// The kernel carriers of curves and surfaces, placement applied; null handles for null. A
// p-curve's 3D curve is not built: use its 2D curve on its surface.
Handle(Geom_Curve) YaxGetGeomCurve(const YaxCurve* iCurve);
Handle(Geom2d_Curve) YaxGetGeom2dCurve(const YaxPCurve* iCurve);
Handle(Geom_Surface) YaxGetGeomSurface(const YaxSurface* iSurface);

// New factory objects over kernel carriers, for operators that compute geometry: the kind (line,
// circle, plane, cylinder...) is recognised from the carrier. Null for a null carrier, limits that
// are not finite, or a surface of another factory.
YaxCurve* YaxCreateCurve(YaxGeoFactory& ioFactory, const Handle(Geom_Curve) & iCurve,
                         const YaxCrvLimits& iLimits);
YaxSurface* YaxCreateSurface(YaxGeoFactory& ioFactory, const Handle(Geom_Surface) & iSurface,
                             const YaxSurLimits& iLimits);
YaxPCurve* YaxCreatePCurve(YaxGeoFactory& ioFactory, const Handle(Geom2d_Curve) & iCurve,
                           YaxSurface* iSurface, const YaxCrvLimits& iLimits);
