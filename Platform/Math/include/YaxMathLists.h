// Value lists of math objects (1-based, see YaxList.h).
#pragma once

#include "YaxList.h"
#include "YaxMathAxis.h"
#include "YaxMathPoint.h"

using YaxListValYaxMathPoint = YaxListVal<YaxMathPoint>;
using YaxListValYaxMathAxis = YaxListVal<YaxMathAxis>;
