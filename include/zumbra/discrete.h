#pragma once
// The discrete family: include this header for every class of the family.
#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/discrete/matrz2.h>
#include <zumbra/discrete/blobm.h>
#include <zumbra/discrete/perm.h>
#include <zumbra/discrete/matsparce.h>
#include <zumbra/discrete/n3.h>
#include <zumbra/discrete/tensor3.h>
#include <zumbra/discrete/tensor3sparse.h>
#include <zumbra/discrete/rangemultidim.h>
#include <zumbra/discrete/matwriter.h>
