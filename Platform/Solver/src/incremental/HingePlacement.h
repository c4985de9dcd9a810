// Places rigid sets through hinges before the iteration. Fixed angles jump by up to pi in one update,
// along long chains and from the flat state, where iterating from the start place is slow or lands
// on another branch; a hinge whose angle is known places its second set in closed form.
#pragma once

class YaxITezAdvanced;

namespace tezi {

// A hinge is an angle (plane 1, plane 2, line) between planes of two sets, with a fixed value, and a
// free axis line that lies in a plane of each set and stands at a distance from each angle plane
// (usually also parallel to a line of each set); a coincidence of two planes of the sets, when there is one,
// sets the slide along the axis. From the fixed sets (or else the first set of each group) outwards, each
// hinge moves its other set and the axis line there. Answers true when it moved anything.
bool PlaceThroughHinges(YaxITezAdvanced& iSolver);

}  // namespace tezi
