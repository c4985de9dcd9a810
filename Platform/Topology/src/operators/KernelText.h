// The kernel's text form of a curve, a surface or a 2D curve, read back from a record.
//
// The kernel's own reader builds a trimmed, offset, extruded or revolved geometry on its basis even
// when the basis could not be read, and then dereferences the missing basis. These wrappers are
// read here, each basis first and on its own, so that a basis that fails makes the whole read
// answer null; every other kind goes to the kernel's reader. Its counts are walked first, so that
// none asks for more than the text holds.
#pragma once

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>

#include <string>

// Null when the text holds no such geometry; a failure of the kernel is answered as null too.
Handle(Geom_Curve) YaxCurveFromText(const std::string& iText);
Handle(Geom_Surface) YaxSurfaceFromText(const std::string& iText);
Handle(Geom2d_Curve) YaxCurve2dFromText(const std::string& iText);
