#pragma once
// Stand-in for the suite's base library: what the kernel calls of it.
#include <zumbra/suite/base/dynamodule.h>
#include <zumbra/suite/base/color.h>
#include <zumbra/suite/base/double.h>
#include <zumbra/suite/base/hvstring.h>
#include <zumbra/suite/base/npair.h>
#include <zumbra/suite/base/dictionary.h>
#include <zumbra/suite/base/stamps.h>
#include <zumbra/suite/base/range.h>
#include <zumbra/suite/base/pcexbase.h>
#include <zumbra/suite/base/sphere.h>
#include <zumbra/suite/base/bitarray.h>
#include <zumbra/suite/base/blob.h>
#include <zumbra/suite/base/zgroup.h>
#include <zumbra/suite/base/rangescalar.h>
#include <zumbra/suite/base/simparr.h>
#include <zumbra/suite/base/rangemulti.h>
