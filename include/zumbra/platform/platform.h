#pragma once
// Stand-ins for the platform facilities the library was first written against.
#include <zumbra/platform/types.h>
#include <zumbra/platform/object.h>
#include <zumbra/platform/exception.h>
#include <zumbra/platform/cstring.h>
#include <zumbra/platform/carray.h>
#include <zumbra/platform/file.h>
#include <zumbra/platform/archive.h>
#include <zumbra/platform/extension.h>
#include <zumbra/platform/debug_output.h>
#include <zumbra/platform/com.h>
#include <zumbra/platform/comerror.h>
#include <zumbra/platform/applock.h>
