// The whole topology area in one include (kernel-free; the host side is YaxGeoFactoryShapes.h).
#pragma once

#include "YaxBody.h"
#include "YaxCurve.h"
#include "YaxGeoFactory.h"
#include "YaxGeometry.h"
#include "YaxGeometryParams.h"
#include "YaxManifold.h"
#include "YaxSurface.h"
#include "YaxTezGMTools.h"
#include "YaxTopData.h"
#include "YaxTopTools.h"
#include "YaxTopologyTypes.h"
