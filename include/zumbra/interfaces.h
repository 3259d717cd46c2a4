#pragma once
// The interfaces family: include this header for every class of the family.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/interfaces/wrapperrule.h>
#include <zumbra/interfaces/mrefobj.h>
#include <zumbra/interfaces/frameoi.h>
#include <zumbra/interfaces/framearrayoi.h>
#include <zumbra/interfaces/geominterfaces.h>
#include <zumbra/interfaces/circleoi.h>
#include <zumbra/interfaces/vectorinterfaces.h>
#include <zumbra/interfaces/smatoi.h>
#include <zumbra/interfaces/matrixoi.h>
#include <zumbra/interfaces/pointarrayoi.h>
#include <zumbra/interfaces/propertyarray2oi.h>
#include <zumbra/interfaces/lineinterfaces.h>
#include <zumbra/interfaces/planeoi.h>
#include <zumbra/interfaces/rayoi.h>
