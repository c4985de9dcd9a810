// What the bridge reads and writes on the library's solver leaves, by the effective solver type of
// the shadow that made them (the stored type, in its 2D kind on a sketch). Each call looks for the
// leaf class that stands for the type, exactly: a leaf of any other class, a 2D circle where a
// circle is asked for say, is left alone and the call answers false.
#pragma once

#include "YaxTezType.h"

class YaxCSGeometry;
class YaxVariationalTransformation;

// The 3D part of a transformation as a matrix by rows and a vector; the identity for a 2D one,
// which has no 3D part to give.
void VarTezMatrixOf(const YaxVariationalTransformation& iTransformation, double oMatrix[3][3],
                    double oVector[3]);

// 15, 16, 17 and 21 become 5, 6, 7 and 11 on a sketch; other types stay.
YaxTezType VarTezEffectiveType(YaxTezType iStored, bool iOnSketch);
// Rigid curves (11, 21) and the rigid surface (99): their motion is a placement.
bool VarTezIsRigidType(YaxTezType iType);
// The leaves that live in a sketch's frame: 5, 6, 7, 11.
bool VarTezIs2DType(YaxTezType iType);

// The motion the leaf holds since it was made or last reset, with its moved flag.
bool VarTezReadLeafMotion(const YaxCSGeometry* iLeaf, YaxTezType iType, YaxVariationalTransformation& oMotion,
                          bool& oMoved);
// The leaf's current coordinates and sizes, where its type has them; other positions stay.
bool VarTezReadLeafData(const YaxCSGeometry* iLeaf, YaxTezType iType, double ioCoordinates[6],
                        double ioParameters[2]);
// Forgets the leaf's motion and moved flag; its place and sizes stay.
bool VarTezResetLeafMotion(YaxCSGeometry* iLeaf, YaxTezType iType);
// Adds size changes to the leaf (radius, cone angle, or major then minor radius) and writes the new
// sizes into ioParameters; other types are left alone.
bool VarTezGrowLeafSizes(YaxCSGeometry* iLeaf, YaxTezType iType, double iFirstDelta, double iSecondDelta,
                         double ioParameters[2]);
