// Where a group box draws its frame line: through the middle of its title.
#pragma once

class QGroupBox;

namespace quilvex::app {

// Gives box a style of its own, owned by box, that draws the frame's top line
// through the middle of the title, broken behind the title, with the title set in
// 8 pixels from the left edge. Fusion draws the line below the title instead,
// across the top of children placed where a classic group box keeps its inside.
// Only the frame and the title move: the box's geometry, its children and their
// styles stay as they are.
void DrawFrameThroughTitle(QGroupBox& box);

}  // namespace quilvex::app
