// The whole math layer in one include.
#pragma once

#include "YaxMath3x3Matrix.h"
#include "YaxMathAxis.h"
#include "YaxMathBox.h"
#include "YaxMathConstants.h"
#include "YaxMathDirection.h"
#include "YaxMathFunctionX.h"
#include "YaxMathLine.h"
#include "YaxMathLists.h"
#include "YaxMathMxNMatrix.h"
#include "YaxMathPlane.h"
#include "YaxMathPoint.h"
#include "YaxMathTransformation.h"
#include "YaxMathTransformation2D.h"
#include "YaxMathVector.h"
#include "YaxTolerance.h"
