#pragma once
// The plane-geometry library: 2D points, lines, circles and triangles, the complex number,
// the solver base, and access to the suite's debug viewer.
#include <zumbra/suite/planix/point2d.h>
#include <zumbra/suite/planix/z.h>
#include <zumbra/suite/planix/ray2d.h>
#include <zumbra/suite/planix/line.h>
#include <zumbra/suite/planix/circle2d.h>
#include <zumbra/suite/planix/triangle2d.h>
#include <zumbra/suite/planix/corner2d.h>
#include <zumbra/suite/planix/solverbase.h>
#include <zumbra/suite/planix/linefreeform.h>
#include <zumbra/suite/planix/frameinterfaces.h>
#include <zumbra/suite/planix/viewer.h>
#include <zumbra/suite/planix/state.h>
#include <zumbra/suite/planix/recordingviewer.h>
