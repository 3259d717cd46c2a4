#pragma once
// WbScale: a non-uniform scaling, three multipliers sx, sy, sz along the axes of its own
// frame. It scales points, unit vectors and normals, follows changes of frame and movements,
// and keeps a history of its multipliers in step with its frame's state stack.
//
// The point and vector members multiply coordinate i by multiplier i as they stand: the
// caller gives coordinates in the scaling's frame. Multipliers are meant to be positive; a
// valid scaling has each in [1e-10, 1000] (IsValid), and the members that follow a change
// of frame keep them non-negative.
#include <zumbra/export.h>
#include <zumbra/frames/frame.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/statestack.h>

namespace Qz {

class Movement;

class ZUMBRA_API WbScale {
 public:
  Frame frame;                    // the axes are the directions of the multipliers
  double sx = 1, sy = 1, sz = 1;  // multipliers along axes 0, 1, 2

 private:
  // History of the multipliers: saved count, owned storage of three-double records,
  // capacity (-1 while none is attached) and initial capacity (1).
  internal::StateStack<SMat> m_stack;

 public:
  // --- construction and assignment --------------------------------------------------------
  // Reset(): identity frame, multipliers (1, 1, 1).
  WbScale();
  // Copies the frame (its geometry, with a fresh state stack) and the multipliers; the copy
  // starts with an empty multiplier history.
  WbScale(WbScale const& s) = default;
  // Copies the frame's geometry (Frame::operator=) and the multipliers; this object's
  // multiplier history stays as it was.
  WbScale& operator=(WbScale const& s) = default;
  // Releases the multiplier history.
  virtual ~WbScale();

  // The frame becomes the identity (stamped), the multipliers (1, 1, 1).
  void Reset();
  void SetScale(double x, double y, double z) { sx = x, sy = y, sz = z; }
  // The multipliers as a vector (sx, sy, sz).
  void GetScalingVect(SMat& out) const { out.Set(sx, sy, sz); }

  // --- scaling ----------------------------------------------------------------------------
  // Component i times multiplier i.
  void Scale3D(SMat& v) const { Scale3D(v.x, v.y, v.z); }
  // The same on three doubles; nothing for a null pointer.
  void Scale3D(double* const v) const;
  void Scale3D(double& x, double& y, double& z) const { x *= sx, y *= sy, z *= sz; }
  // Component i divided by multiplier i, true. False, with the point untouched, when a
  // multiplier is outside [1e-10, 1000] (zero, negative, too large, infinite or NaN) and for
  // a null pointer.
  bool ScaleInverse(double* const v) const;
  // Scale3D, then WbScale::Normalize; nothing for a null pointer.
  void ScaleUnitary(double* const v) const;
  // Scale3D, then SMat::Normalize(1e-10) (a result not longer than that stays unnormalised).
  void ScaleUnitary(SMat& v) const;
  // The normal of a surface after the scaling: with t1 a unit vector orthogonal to n
  // (SMat::GetAnyOrthoVect) and t2 the unit n x t1, both tangents are scaled and normalised
  // (1e-10) and n := t1' x t2', not normalised afterwards. For positive multipliers it points
  // along S^-1 n. A normal shorter than 1e-10 (or not finite) is left as it is, and so is n
  // when the result is not finite (an infinite or NaN multiplier). A zero multiplier turns
  // the normal onto its axis; one that flattens both tangents gives the zero vector.
  void ScaleNormal(SMat& n) const;
  // The same on three doubles; nothing for a null pointer.
  void ScaleNormal(double* const n) const;
  // v divided by its length len; when len < 1e-10, or the length is not finite (a NaN or
  // infinite component), v stays. Components beyond about 1e154, whose squared length
  // overflows, are first divided by the largest of them.
  static void Normalize(double* const v);

  // --- tests ------------------------------------------------------------------------------
  // Every multiplier within 1e-10 of 1 and an identity frame (IsIdentity(1e-7)).
  bool IsTrivial() const { return IsTrivialMultipliers() && IsUnitaryOrientation(); }
  // Every multiplier within 1e-10 of 1.
  bool IsTrivialMultipliers() const;
  // The frame is the identity, origin included (Frame::IsIdentity(1e-7)).
  bool IsUnitaryOrientation() const { return frame.IsIdentity(kIdentityTol); }
  // |sx - sy| < 1e-10: symmetric about the frame's axis 2 (sz is not compared).
  bool IsAxial() const;
  // |sx - sy| <= tol and |sx - sz| <= tol.
  bool IsUniform(double tol) const;
  // Every multiplier in [1e-10, 1000] (false for NaN).
  bool IsValid() const;
  // sqrt(sx^2 + sy^2 + sz^2).
  double Norm() const;
  // max(0, sx, sy, sz).
  double NormMax() const;
  // Equal frames (Frame::operator==) and multiplier vectors within 1e-10 (Euclidean).
  bool IsSame(WbScale const& s) const;

  // --- changes of frame -------------------------------------------------------------------
  // For |angle| >= 1e-10: the frame turns by angle about the axis (x, y, z), read in the
  // frame's own coordinates and normalised first (RotateLoc). Nothing for a smaller angle,
  // an axis shorter than 1e-10 or one with a component that is not finite.
  void SetOrientation(double x, double y, double z, double angle);
  // The frame becomes frame f (Frame::operator*=, f read in the frame's coordinates) and
  // the multipliers are re-expressed along f's axes: s' = (|s . f.axis0|, |s . f.axis1|,
  // |s . f.axis2|). The magnitudes are taken so that a turn never makes a factor negative
  // (a mirror).
  void Transform(Frame const& f);
  // The frame becomes f. A scaling uniform within 1e-9 keeps its multipliers; otherwise
  // the multipliers, as the global vector g = A s along the old axes, are re-expressed in
  // f: s' = (|g . f.axis0|, |g . f.axis1|, |g . f.axis2|).
  void ChangeFrame(Frame const& f);
  // Follows a movement given in the frame's coordinates: the frame moves by the translation
  // (local) and then, for |angle| > 1e-10, turns about the axis direction (RotateLoc); the
  // multiplier vector is turned about that direction by the angle (always; a zero direction
  // turns nothing) and its components replaced by their magnitudes.
  void Transform(Movement const& m);

  // --- history ----------------------------------------------------------------------------
  // Saves the frame (Frame::Push) and then the multipliers; the multiplier storage doubles
  // its capacity when full, starting from 1.
  void Push();
  // Restores the frame (Frame::Pop) and then, when the history is not empty, the most
  // recent multipliers, removing them. Both stay in step as long as the frame's own stack
  // is pushed and popped only through this object.
  void Pop();
  // Saved multiplier records, and the capacity of their storage (-1 before the first Push).
  int GetStackCount() const { return m_stack.Count(); }
  int GetStackSize() const { return m_stack.Size(); }
};

}  // namespace Qz
