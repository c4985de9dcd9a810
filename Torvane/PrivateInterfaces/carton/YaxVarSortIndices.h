// An in-place index sort by key, shared by the carton solver's choice among closed-form solutions and
// by the constraint tools. Equal keys come out in an order that depends only on the input, so the
// same input always gives the same permutation.
#pragma once

// Sorts iIndices[0 ... iLast] so that iKeys[iIndices[...]] ascends; iKeys is indexed by the values of
// iIndices. Nothing happens when iLast < 1.
void SortIndicesByKey(int* ioIndices, const double* iKeys, int iLast);
