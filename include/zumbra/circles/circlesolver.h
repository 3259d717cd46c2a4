#pragma once
// CircleSolver: the extrema of a distance as a point runs around a circle. The circle is
// parametrised by the angle t in a frame of its own (origin the centre, axis 2 the normal),
// P(t) = (r cos t, r sin t, 0), and the distance from P(t) to a target (another circle's
// ring, a line, or a line seen under a cone angle) is handed to the scalar solver as a
// function of t. The circle distances (Circle::FindNearestPoints, DistCircles, DistConical)
// build one on the stack for a query.
//
// Every query answers 1e307 when it finds nothing: no circle, no minimum, a failed root
// solve, a radius of at most 1e-10 or no apex in the conical case. Two-point outputs are
// arrays of two points: the nearest (or farthest) pair first, then the pair of the other
// local extremum when there is one. The points come back in space.
#include <zumbra/circles/circle.h>
#include <zumbra/export.h>
#include <zumbra/frames/frame.h>
#include <zumbra/lines/ray.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/solvers/scalarsolver.h>
#include <zumbra/suite/base/range.h>

namespace Qz {

class DistContext;

class ZUMBRA_API CircleSolver : public ScalarSolver {
 public:
  // The size of the buffer of derivative samples: the samples are doubled from 4 while they
  // fit.
  static constexpr int kSampleBuffer = 32;
  // The most samples of f that an arc search takes.
  static constexpr int kSearchSamples = 16;

  Circle* m_pCircle;          // the circle run around; not owned
  Frame m_frame;              // the circle's frame: origin c, axis 2 the normal
  Circle m_targetCircle;      // the target circle in space
  Circle m_localCircle;       // the same in m_frame's coordinates
  Ray m_targetLine;           // the target line in space
  Ray m_localLine;            // the same in m_frame's coordinates
  int m_nMode = 0;            // the target: 0 a circle, 1 a line, 2 a line under a cone
  mutable SMat m_ptOnCircle;  // P of the last evaluation, frame coordinates
  mutable SMat m_ptOnTarget;  // its nearest target point Q, frame coordinates
  double m_dConeAngle = 0;    // the cone angle of the conical function

  // A solver on `circle` (not owned). The clamp flag is cleared: derivatives near an
  // interval's upper end are taken where asked.
  explicit CircleSolver(Circle* circle);
  ~CircleSolver() override;
  CircleSolver(CircleSolver const&) = delete;
  CircleSolver& operator=(CircleSolver const&) = delete;

  // f(t): the distance from P(t) to the target (the ring of the target circle whatever its
  // disk flag, or the target line); P and Q are kept.
  double GetExtremFuncVal(double t) const override;
  // g(t): the cone angle minus the angle at which the segment from P(t) to the target line,
  // within the plane through the axis and P(t), meets the line's direction. The abort flag
  // is set to 1 (and 1e307 returned) when the line does not meet that plane; where P lies on
  // the line the angle has no value and g is 0 (a solution of distance 0).
  double GetSolverBrentMethodFunctValue(double t) override;

  // Copies the target in space into its local twin in m_frame's coordinates.
  void PrepareTarget();

  // The nearest (or farthest) points of the circle's ring and `line`, and their distance,
  // two pairs into onCircle and onLine (each optional); `one` (optional) is true when one
  // pair was found. A line on the axis is r away from every ring point.
  double NearestPointsToLine(Ray& line, bool* one, SMat* onCircle, SMat* onLine, bool nearest);
  // The distance between the two rings, with the nearest pair and, when there is one, the
  // pair of the next local minimum. The circle with the larger radius should be the
  // solver's: its angle is what is sampled.
  double DistToCircle(Circle& other, SMat* onThis, SMat* onOther);
  // The rings of two circles with parallel normals: the distance of their nearest points,
  // sqrt(d^2 + t^2) with t the height of the other centre over this plane and d the gap of
  // the rings in projection (0 where they cross), one pair.
  double DistParallelCircle(Circle& other, SMat* onThis, SMat* onOther);
  // Brackets of the minima among n derivative samples w[k] at the angles k 2 pi / n, as index
  // ranges [first negative sample, first positive one] or [k, k] for a flat minimum at a
  // sample, scanned cyclically from index 0; at most `maxBrackets` of them into brackets.
  // The number found.
  int FindMinimumBrackets(int n, double* w, Range* brackets, int maxBrackets = 2) const;
  // Doubles n derivative samples in place: w[2k] keeps sample k, w[2k + 1] gets the
  // derivative at the midpoint after it. w holds 2n values; nothing for n outside 1..64.
  void RefineSamples(int n, double* w) const;
  // The conical distance to `line` under `angle` (see Circle::DistConical): one solve over
  // the whole range when ctx asks for one range, else two halves, the better one winning
  // (the second on a tie) and its results copied into ctx.
  double DistConicalToLine(Ray& line, double angle, DistContext* ctx);
  // One conical solve: over [0, pi] without a context; with one, over the half-turn of
  // angles between the line's direction and its opposite in the frame's plane, narrowed by
  // 0.001 at each end and cut at 0 to the half that ctx->m_nBranch names unless it asks
  // for one range. The circle point goes through ctx->m_pPt1, the line point through
  // m_pPt2 (each when set) and the distance into ctx->m_dMinDist.
  double SolveConicalHalf(double angle, DistContext* ctx);

 private:
  // Mode, origin, axis 2 along the normal; with a reference point R, axis 0 towards R's
  // projection into the circle's plane.
  void Aim(int mode, SMat const* reference);
  // A frame point in space.
  SMat InSpace(SMat p) const {
    m_frame.ToGlobal(p);
    return p;
  }
  // The least of sign f over [a, b], f unimodal there, by Brent's minimiser; its angle into
  // at.
  double Minimise(double a, double b, double sign, double& at) const;
  // The extrema of f around the whole circle (minima when wantMin, else maxima), best first,
  // at most maxOut of them: every extremum of kSampleBuffer samples refined between its
  // neighbours. Their angles into at, their values into value; the count comes back.
  int CircleExtrema(bool wantMin, double* at, double* value, int maxOut) const;
  // The least (wantMin) or greatest f on [lo, hi]: n + 1 samples (n at most kSearchSamples),
  // every sampled extremum refined between its neighbours; its angle into `at`, P and Q left
  // there.
  double SearchArc(double lo, double hi, int n, bool wantMin, double& at) const;
  // The arc of angles under which the target ring is seen from the axis, where every minimum
  // of f lies (the ring point nearest to a point lies in its direction). False when the
  // target ring winds around the axis, comes near it, or is seen under half a turn or more.
  bool TargetWindow(double& lo, double& hi) const;
  // The least f of every minimum bracketed among the samples, and the next least.
  double LeastMinimum(int n, double* w, SMat* onThis, SMat* onOther);
};

}  // namespace Qz
