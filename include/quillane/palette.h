#pragma once

// The colours of the groups and valences (quillane::palette), shared by the charts and the windows
// so that a chart shows a group or a valence in the colour the window gives it.

#include "charts/palette.h"
