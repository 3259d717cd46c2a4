"""Zumbra, the numerical and geometric kernel, from Python.

The value classes keep the library's names and members (SMat, Mat, H, Frame, Ray, Segment,
Plane, Triangle3D, DistContext); the batch functions (BatchDistSegmentTriangle,
BatchNearestSegment, ...) take and return numpy arrays and run without the GIL.
"""
from ._zumbra import *  # noqa: F401,F403
from ._zumbra import MatrExeption, __version__, kNoValue, kPi, kTol  # noqa: F401
