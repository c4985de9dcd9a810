// Constants of the math layer: pi, the value that means "no limit", and the bounds under which a
// transformation or a matrix counts as the identity.
#pragma once

inline constexpr double YaxPI = 3.14159265358979323846;

// Huge but finite: squares and products of a few of them stay finite, so a range built on it never
// turns into infinity or NaN.
inline constexpr double YaxTezDomainInfinity = 1.0e100;

// "Nothing moved": every matrix entry within this of the identity's (unitless) ...
inline constexpr double YaxMathIdentityMatrixBound = 1.0e-9;
// ... and every translation component within this (model units). Solver round-off stays far below
// both, while a move as large as the default resolution (1e-3) stays far above them.
inline constexpr double YaxMathIdentityTranslationBound = 1.0e-6;
