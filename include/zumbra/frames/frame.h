#pragma once
// Frame: a coordinate system given by an origin and three axis vectors, all in the global
// (parent) coordinates. The axes are normally unit and mutually orthogonal; the 3 x 3 axis
// matrix A holds them as columns (A[r][i] = component r of axis i), so a local point p is the
// global point A p + origin and a global point g the local point A^T (g - origin).
//
// Besides its twelve doubles of geometry a frame keeps a private undo history of that
// geometry (the state stack: Push, Pop, Discard, PopDifferent) and a cached handedness whose
// freshness follows the modification stamps of UpdatableVal. Copying, comparing and the
// stack work on the twelve doubles only; stamps, cache and stack are never copied between
// frames (the stack keeps the modification stamp with each saved state).
//
// Tolerances: 1e-10 for normalisation and component comparisons, 1e-13 for the
// orthogonalisation steps (SMat::MakeOrtho), 1e-7 for identity and standard-axis tests and
// 1e-6 for IsValid. Every member that changes the geometry stamps the frame modified
// (the virtual SetModifiedNow), unless its comment says otherwise.
#include <string>

#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/module/statestack.h>
#include <zumbra/suite/base/stamps.h>
#include <zumbra/suite/types.h>

namespace Qz {

class AffinTransf;
class H;
class Mat;
class MatSq;
class PCExBase;
class Plane;
class Point2D;
class Ray;
class Rotation;
struct IFrame;
struct IFrame_Qz;
struct ISection;

class ZUMBRA_API Frame : public UpdatableVal {
 public:
  // Which global direction axis 2 coincides with when every axis lies along a global axis.
  enum EStdOrientation {
    eStdNone = 0,    // not a standard orientation
    eStdPlusZ = 1,   // axis 2 along +Z
    eStdMinusZ = 2,  // axis 2 along -Z
    eStdPlusX = 3,   // axis 2 along +X
    eStdMinusX = 4,  // axis 2 along -X
    eStdPlusY = 5,   // axis 2 along +Y
    eStdMinusY = 6,  // axis 2 along -Y
  };

 private:
  // The state stack: saved count, owned storage of frames, the attached frame (this one),
  // capacity (-1 while none is attached) and initial capacity (1).
  internal::StateStack<Frame, Frame> m_stack;

 public:
  SMat origin;   // origin point, global coordinates
  SMat axes[3];  // axes 0, 1, 2 (x, y, z), global coordinates

 private:
  bool m_bPositive = true;  // right-handed axes; trusted only while !IsOutOfDate()

 public:
  // --- construction and assignment --------------------------------------------------------
  // Identity: origin (0,0,0), axes (1,0,0), (0,1,0), (0,0,1).
  Frame();
  // An unset frame, filled in right away by its user: origin and all three axes (0,0,0),
  // not valid, not stamped. The argument is not used.
  explicit Frame(unsigned char unset);
  // Origin (0,0,0); axis 2 along `z`, completed right-handed by SetAxisRand(2, z, -1).
  explicit Frame(SMat const& z);
  // Origin at the ray's point; axis 2 along its direction, completed by SetAxisRand.
  explicit Frame(Ray const& r);
  // Copies the geometry; the copy has a fresh, unattached stack and is stamped modified.
  Frame(Frame const& f);
  // operator=, Copy and Replicate copy the geometry (twelve doubles) and stamp this frame.
  Frame& operator=(Frame const& f);
  void Copy(Frame const& f) { *this = f; }
  void Replicate(Frame const& f) { *this = f; }
  // Copies the three axes only, then stamps.
  void CopyOrientation(Frame const& f);
  // From the suite's frame interfaces: an unset frame (as Frame(unsigned char)) given, when
  // the pointer is not null, the origin and axes 0 and 1 read through it and axis 2 rebuilt
  // by Init(2, true). A read that fails leaves that part as it was (unset: (0,0,0)).
  explicit Frame(IFrame* f);
  explicit Frame(IFrame_Qz* f);
  // Nothing for a null pointer; otherwise as the constructors above, on this frame's parts.
  void Copy(IFrame* f);
  void Copy(IFrame_Qz* f);
  // Nothing for a null pointer; otherwise writes the origin (SetOrigin) and axes 0 and 1
  // (SetAxes(0, axis 0, 1, axis 1)) through the interface, whose setters decide what they
  // take.
  void CopyTo(IFrame* f) const;

  // --- state stack (virtual slots in this order after SetModifiedNow) ---------------------
  // Releases the state storage and the saved frames.
  virtual ~Frame();
  // Restores the most recently saved geometry and its modification stamp and removes the
  // state; the handedness cache is refreshed from the restored axes. Nothing on an empty
  // stack.
  virtual void Pop();
  // Removes the most recent state without restoring it; true when it differed from the
  // current geometry (operator==). False on an empty stack.
  virtual bool Discard();
  // Saves the geometry and the modification stamp. Attaches storage first when none is
  // attached; a full stack doubles its capacity (1 when it was not positive), keeping every
  // saved state. The states moved to the grown storage are stamped at that moment, so an
  // older state popped later brings back that stamp, not the one it was saved with.
  virtual void Push();
  // Number of saved states.
  virtual int GetStackCount() const;
  // Capacity of the storage; -1 before any is attached.
  virtual int GetStackSize() const;
  // Attaches fresh storage of `size` states (negative: the initial capacity). States already
  // saved are carried over as far as they fit, stamped as a growth stamps them; the count is
  // cut to the new size.
  virtual void AttachStack(int size);
  // Restores and removes the most recent state only when it differs from the current
  // geometry (operator==); true when it did. False, stack unchanged, otherwise.
  virtual bool PopDifferent();
  // Capacity used when storage is attached without an explicit size (default 1).
  virtual void SetInitialStackSize(short size);
  // Forgets every saved state; the storage stays attached.
  void ResetStack();
  // The i-th saved state from the top (0 = most recent); null when i is negative or not
  // below the count.
  Frame* GetState(int i) const;

  // --- access -----------------------------------------------------------------------------
  SMat GetOrigin() const { return origin; }
  // Writing through the reference does not stamp the frame.
  SMat& GetOriginRef() { return origin; }
  void SetOrigin(SMat const& p);
  void SetOrigin(double x, double y, double z);
  // Axis i (0..2; not checked).
  SMat GetAxis(unsigned char i) const { return axes[i]; }
  void GetAxis(int i, SMat& out) const { out = axes[i]; }
  void GetAxis(int i, double& x, double& y, double& z) const { axes[i].GetCoord(x, y, z); }
  // The line through the origin along axis i (0..2; not checked).
  void GetAxis(int i, Ray& out) const;
  // The plane through the origin with normal axis i (a ray read as a plane); nothing when i
  // is outside 0..2.
  void GetPlane(int i, Ray& out) const;
  // Stores v as axis i and normalises it (1e-10); stamps only when some component of v
  // differs from the stored axis by more than 1e-10. False for i > 2 (nothing changed) and
  // when v is too short to normalise (axis i then holds v as given).
  bool SetAxis(unsigned char i, SMat const& v);
  // As above, always stamping.
  bool SetAxis(unsigned char i, double x, double y, double z);
  // Nothing when i is outside 0..2. Otherwise the origin becomes the ray's point and axis i
  // its direction: completed right-handed by SetAxisRand when `complete`, else stored as is.
  void SetAxisRay(int i, Ray const& r, bool complete);
  // Writes A into the first three columns of `m`, which must have three rows and at least
  // three columns.
  void GetMatrix(Mat& m) const;
  // Axis i := column i (rows 0..2); with more than three columns the origin := column 3.
  // Then stamps and repairs the axes with MakeValid(0) (whose result comes back).
  bool FromMatrix(Mat const& m);
  // Identity geometry.
  void Reset();
  // Identity axes, origin kept.
  void ResetOrientation();
  // All three axes (0,0,0).
  void MakeInvalid();
  // Origin p0 and axis i along p1 - p0, completed by SetAxisRand. False for i >= 3 (nothing
  // changed) and when p1 - p0 is shorter than 1e-10 (the origin has moved already).
  bool Define(SMat const& p0, unsigned char i, SMat const& p1);

  // --- building and repairing the axes ----------------------------------------------------
  // Axis i := axis j x axis k (j, k the next two indices cyclically), negated when not
  // rightHanded; no normalisation. True when the result has a component above 1e-10.
  bool Init(int i, bool rightHanded);
  // Keeps axis `first` (not even normalised), makes axis `second` orthogonal to it and
  // unit, and rebuilds the third as their unit cross product, signed so that the frame is
  // right-handed exactly when `rightHanded`. False when first == second or `second` cannot
  // be made orthogonal and unit; then the result of the cross product's normalisation.
  bool Init(int first, int second, bool rightHanded);
  // Normalises axis `first`, orthogonalises and normalises `second`, then
  // Init(first, second, true). Nothing when first equals second or third or an index is
  // above 2.
  void InitInOrder(unsigned char first, unsigned char second, unsigned char third);
  // Axes a and b from va (normalised) and vb (orthogonalised against va and normalised),
  // the third rebuilt by Init(a, b, rightHanded). False, frame untouched, for a bad or equal
  // index pair and for vectors that cannot be normalised or orthogonalised.
  bool SetAxes(int a, SMat va, int b, SMat vb, bool rightHanded);
  // Rebuilds axis k (reduced modulo 3, negative k wrapping) from the other two of the three
  // vectors v[0..2], indexed like the axes.
  bool SetAxes(int k, SMat const* v, bool rightHanded);
  // Right-handed frame with axis i along v (normalised). `other` (-1, or equal to i: any
  // orthogonal vector) is made orthogonal to v from its current value; the third axis
  // completes the system. False when v is too short (axis i then holds v as given).
  bool SetAxisRand(int i, SMat const& v, int other);
  // Axis 0 along xDir, axis 2 along zDir (made orthogonal to xDir first when needed; the
  // caller's vectors are not changed), axis 1 rebuilt by Init(1, rightHanded); then, for
  // |angle| > 1e-10, the frame turns about its axis 0 by -angle (rightHanded) or +angle.
  // False when the rebuilt axis 1 vanishes (parallel or zero input).
  bool SetOrientation(SMat const& xDir, SMat const& zDir, double angle, bool rightHanded);
  // Axis 2 towards `target` (away from it when !toward), axis 1 from `up`, right-handed.
  // False when the target is at the origin or `up` is parallel to the line of sight.
  bool LookAt(SMat const& target, SMat const& up, bool toward);
  // Keeps axis 2 and turns axis 0 towards the part of v orthogonal to it. False when v is
  // parallel to axis 2.
  bool Align(SMat const& v);
  // Repairs the axes: normalises them, orthogonalises one against axis `keep` (0, 1, else
  // 2), rebuilds the remaining one with the handedness the frame had before. False when
  // the orthogonalisation fails (nothing rebuilt) and when the rebuilt axis has no
  // component above 1e-10 (all-zero or vanishing axes: the frame stays invalid).
  bool MakeValid(int keep);
  // Origin x within 1e100, axes unit within 1e-6 and pairwise orthogonal within 1e-6.
  bool IsValid() const;
  // Normalises the three axes (1e-10; an axis too short is left as it is).
  void Normalize();
  // Axis a made orthogonal to axis b; stamps only when a component changed by more than
  // 1e-10. False when that fails.
  bool makeAxisOrtho(unsigned char a, unsigned char b);
  // Axis a normalised; stamps only when a component changed by more than 1e-10. False when
  // the axis is too short.
  bool normalizeAxis(unsigned char a);
  // Exchanges two axes; nothing for equal indices or one outside 0..2.
  void SwapAxes(int a, int b);
  // Negates axis i; nothing for i >= 3.
  void SwapDirection(unsigned char i);
  // Negates axis i (0..2, not checked).
  void Reflect(int i);
  // Negates axis 2, changing the handedness.
  void SwapOrientation();
  // Reflects the frame in the plane: the origin as a point, each axis as a vector; with
  // keepHandedness axis 2 is negated afterwards, so that the image stays right-handed when
  // the frame was. Stamps.
  void Mirror(Plane const& plane, bool keepHandedness);

  // --- handedness and standard orientations -----------------------------------------------
  // True for right-handed axes (det A > 1e-10). The answer is cached; reading it after a
  // stamped change recomputes it, so even this read is a mutation.
  bool GetOrientation();
  bool IsPositive() { return GetOrientation(); }
  // The first global coordinate c along which axis i lies (| |axis i[c]| - 1 | < 1e-7), with
  // `positive` telling its sign; -1 (positive untouched) when none.
  int FindStdAxis(unsigned char i, bool& positive) const;
  // Which global direction axis 2 takes when the axes are standard; eStdNone otherwise.
  EStdOrientation GetStdOrientation() const;

  // --- comparison -------------------------------------------------------------------------
  // Origin and all three axes componentwise within 1e-10.
  bool operator==(Frame const& f) const;
  bool operator!=(Frame const& f) const { return !(*this == f); }
  // Origins and axes 0 and 1 componentwise within tol (raised to 1e-10 at least); axis 2 is
  // not compared, so a mirrored twin is the same.
  bool IsSame(Frame const& f, double tol) const;
  // Axes 0 and 1 componentwise within tol.
  bool IsSameOrientation(Frame const& f, double tol) const;
  // |origin|^2 <= tol, |axis0.x - 1| <= tol and |axis1.y - 1| <= tol; nothing else is tested.
  bool IsIdentity(double tol) const;
  bool IsIdentity() const { return IsIdentity(kIdentityTol); }
  // IsIdentity(tol) without the origin test.
  bool IsIdentityOrientation(double tol) const;

  // --- motions ----------------------------------------------------------------------------
  // Local displacements: the origin moves by d.x axis0 + d.y axis1 + d.z axis2.
  void Translate(SMat const& d);
  void Translate(double dx, double dy, double dz);
  // Along axis i by d.
  void Translate(double d, int i);
  // Global displacement: origin += d.
  void TranslateGlob(SMat const& d);
  // Turns the two other axes about axis i (0..2) by angle (right-hand rule); the origin
  // stays. Nothing for |angle| < 1e-10.
  void Rotate(double angle, int i);
  // Turns the axes about the global direction `axis` through the origin (right-hand rule,
  // the axis normalised here); the origin stays. Nothing when the axis is shorter than 1e-10.
  void Rotate(SMat const& axis, double angle);
  // Turns the frame about a global line: the origin about the line, the axes about its
  // direction.
  void Rotate(Ray const& line, double angle);
  // Turns the axes about r's axis, taken in local coordinates. Nothing for a trivial
  // rotation (|angle| < 1e-10 or |axis|^2 < 1e-10).
  void Rotate(Rotation const& r);
  // As Rotate(axis, angle) with the axis in local coordinates.
  void RotateLoc(SMat const& axis, double angle);
  // Turns the frame about a line given in local coordinates (read with the frame as it was
  // before the motion): the axes about its direction, the origin about the line.
  void RotateLoc(Ray const& line, double angle);
  // Turns the whole frame (origin and axes alike) about global coordinate axis i (0..2)
  // through the global origin, by the rotation of SMat::Rotate(angle, i).
  void RotateGlobal(int i, double angle);

  // --- points, vectors and rays (converted in place) --------------------------------------
  // v := A v. The point and vector conversions are inline: they are the inner steps of
  // every caller that moves geometry between frames.
  void ToGlobalVector(SMat& v) const {
    v = SMat(axes[0].x * v.x + axes[1].x * v.y + axes[2].x * v.z,
             axes[0].y * v.x + axes[1].y * v.y + axes[2].y * v.z,
             axes[0].z * v.x + axes[1].z * v.y + axes[2].z * v.z);
  }
  // p := A p + origin.
  void ToGlobal(SMat& p) const {
    ToGlobalVector(p);
    p += origin;
  }
  void ToGlobal(HvPoint& p) const;
  // v := A^T v.
  void ToLocalVector(SMat& v) const { v = SMat(axes[0].Prod(v), axes[1].Prod(v), axes[2].Prod(v)); }
  // p := A^T (p - origin).
  void ToLocal(SMat& p) const {
    p -= origin;
    ToLocalVector(p);
  }
  void ToLocal(Point_Qz& p) const;
  // The ray's point as a point and its direction as a vector (no renormalisation).
  void ToGlobal(Ray& r) const;
  void ToLocal(Ray& r) const;
  // p from this frame's local coordinates to f's: f.ToLocal(ToGlobal(p)).
  void ToFrame(Frame const& f, SMat& p) const;
  // The same computation as ToFrame (both origins take part).
  void ToFrameVector(SMat& v, Frame const& f) const;
  void ToFrame(Frame const& f, Ray& r) const;

  // --- frames -----------------------------------------------------------------------------
  // g from this frame's local coordinates to global ones. The result is orthonormal and
  // right-handed, or keeps g's handedness when keepHandedness; g is stamped.
  void ToGlobal(Frame& g, bool keepHandedness) const;
  void ToGlobal(Frame& g) const { ToGlobal(g, false); }
  // g from global coordinates to this frame's local ones (axes not renormalised).
  void ToLocal(Frame& g, bool keepHandedness) const;
  void ToLocal(Frame& g) const { ToLocal(g, false); }
  // The composition this f (f read in this frame's coordinates), through the 4 x 4
  // matrices; the result has a fresh stack and repaired axes.
  Frame operator*(Frame const& f) const;
  // this := this f.
  Frame& operator*=(Frame const& f);
  // this := f this.
  void MultLeft(Frame const& f);
  // This frame expressed in f: f.ToLocal(copy, false). (f * g) / f gives g back.
  Frame operator/(Frame const& f) const;
  Frame& operator/=(Frame const& f);
  // The inverse transform: A := A^T, origin := -A^T origin. No validity check.
  void Invert();

  // --- matrices and transforms ------------------------------------------------------------
  // Axis i := column i of m (rows 0..2).
  void SetAxes(Mat const& m);
  // m (3 x 3 or 4 x 4): the axes as columns, for 4 x 4 with the origin in column 3 and
  // (3,3) = 1 (row 3, columns 0..2, not written). A frame that fails IsValid is first
  // repaired (MakeValid(0), and identity axes when even that leaves an axis that is not
  // unit: the member is const but repairs the frame), and m is filled from the repaired
  // frame.
  void ToMatrix(Mat& m) const;
  // The 4 x 4 form in column-major order: out[0..2] axis 0, out[4..6] axis 1, out[8..10]
  // axis 2, out[12..14] origin, out[15] = 1, out[3] = out[7] = out[11] = 0.
  void ToMatrix(double* const out) const;
  // A into the first three columns of m (three rows, at least three columns) and the origin
  // into t.
  void GetTransform(Mat& m, SMat& t) const;
  // Applies the 4 x 4 homogeneous transform T on the left: FromMatrix(T M).
  void SetTransform(MatSq const& T);
  // The transform's matrix := A (3 x 3, sized here) and its translation := the origin: the
  // map from local to global coordinates (frame_affine.cpp).
  void GetTransform(AffinTransf& t) const;
  // t := the mirror in the plane through the origin spanned by axes 1 and 2, in global
  // terms: matrix A S A^-1 with S = diag(-1, 1, 1), translation origin - matrix origin; what
  // t held is not read. An axis matrix with no inverse (singular, as for parallel or
  // vanishing axes) is used in place of its inverse, so such a frame gives A S A, not a
  // mirror (frame_affine.cpp).
  void ToGlobal(AffinTransf& t) const;

  // --- projection to the plane of axes 0 and 1 --------------------------------------------
  // q := (local x, local y) of the point p; *h := local z when h is given.
  void Project(SMat const& p, Point2D& q, double* h = nullptr) const;
  void Project(SMat const& p, Qz2d& q, double* h = nullptr) const;
  // q := (v . axis0, v . axis1).
  void ProjectVector(SMat const& v, Point2D& q) const;
  void ProjectVector(SMat const& v, Qz2d& q) const;
  // p := the global point of local (q.x, q.y, 0).
  void To3D(Point2D const& q, SMat& p) const;
  void ToGlobal(Point2D const& q, SMat& p) const { To3D(q, p); }
  // p := the global point of local (q.x, q.y, z).
  void To3DEx(Point2D const& q, double z, SMat& p) const;

  // --- orientation and distance -----------------------------------------------------------
  // Axis and angle (radians, right-hand rule) of the rotation A, so that the identity frame
  // turned by r has this frame's axes. The identity gives (1,0,0) and 0, never NaN even when
  // rounding puts the cosine outside [-1, 1]; near a half turn MatSq::GetRotation finds the
  // axis and the angle keeps the sense of the rotation. Repairs an invalid frame as ToMatrix.
  void GetRotation(Rotation& r) const;
  // The unit quaternion of the axes (H::FromAxes).
  H GetOrientationQuaternion() const;
  // The angle in [0, pi] of the rotation between the two orientations.
  double GetOrientationsDistance(Frame const& f) const;
  // The largest of |axis_i - f.axis_i| (i = 0, 1, 2) and |origin - f.origin|.
  double Dist(Frame const& f) const;
  // Interpolation: t = 0 gives f1, t = 1 gives f2. The origin goes linearly; the two axes
  // that agree best (axis 1 only as the best) go along great arcs (SMat::CombineS2) and the
  // third is rebuilt right-handed. Frames with no comparable axes move only the origin.
  void Combine(Frame const& f1, Frame const& f2, double t);

  // --- output -----------------------------------------------------------------------------
  // "Frame: Identity\n", "Frame: Loctn:   1.0000    2.0000    3.0000 Orient: Identity\n" or a
  // header line and three rows of origin and axes (see ToString(bool, bool)).
  std::string ToString() const { return ToString(true, true); }
  // The title "Frame: " when withTitle. An identity orientation gives "Identity" (origin
  // within 1e-7 squared of 0) or "Loctn:%9.4f %9.4f %9.4f Orient: Identity", then "\n" when
  // withNewline. Otherwise the header line "Location              Axis 0     \t        Axis 1
  //               Axis 2\n" and a row "     %9.4f         %9.4f         %9.4f         %9.4f\n"
  // per coordinate (origin, axis 0, axis 1, axis 2), whatever withNewline says.
  std::string ToString(bool withTitle, bool withNewline) const;
  // A viewer section (kind 9) drawing the three axes from the origin, `size` long, coloured
  // red, green, blue with a black origin, named "Frame <address>". Null without a viewer or
  // when an interface of the section is missing.
  ISection* CreateDump(double size);
  // Shows CreateDump(size) in the debug viewer with this frame as its owner and b1 as the
  // show flag; b2 is not used.
  void Dump(double size = 1, bool b1 = true, bool b2 = false);
  // Element "Fr" with the origin "O" and, unless the orientation is the identity's, axes
  // "A0" and "A1" (three doubles each). An identity frame stores nothing; loading without
  // "Fr" gives the identity, and an absent "A0" or "A1" reads as the identity's axis. The
  // loaded axes are made orthonormal and right-handed (axis 2 is rebuilt, never stored).
  void PersistXML(PCExBase& ctx);

 private:
  // Copies the twelve doubles of geometry, nothing else.
  void CopyGeometry(Frame const& f);
  // Recomputes the handedness cache from the axes and marks it fresh.
  void RefreshOrientation();
  // Repairs an invalid frame in place for the matrix forms (see ToMatrix).
  void RepairForMatrix() const;
};

}  // namespace Qz
