// The typed pointer lists of the variational model and its solver bridge, over forward-declared
// element types, so that a header can name a list without pulling in its element's class.
//
// Like every platform list they are 1-based and hold borrowed pointers: a list never frees what it
// holds. The class that fills a list says who owns its elements.
#pragma once

#include "YaxList.h"
#include "YaxVariationalPublicLists.h"

class YaxVariationalGeometry;
class YaxVariationalConstraint;
class YaxVariationalGroup;
class YaxVariationalPattern;
class YaxVariationalBaseGeometry;
class YaxVariationalInternalGeometry;
class YaxVariationalInternalConstraint;
class VarTezConstraint;
class YaxCSEquation;
class YaxCSVariable;
class YaxCSRigidSet;

using YaxListPtrYaxVariationalGeometry = YaxListPtr<YaxVariationalGeometry>;
using YaxListPtrYaxVariationalConstraint = YaxListPtr<YaxVariationalConstraint>;
using YaxListPtrYaxVariationalGroup = YaxListPtr<YaxVariationalGroup>;
using YaxListPtrYaxVariationalPattern = YaxListPtr<YaxVariationalPattern>;
using YaxListPtrYaxVariationalBaseGeometry = YaxListPtr<YaxVariationalBaseGeometry>;
using YaxListPtrYaxVariationalInternalGeometry = YaxListPtr<YaxVariationalInternalGeometry>;
using YaxListPtrYaxVariationalInternalConstraint = YaxListPtr<YaxVariationalInternalConstraint>;
using YaxListPtrVarTezConstraint = YaxListPtr<VarTezConstraint>;
using YaxListPtrYaxCSEquation = YaxListPtr<YaxCSEquation>;
using YaxListPtrYaxCSVariable = YaxListPtr<YaxCSVariable>;
using YaxListPtrYaxCSRigidSet = YaxListPtr<YaxCSRigidSet>;
