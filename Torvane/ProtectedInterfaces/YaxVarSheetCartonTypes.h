// The codes through which a host talks to the folding-carton solver: what a run answers, what a cycle
// of walls reports, and what a connection given by the host stands for. Every value is stored in
// replay records as it stands, so none may be renumbered.
#pragma once

// Answer of a sheet-carton run.
enum YaxVarSheetCartonRunStatus : int {
  YaxVarSheetCartonRun_Solved = 0,
  YaxVarSheetCartonRun_NotWellDefined = 1,  // some cycle is under- or over-driven
  YaxVarSheetCartonRun_UpdateFailed = 2,    // the solver did not reach every wall
  YaxVarSheetCartonRun_InvalidInput = 3,
  YaxVarSheetCartonRun_TargetMissed = 4,  // a checked target or a preferred angle was not met
  YaxVarSheetCartonRun_Interrupted = 5,   // the progress bar asked to stop
};

// State of one closed cycle of walls after the analysis.
enum YaxVarSheetCartonCycleStatus : int {
  YaxVarSheetCartonCycle_Unknown = 0,  // initial, and after merging cycles of different status
  YaxVarSheetCartonCycle_UnderDefined = 1,
  YaxVarSheetCartonCycle_WellDefined = 2,
  YaxVarSheetCartonCycle_Independent = 3,  // no input reaches the cycle
  YaxVarSheetCartonCycle_OverDefined = 4,
  YaxVarSheetCartonCycle_NotConnected = 5,  // no path to the reference wall
  YaxVarSheetCartonCycle_WellDefinedWithCurvedBend = 6,
  YaxVarSheetCartonCycle_InvalidBend = 7,
  // Set by the tree solve when the closed forms of a cycle left as many solutions as orientations
  // (8), or several solutions to choose from (9).
  YaxVarSheetCartonCycle_TooManyOrientations = 8,
  YaxVarSheetCartonCycle_SeveralSolutions = 9,
};

// What a connection given by the host stands for.
enum YaxVarCrtConnectionType : int {
  YaxVarCrtConnection_Unknown = 0,
  YaxVarCrtConnection_Bend = 1,  // linear bend
  YaxVarCrtConnection_Glue = 2,
  YaxVarCrtConnection_CoplanarGlue = 3,
  YaxVarCrtConnection_CurvedBend = 4,
};
