#pragma once
// Movement: a rigid motion, a rotation by `angle` (radians, right-hand rule) about the line
// `axis` followed by the translation `translation`; applied to frames, points and vectors.
// TransformParametric: a movement with per-axis scale factors about a centre, for planar use
// (it transforms 2D points) and persisted as XML.
//
// Angles of at most 1e-10 in magnitude count as no rotation in every Movement member but
// MoveVect (TransformParametric::Transform turns by any angle). An axis whose direction is
// shorter than 1e-10 turns nothing: the rotation steps are skipped and only the translation
// acts.
#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/lines/ray.h>

namespace Qz {

class Frame;
class PCExBase;
class Point2D;

class ZUMBRA_API Movement {
 public:
  double angle = 0;  // rotation angle about the axis line
  Ray axis;          // the axis line: point (0,0,0), direction (1,0,0), kind tag -1
  SMat translation;  // applied after the rotation

  // --- construction and assignment --------------------------------------------------------
  // No rotation, no translation.
  Movement() = default;
  // The copy, operator= and Copy take the angle, the axis with its point, direction and
  // kind tag, and the translation.
  Movement(Movement const& m);
  Movement& operator=(Movement const& m);
  void Copy(Movement const& m) { *this = m; }
  virtual ~Movement();

  // Angle 0, axis direction (1,0,0), translation 0; the axis point and kind tag stay.
  void Reset();

  // --- tests ------------------------------------------------------------------------------
  // No rotation (|angle| <= 1e-10) and a translation shorter than 1e-10.
  bool IsTrivial() const;
  // No rotation: |angle| <= 1e-10, whatever the translation.
  bool IsTranslation() const;
  // A pure rotation or a pure translation: true when there is no rotation, otherwise only
  // when the translation is shorter than 1e-10.
  bool IsSimple() const;

  // --- application ------------------------------------------------------------------------
  // Global motion of f: the origin turns about the axis line and the axes about its
  // direction (skipped for no rotation), then the origin moves by the translation, read in
  // global coordinates (applied as the local displacement of its components along f's
  // axes, which is the same for orthonormal axes).
  void Move(Frame& f) const;
  // Local motion of f: first the origin moves by the translation read in f's own
  // coordinates, then (unless there is no rotation) the axes turn about the axis direction
  // read in f's coordinates, about the moved origin. The axis point is not used.
  void MoveLoc(Frame& f) const;
  // v turned about the axis direction by the angle, with no threshold on the angle; a zero
  // direction leaves v as it is. The translation does not act on a vector.
  void MoveVect(SMat& v) const;
  // p turned about the axis line (skipped for no rotation), then translated.
  void MovePoint(SMat& p) const;
  // The same on three doubles; nothing for a null pointer.
  void MovePoint(double* const p) const;
  // Re-expresses this movement in f's coordinates: the axis line is converted as a line
  // (its point as a point, its direction as a vector) and the translation as a vector,
  // A^T t. For a right-handed orthonormal f, moving f-local coordinates by the result is
  // the same as moving the global ones by this movement and converting them to f; a
  // left-handed f reverses the sense of the rotation.
  void MakeLocal(Frame const& f);
};

// A movement whose planar form also scales: p' = c + S R(angle) (p + t - c) with t the
// translation, c the centre and S the scale factors. Only x and y of the translation,
// scale and centre take part in Transform; the axis line is not used there.
class ZUMBRA_API TransformParametric : public Movement {
 public:
  double scale[3] = {1, 1, 1};   // per-axis scale factors
  double centre[3] = {0, 0, 0};  // centre of rotation and scaling
  unsigned char dimension = 3;   // components of scale and centre that are persisted

  // Default movement, scale (1,1,1), centre 0, dimension 3 (or the argument).
  TransformParametric() = default;
  explicit TransformParametric(unsigned char dim) : dimension(dim) {}
  // Takes only the scale, centre and dimension: a copy made by value has the default
  // movement (angle 0, no translation, the default axis), whatever the source's. operator=
  // copies everything, movement part included.
  TransformParametric(TransformParametric const& tp);
  TransformParametric& operator=(TransformParametric const& tp);
  // Takes only the scale, centre and dimension; this object's movement part stays.
  void Copy(TransformParametric const& tp);
  ~TransformParametric() override;

  // p' = c + S R(angle) (p + t - c) in the plane: translated by (t.x, t.y), turned about the
  // centre counter-clockwise by the angle (for every angle) and scaled from the centre.
  void Transform(Point2D& p) const;
  // The same on x and y in an array of two doubles; nothing for a null pointer.
  void Transform(double* const xy) const;
  // Element "TP" with "Sc" (the scale) and "Cr" (the centre), `dimension` doubles each (no
  // more than three; none for dimension 0). Neither the movement part nor the dimension is
  // stored. Loading looks for "TP" among the children of the current element; without it,
  // nothing changes. "Sc" and "Cr" are each taken only when they hold `dimension` finite
  // numbers; otherwise that vector keeps its values. A failing DOM call raises _com_error
  // (with the persistence context of this library none can: see the source).
  void PersistXML(PCExBase& ctx);
};

}  // namespace Qz
