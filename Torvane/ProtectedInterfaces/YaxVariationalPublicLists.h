// The two typed lists that hosts and the platform's other libraries exchange with the variational
// operators: motions, and lists of geometry lists.
//
// Both hold borrowed pointers, 1-based. A list of motions filled by an operator hands its elements
// over: the operation that fills it says whether the caller frees them.
#pragma once

#include "YaxList.h"
#include "YaxTopologyTypes.h"

class YaxVariationalTransformation;

using YaxListPtrYaxVariationalTransformation = YaxListPtr<YaxVariationalTransformation>;
using YaxListPtrListPOfYaxGeometries = YaxListPtr<YaxListPtrYaxGeometry>;
