"""The documented members of the bound classes beyond the tour: per class a table of
members checked against numpy or against other members (round trips and identities), and
the members whose indices or matrix shapes the library leaves to its caller refusing bad
ones with an exception instead of reading past a buffer."""
import math

import numpy as np
import pytest

import zumbra as z


def a(v):
    return np.asarray(v, dtype=float)


def close(x, y, tol=1e-12):
    return np.allclose(a(x), a(y), rtol=0, atol=tol)


def unit(rng):
    v = rng.normal(size=3)
    return v / np.linalg.norm(v)


def test_smat_members_agree_with_numpy(rng):
    for _ in range(20):
        u, v, w = (rng.uniform(-3, 3, 3) for _ in range(3))
        U, V, W = z.SMat(u), z.SMat(v), z.SMat(w)
        cases = [
            (U.Area(V), np.linalg.norm(np.cross(u, v))),
            (U.ProdScalar(V, W), (v - u) @ (w - u)),
            (U.SafeNorm(), np.linalg.norm(u)),
            (U.SquareDist(V), np.sum((u - v) ** 2)),
            (U.GetRatio(V, W), (u - v) @ (w - v) / np.sum((w - v) ** 2)),
            (U.GetMinAbsCoord(), (np.min(abs(u)), int(np.argmin(abs(u))))),
            (U.GetCoord(), tuple(u)),
            (U.ToMat(True).to_numpy().ravel(), u),
            (U.ToMat(False).to_numpy().shape, (1, 3)),
            (z.SMat(U.ToMat(False)), u),
            (U.GetOrientation(V, W), np.sign(np.linalg.det([u, v, w]))),
            (U.GetOrient(V, W), 1 if np.linalg.det([u, v, w]) > 0 else 0),
            (U.Angle(V, W), np.arccos((v - u) @ (w - u) / np.linalg.norm(v - u) / np.linalg.norm(w - u))),
            (U.GetAngleLines(V), min(U.Angle(V), math.pi - U.Angle(V))),
            ([U.GetElem(i) for i in range(3)], u),
            ([U.GetElement(i) for i in (1, 2, 3)], u),
            (U.IsComplanar(V, U + V), True),
        ]
        c = z.SMat()
        c.Combine(U, V, 0.25)
        cases.append((c, 0.75 * u + 0.25 * v))
        c = z.SMat()
        c.Mult(z.Mat(np.outer(v, w)), U)
        cases.append((c, np.outer(v, w) @ u))
        c = z.SMat()
        c.Mult(z.Mat(np.outer(v, w)[:, :2].copy()), z.Mat(np.column_stack([u[:2], w[:2]])))
        cases.append((c, np.outer(v, w)[:, :2] @ w[:2]))  # the second column of b
        p = z.SMat(U)
        p.ProjectToPlane(V)
        cases.append((p, u - (u @ v) / (v @ v) * v))
        p = z.SMat(U)
        p.ProjectToPlane(V, W)
        n = np.cross(v, w) / np.linalg.norm(np.cross(v, w))
        cases.append((p, u - (u @ n) * n))
        o = U.GetAnyOrthoVect()
        cases += [(o.Norm(), 1.0), (o.Prod(U), 0.0)]
        # Rotations about a coordinate axis and about the same axis as a vector agree (the
        # y rotation turns (x, z) as a plane rotation: the other sense).
        for k, sense in ((0, 1), (1, -1), (2, 1)):
            r1, r2 = z.SMat(U), z.SMat(U)
            r1.Rotate(0.7, k)
            r2.Rotate(z.SMat(np.eye(3)[k]), sense * 0.7)
            cases.append((r1, r2))
        for got, want in cases:
            assert close(got, want, 1e-11), (got, want, u, v, w)

    q = z.SMat()
    q.SetCylindrical(2.0, 0.4, -1.0)
    assert close(q.GetCylindrical(), (2.0, 0.4, -1.0), 1e-15)
    assert z.SMat(5, 0, 0).GetCylindrical(angle=9.0) == (0.0, 9.0, 5.0)  # angle left as given
    q.SetEulerAngles(0.3, -0.2)
    assert q.IsUnitary() and math.atan2(q.y, q.x) == pytest.approx(0.3)
    q.SetPolar(2, math.pi / 2)
    assert close(q, (0, 2, 1), 1e-15)
    q.Copy2D((7, 8))
    assert q.CopyTo() == (7, 8) and q.z == 1
    q /= 0.0  # does nothing when d is exactly 0
    assert close(q, (7, 8, 1), 0)
    q *= 2
    assert close(q, (14, 16, 2), 0)
    assert z.SMat(3, 4, 0) == 5.0 and z.SMat(3, 4, 0) != 5.1 and z.SMat(0, 0, 1e-11) == 0.0
    assert z.SMat(0, 2, 0).GetAxis() == 1 and z.SMat(1, 2, 0).GetAxis() == -1
    assert z.SMat(1, 2, 3).IsSameDirection([2, 4, 6]) and z.SMat(1, 2, 3).IsOpposite([-1, -2, -3])
    assert z.SMat(1, 2, 3).IsCollinearDev([2, 4, 6]) == (True, 0.0)
    v = z.SMat(3, 0, 4)
    assert v.NormalizeReturnNorm() == 5 and v.IsUnitary()
    v = z.SMat(1e200, 1e200, 0)
    assert v.ScaledForNorm() == z.SMat(1, 1, 0) and v.SafeNorm() == pytest.approx(math.sqrt(2) * 1e200)
    assert not z.SMat(math.inf, 0, 0).IsFinite()
    v = z.SMat()
    assert v.SetDirection(0, 3, 4) and close(v, (0, 0.6, 0.8), 1e-16)
    v.SetCoord(2, 9)
    v.Element(1, 1, -1)
    assert v.GetCoord() == (-1, 0.6, 9)
    assert z.SMat(1, 0, 0).CrossProdNormalized([0, 2, 0], [0, 0, 3]) is True


def test_mat_members_agree_with_numpy(rng):
    A = rng.uniform(-2, 2, (4, 4))
    B = rng.uniform(-2, 2, (4, 4))
    M, N = z.Mat(A), z.Mat(B)
    cases = [
        (M.Tr(), A[0, 0] + A[1, 1] + A[2, 2]),
        (M.Prod(N), np.sum(A * B)),
        (M.Dist(N), np.linalg.norm(A - B)),
        (M.SquareDist(N), np.sum((A - B) ** 2)),
        (M.SquareNorm(), np.sum(A * A)),
        (M.NormInf(), np.max(abs(A))),
        (M.GetMax(), A.max()),
        (M.GetMax(False), A.min()),
        (M.GetRow(2).to_numpy(), A[1:2]),
        (M.GetColumn(3).to_numpy(), A[:, 2:3]),
        (M.GetMinor(1, 2, 0, 3).to_numpy(), A[1:3, 0:4]),
        (M.GetDimensions(), (4, 4)),
        (M[5], A.ravel()[5]),
        (M(2, 3), A[1, 2]),
        (M.GetElement(2, 3), A[1, 2]),
        (M.GetElement(6, -1), A.ravel()[5]),
        (-M, -A),
    ]
    for name, want in [("Mult", A @ B)]:
        P = z.Mat()
        getattr(P, name)(M, N)
        cases.append((P, want))
    P = z.Mat(A)
    P.MultLeft(N)
    cases.append((P, B @ A))
    P = z.Mat(A)
    P.MultRight(N)
    cases.append((P, A @ B))
    P = z.Mat(A)
    P @= N
    cases.append((P, A @ B))
    P = z.Mat(A)
    P += N
    P -= z.Mat(2 * B)
    P += 1.0
    P *= 2
    cases.append((P, 2 * (A - B + 1)))
    cases.append((z.Mat(A[:, :3].copy()) @ z.SMat(1, 2, 3), (A[:, :3] @ [1, 2, 3])[:, None]))
    # Rows, columns and blocks written and read back.
    P = z.Mat(4, 4)
    P.SetRow(1, z.Mat(A[2:3].copy()))
    P.SetCol(0, z.SMat(7, 8, 9))
    P.Copy(3, 2, 1, 2, 1, 3, z.Mat(B))  # B[0:2, 0:3] at (2, 1), 0-based
    want = np.zeros((4, 4))
    want[1] = A[2]
    want[:3, 0] = [7, 8, 9]
    want[2:4, 1:4] = B[0:2, 0:3]
    cases.append((P, want))
    S = z.Mat()
    S.SelectCol(M, 4, 1, 2)
    cases.append((S, A[:, [3, 0, 1]]))
    S = z.Mat()
    S.Cols(M, 2, 3)
    cases.append((S, A[:, 1:3]))
    S = z.Mat()
    S.ToZero(M)
    cases.append((S, A[:, 1:] - A[:, :1]))
    S = z.Mat(A)
    S.Swap(0, 15)
    cases.append((S[0], A[3, 3]))
    E = z.Mat(3, 3)
    E.Embed(z.Mat(A[:2, :2].copy()))
    want = np.eye(3)
    want[:2, :2] = A[:2, :2]
    cases.append((E, want))
    for got, want in cases:
        assert close(got, want, 1e-12), (got if not isinstance(got, z.Mat) else got.to_numpy(), want)

    # LU: the product of the pivots of U with the parity is the determinant.
    L = z.Mat(A)
    ok, piv, d = L.LUDecompose()
    assert ok and len(piv) == 4
    assert d * np.prod(np.diag(L.to_numpy())) == pytest.approx(np.linalg.det(A), rel=1e-12)
    ok, y = z.Mat(A[:1].copy()).GetAnySolution(3.0)
    assert ok and A[0] @ y.to_numpy().ravel() == pytest.approx(3.0)
    assert z.Mat(1, 3).GetAnySolution(3.0)[0] is False
    # The rotation matrix of FindRotation is the one of the quaternion about the same axis.
    R = z.Mat(4, 4)
    R.FindRotation(0.9, z.Mat(np.array([[0.0], [0.6], [0.8]])))
    q = z.H(0.9, z.SMat(0, 0.6, 0.8))
    assert close(R.to_numpy()[:3, :3], q.ToRotationMatrix(), 1e-15) and R(4, 4) == 1
    rigid = np.eye(4)
    rigid[:3, :3], rigid[:3, 3] = R.to_numpy()[:3, :3], [1, 2, 3]
    T = z.Mat(rigid)
    Ti = z.Mat(T)
    Ti.OrthogonalInverse()
    assert close(Ti, np.linalg.inv(T.to_numpy()), 1e-14)
    assert z.Mat(np.eye(3)).IsInteger() and z.Mat(np.eye(3)) == math.sqrt(3) and z.Mat(2, 2) == 0.0
    assert z.Mat(2, 2) != z.Mat(np.ones((2, 2))) and z.Mat(3, 1).Is3D() and not M.IsLike(z.Mat(4, 3))
    assert z.Mat(np.array([[1e307]])).IsValid() is False and z.Mat(2, 2, False).GetCount() == 0
    assert M.FindNonZeroRow() == 0 and z.Mat(2, 2).FindNonZeroRow() == -1
    ok, other = z.Mat(np.array([[1.0, 0, 0]])).GetAnyNonCollinear()
    assert ok and close(other, [[1, 0, 1]], 0)
    assert z.Mat3().E(2, 2) == 0 and close(z.H(1.0).ToRotationMatrix().GetColumnVector(1), (0, 1, 0), 0)


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: z.Mat(2, 2).Tr(), ValueError),
        (lambda: z.Mat(2, 2)[4], IndexError),
        (lambda: z.Mat(2, 2).GetElement(3, 1), IndexError),
        (lambda: z.Mat(2, 2).Swap(0, 9), IndexError),
        (lambda: z.Mat(2, 2).GetRow(3), IndexError),
        (lambda: z.Mat(2, 2).GetColumn(0), IndexError),
        (lambda: z.Mat(4, 1).SetColumn(1, z.SMat()), ValueError),
        (lambda: z.Mat(2, 2).Copy(2, 2, 1, 2, 1, 2, z.Mat(2, 2)), IndexError),
        (lambda: z.Mat(2, 2).Cols(z.Mat(2, 2), 1, 3), IndexError),
        (lambda: z.Mat(3, 3).SelectCol(z.Mat(2, 2), 1), ValueError),
        (lambda: z.Mat(2, 2).Prod(z.Mat(3, 3)), ValueError),
        (lambda: z.Mat(2, 3).MultLeft(z.Mat(3, 3)), ValueError),
        (lambda: z.Mat(2, 2).__iadd__(z.Mat(1, 1)), ValueError),
        (lambda: z.Mat(2, 2).FindRotation(1.0, z.Mat(3, 1)), ValueError),
        (lambda: z.Mat(1, 1).SetDimensions(-1, 2), ValueError),
        (lambda: z.Mat(0, 0).GetAnySolution(1.0), ValueError),
        (lambda: z.SMat().GetElem(3), IndexError),
        (lambda: z.H()[4], IndexError),
        (lambda: z.Frame().FromMatrix(z.Mat(2, 2)), ValueError),
        (lambda: z.Frame().SetAxes(z.Mat(2, 3)), ValueError),
        (lambda: z.Frame().ToMatrix(z.Mat(3, 4)), ValueError),
        (lambda: z.Frame().Reflect(3), IndexError),
        (lambda: z.Frame().GetPlane(-1), IndexError),
        (lambda: z.Frame().SetTransform(z.Mat(3, 3)), ValueError),
        (lambda: z.Triangle3D().GetSides(3), IndexError),
        (lambda: z.Plane().GetVal(0, 0, 1.0, 2.0), ValueError),
        (lambda: z.Ray().GetSegmentAtAngle(z.Ray([0, 1, 1], [1, 1, 2]), 0.3, 77), ValueError),
        (lambda: z.Plane.GetSegmLocn(4, 1), ValueError),
        (lambda: setattr(z.SegmentPoint(), "m_ePosn", -1), ValueError),
    ],
)
def test_members_refuse_bad_indices_and_shapes(call, error):
    with pytest.raises(error):
        call()


def test_quaternion_members_round_trip(rng):
    for _ in range(10):
        axis, angle = unit(rng), rng.uniform(-3, 3)
        q = z.H(angle, z.SMat(axis))
        xa, ya, za = q.ToAxes()
        for back in (z.H(xa, ya, za), z.H(q.ToRotationMatrix()), q.Log().Exp()):
            assert abs(back.Dot(q)) == pytest.approx(1, abs=1e-14) and back.Norm() == pytest.approx(1)
        g = q.GetAxis()
        r = z.H(q)
        r.SetAngle(0.5)
        assert close(r.GetAxis(), g, 1e-12) and r.w == pytest.approx(math.cos(0.25))
        v = z.SMat(rng.normal(size=3))
        rotated = q * z.H(v) * q.UnitInverse()  # q v q* as quaternions
        assert close(rotated.GetVector(), q * v, 1e-12) and rotated.GetScalar() == pytest.approx(0, abs=1e-12)
        assert [q[i] for i in range(4)] == [q.w, q.x, q.y, q.z]
        assert q.orientationEquals(-q, 1e-12) and not q.IsNaN()
    c = z.H()
    c.Set(1 + 2j, 3 - 4j)
    assert c.Get() == (1 + 2j, 3 - 4j) and c == z.H(1 + 2j, 3 - 4j) and c != z.H(1 + 2j)
    p, s = z.H(1.0), z.H(0, 0, 0, 1)
    p.swap(s)
    assert (p.z, s.w) == (1, 1) and close(z.H(2, 0, 0, 0) / 2, [1, 0, 0, 0], 0)


def test_frame_members_round_trip(rng):
    for _ in range(10):
        f = z.Frame()
        f.SetOrigin(z.SMat(rng.uniform(-5, 5, 3)))
        f.Rotate(z.SMat(rng.normal(size=3)), rng.uniform(-3, 3))
        g = z.Frame()
        g.SetOrigin(z.SMat(rng.uniform(-5, 5, 3)))
        g.Rotate(z.SMat(rng.normal(size=3)), rng.uniform(-3, 3))
        A = f.ToMatrix().to_numpy()
        m, t = f.GetTransform()
        assert close(f.GetMatrix(), A[:3, :3], 0) and close(m, A[:3, :3], 0) and close(t, f.origin, 0)
        assert close(f.ToMatrix(z.Mat(3, 3)), A[:3, :3], 0)
        p = z.SMat(rng.uniform(-3, 3, 3))
        (qx, qy), h = f.Project(p)
        assert close(f.To3DEx((qx, qy), h), p, 1e-12)
        assert close(f.ProjectVector(p), (f.axes[0].Prod(p), f.axes[1].Prod(p)), 0)
        local = z.SMat(p)
        f.ToLocal(local)
        assert close(f.To3D((local.x, local.y)) + local.z * f.axes[2], p, 1e-12)
        # ToFrame is g.ToLocal(f.ToGlobal(p)).
        a, b = z.SMat(p), z.SMat(p)
        f.ToFrame(g, a)
        f.ToGlobal(b)
        g.ToLocal(b)
        assert close(a, b, 1e-12)
        # Local translations and rotations against their global forms.
        h1, h2 = z.Frame(f), z.Frame(f)
        h1.Translate(1.0, 2.0, 3.0)
        h2.TranslateGlob(f.axes[0] * 1.0 + f.axes[1] * 2.0 + f.axes[2] * 3.0)
        assert h1.Dist(h2) < 1e-12
        h1, h2 = z.Frame(f), z.Frame(f)
        h1.Translate(2.5, 1)
        h2.Translate([0, 2.5, 0])
        assert h1.Dist(h2) < 1e-15
        h1, h2 = z.Frame(f), z.Frame(f)
        h1.RotateLoc([0, 0, 1], 0.4)
        h2.Rotate(0.4, 2)
        assert h1.Dist(h2) < 1e-12
        # Composition in place equals the operators.
        h1 = z.Frame(f)
        h1 *= g
        assert h1 == f * g
        h1 /= f  # (f g) / f is g
        assert h1.Dist(g) < 1e-12
        h1 = z.Frame(g)
        h1.MultLeft(f)
        assert h1 == f * g
        T = z.Frame(g).ToMatrix()
        h1 = z.Frame(f)
        h1.SetTransform(T)
        assert h1.Dist(g * f) < 1e-12
        assert f.GetOrientationsDistance(g) == pytest.approx(
            f.GetOrientationQuaternion().Dist(g.GetOrientationQuaternion()), abs=1e-12)
        c = z.Frame()
        c.Combine(f, g, 0.0)
        assert c.Dist(f) < 1e-12
        c.Combine(f, g, 1.0)
        assert c.Dist(g) < 1e-12
        mirrored = z.Frame(f)
        mirrored.Mirror(z.Plane(0, 0, 0, 0, 0, 1), False)
        assert not mirrored.GetOrientation()
        mirrored.Mirror(z.Plane(0, 0, 0, 0, 0, 1), False)
        assert mirrored.Dist(f) < 1e-12
        r = f.GetAxis(1, z.Ray())
        assert close(r.origin, f.origin, 0) and close(r.direction, f.axes[1], 0)
        pl = f.GetPlane(2)
        assert close(pl.direction, f.axes[2], 0)

    f = z.Frame()
    assert f.LookAt([0, 0, -5], [0, 1, 0], True) and close(f.axes[2], (0, 0, -1), 1e-15)
    assert f.IsValid() and f.GetOrientation()
    std = z.Frame()
    std.Rotate(math.pi / 2, 0)  # axis 2 along -Y
    assert std.GetStdOrientation() == 6 and std.FindStdAxis(2) == (1, False)
    built = z.Frame()
    assert built.SetAxes(0, [1, 1, 0], 1, [0, 1, 0]) and built.IsValid()
    assert close(built.axes[0], np.array([1, 1, 0]) / math.sqrt(2), 1e-15)
    again = z.Frame()
    assert again.SetAxes(2, tuple(built.axes)) and again.Dist(built) < 1e-15
    assert z.Frame(0).IsValid() is False and z.Frame(0).axes[2] == z.SMat()
    dfn = z.Frame()
    assert dfn.Define([1, 1, 1], 2, [1, 1, 3]) and close(dfn.axes[2], (0, 0, 1), 0) and not dfn.Define([0, 0, 0], 3, [1, 0, 0])
    # The state stack.
    s = z.Frame()
    s.Push()
    s.Translate(1, 0, 0)
    assert s.GetStackCount() == 1 and s.GetState(0) == z.Frame() and s.GetState(1) is None
    assert s.PopDifferent() and s == z.Frame() and not s.PopDifferent()
    s.Push()
    assert not s.Discard() and s.GetStackCount() == 0 and s.GetStackSize() >= 1
    for name, args in [("SwapAxes", (0, 1)), ("SwapDirection", (0,)), ("Reflect", (1,)), ("SwapOrientation", ())]:
        h = z.Frame()
        getattr(h, name)(*args)
        assert not h.GetOrientation(), name
    h = z.Frame()
    h.Translate(3, 0, 0)
    h.RotateGlobal(2, math.pi / 2)
    assert close(h.origin, (0, 3, 0), 1e-15)
    assert z.Frame().ToString(True, False) == "Frame: Identity"


def test_lines_segments_and_planes_through_identities(rng):
    for _ in range(20):
        p1, p2, p3, p4 = (z.SMat(rng.uniform(-3, 3, 3)) for _ in range(4))
        r, o = z.Ray(p1, p2), z.Ray(p3, p4)
        d, a, b, t0, t1, posn = r.DistT(o)
        assert r.SquareDist(o)[0] == pytest.approx(d * d, rel=1e-12)
        r_at, o_at = r.GetPoint(t0), o.GetPoint(t1)
        assert close(a, r_at, 1e-12) and close(b, o_at, 1e-12) and posn == 1
        ip, on, s0, s1, dist = r.Intesect(o)
        assert ip == 1 and close(on, a, 1e-12) and dist == pytest.approx(d, rel=1e-12)
        dd, foot, t = r.DistEx(p3)
        assert close(r.GetPoint(t), foot, 1e-12) and r.SquareDist(p3)[0] == pytest.approx(dd * dd, rel=1e-12)
        assert r.DistConical(p3, math.pi / 2)[0] == pytest.approx(dd, rel=1e-12)
        # The plane equation round trip and the line of two planes.
        pl = z.Ray()
        assert pl.PassPlane(p1, p2, p3)
        A, B, C, D = pl.GetPlaneEquation()
        back = z.Ray()
        assert back.PlaneFromEquation(A, B, C, D) and back.PlaneIncident(p1) and back.PlaneIncident(p3)
        other = z.Ray()
        other.PassPlane(z.Ray(p1, p4), p2)
        line = z.Ray()
        assert line.IntersectPlanes(pl, other)
        for k in (-2.0, 3.0):
            q = line.GetPoint(k)
            assert pl.PlaneIncident(q) or abs(z.Plane(pl).Dist(q)[0]) < 1e-9
        ok, x, tt = o.IntersectPlane(pl.origin, pl.direction)  # o starts at p3, in the plane
        assert ok and close(x, p3, 1e-9) and tt == pytest.approx(0, abs=1e-9)
        assert r.IntersectPlane(pl.origin, pl.direction)[0] is False  # r lies in it
        ok, pt = r.GetPoint(0.5, 0)
        assert (not ok) or pt.x == pytest.approx(0.5)
        q = z.SMat(p3)
        r.RotatePoint(q, 2 * math.pi)
        assert close(q, p3, 1e-12)
        q = z.SMat(p3)
        r.Homothety(0.0, q)
        assert close(q, r.DistEx(p3)[1], 1e-12)
        # Segments: the parts of a split, squared distances, a crossing line.
        s = z.Segment(p1, p2)
        whole = s.length
        tsplit, second = s.BreakAtPoint(p3)
        assert s.length + second.length == pytest.approx(whole) and close(s.GetQ(), second.origin, 1e-12)
        s = z.Segment(p1, p2)
        e = z.Segment(p3, p4)
        assert s.SquareDistSegment(e)[0] == pytest.approx(s.DistSegm(e)[0] ** 2, rel=1e-9, abs=1e-24)
        r0, r1 = z.SegmentPoint(), z.SegmentPoint()
        dseg, _, _ = s.DistSegm(e, r0, r1)
        assert dseg == s.DistSegm(e)[0] and r0.m_dLength == s.length and r1.m_dLength == e.length
        mid = s.GetPointAtRatio(0.5)
        code, x, u0, u1, lp = s.GetIntesection(z.Ray(mid, mid + z.SMat(unit(rng))))
        assert code == 1 and close(x, mid, 1e-9) and u0 == pytest.approx(s.length / 2)
        assert s.GetPointLocation(s.length / 2) == 1 and s.GetPointLocation(-1.0) == 6
        assert s.GetProjection(0) == (p1.x, s.GetQ().x)
        rec = z.SegmentPoint()
        dp, near = s.Dist(p3, rec)
        assert dp == s.Dist(p3)[0] and close(near, s.Dist(p3)[1], 0)
        assert rec.m_dParam == pytest.approx(s.FindNearestPoint(p3)[0])
        # Planes: the frame, reflections, line and segment crossings.
        plane = z.Plane(p1.x, p1.y, p1.z, *unit(rng))
        fr = plane.GetFrame()
        assert close(fr.axes[2], plane.direction, 1e-15) and close(fr.origin, plane.origin, 0)
        v = z.SMat(p2)
        plane.MirrorVector(v)
        plane.MirrorVector(v)
        assert close(v, p2, 1e-12)
        ok, x, t = plane.GetInfLineIntersection(r)
        assert ok and plane.Dist(x)[0] < 1e-9 and close(r.GetPoint(t), x, 1e-9)
        ok2, x2, t2 = plane.GetSegmentIntersection(z.Segment(p1, p2))
        assert close(x2, x, 1e-9) and ok2 == (-1e-10 <= t2 < z.Segment(p1, p2).length + 1e-10)
        assert plane.GetLocation(r) == 4
        ok, common = plane.GetPlaneIntersection(z.Plane(pl))
        assert ok and plane.Contains(common.origin, 1e-9)
        assert z.Plane.IsCoplanar(p1, p2, p3, p1 + p2 - p3)
        mr = z.Ray(p3, p4)
        plane.MirrorRay(mr)
        plane.MirrorRay(mr)
        assert close(mr.origin, p3, 1e-12)
    assert z.Plane.GetSegmLocn(1, 3) == 7 and z.Plane.GetSegmLocn(2, 1) == 6
    assert z.Plane().GetOppositeLocation(1) == 5
    pl = z.Plane(0, 0, 0, 0, 0, 1)
    assert pl.GetVal(0, 1, 3.0, 4.0) == 0.0 and pl.ProjectVector(z.SMat(0, 0, 1)) is False
    s = z.Segment([0, 0, 0], [4, 0, 0])
    assert s.GetCollinearIntersSet(z.Segment([3, 0, 0], [6, 0, 0])) == (True, (3.0, 4.0))
    assert s.IntersectCollinear(z.Segment([-1, 0, 0], [2, 0, 0]))[0] and s.length == 2
    assert s.ContainsSegm(z.Segment([0.5, 0, 0], [1, 0, 0])) and s.IsNormal([1, 0, 0], [1, 5, 0])
    s.Translate(1.0)
    assert s.origin == z.SMat(1, 0, 0)
    s.TranslateP(0.5)
    assert s.length == 1.5 and s.GetQ() == z.SMat(3, 0, 0)
    assert s.GetIntersectionPlane(z.Plane(2, 0, 0, 1, 0, 0)) == (1, z.SMat(2, 0, 0))
    assert s.GetLocation(z.Plane(0, 0, -1, 0, 0, 1)) == 3


def test_triangle_members_through_identities(rng):
    for _ in range(20):
        v = rng.uniform(-3, 3, (3, 3))
        t = z.Triangle3D(*(z.SMat(x) for x in v))
        e1, e2 = t.GetSides()
        assert close(e1, v[1] - v[0], 0) and close(e2, v[2] - v[0], 0)
        nxt, prv = t.GetSides(1)
        assert close(nxt, v[2] - v[1], 0) and close(prv, v[0] - v[1], 0)
        assert sum(t.GetCornerAngle(i) for i in range(3)) == pytest.approx(math.pi)
        for i in range(3):
            edge = t.GetEdge(i)
            assert close(edge.origin, v[i], 0) and close(edge.GetQ(), v[(i + 1) % 3], 1e-12)
            ok, rev = t.GetSide(i, True)
            assert ok and close(rev.origin, v[(i + 1) % 3], 0)
            assert close(t.GetSide(i), v[(i + 1) % 3] - v[i], 0)
            assert t.GetSideLength(i) == pytest.approx(t.GetDistTo(i, z.SMat(v[i])) + np.linalg.norm(v[(i + 1) % 3] - v[i]))
        lengths = [t.GetSideLength(i) for i in range(3)]
        assert t.GetSize() == max(lengths) and t.GetShortestSide() == min(lengths)
        assert t.FindLongestSide() == int(np.argmax(lengths))
        assert t.GetAxisProjection(1) == (v[:, 1].min(), v[:, 1].max())
        assert t.GetAxisProjections(2) == tuple(v[:, 2])
        w = rng.dirichlet([1, 1, 1])
        inside = t.GetPointBaricentr(*w)
        assert close(t.GetBaricentrCoords(inside), w, 1e-9)
        ok, l2 = t.To2D()[0], t.To2D()[1:]
        assert ok and close([np.hypot(*np.subtract(l2[(i + 1) % 3], l2[i])) for i in range(3)], lengths, 1e-12)
        ok, second = t.Divide(0, z.SMat((v[0] + v[1]) / 2))
        assert ok and t.Area() + second.Area() == pytest.approx(np.linalg.norm(np.cross(v[1] - v[0], v[2] - v[0])))
        t = z.Triangle3D(*(z.SMat(x) for x in v))
        # A point beside the triangle: the side distances give its distance.
        far = z.SMat(v.mean(axis=0) + 10 * (v[0] - v.mean(axis=0)))
        side, d0, d1, d2 = t.GetDistSides(far)
        assert min(d0, d1, d2) == [d0, d1, d2][side]
        ok, n = t.GetNormal()
        line = z.Ray(inside - n, inside + n)
        count, x, _, coplanar, par0, _ = t.CalcIntersection(line)
        assert count == 1 and coplanar == 0 and close(x, inside, 1e-9)
        nr = z.Ray()
        assert t.GetNormal(nr) and close(nr.direction, n, 1e-12)
        assert t.GetPtLocation3D(inside + n) == 3 and t.GetPtLocation3D(inside - n) == 1
        for i in range(3):
            ok, side_plane = t.GetPrizmSide(i)
            assert ok and z.Plane(side_plane).Contains(z.SMat(v[(i + 1) % 3]), 1e-9)
        snapped = z.SMat(t.GetEdge(0).GetPointAtRatio(0.5) + n * 1e-12)
        assert t.SnapToSides(snapped, 1e-9) < 1e-9 and t.GetEdge(0).Dist(snapped)[0] < 1e-14
        r = z.Triangle3D(t)
        r.Rotate(1)
        assert close(r.m_pt[0], v[1], 0) and close(t.GetNextPoint(2), v[0], 0) and close(t.GetPrevPoint(0), v[2], 0)
        assert t.IsSame(z.Triangle3D(t), 0) and not t.IsSame(r, 0)
        fr = z.Frame()
        assert t.GetFrame(False, fr) and close(fr.axes[2], n, 1e-9)
        assert close(t.GetPointLocation(inside, n, z.kTol), t.GetPointLocation(inside), 0)
    t = z.Triangle3D([0, 0, 0], [4, 0, 0], [0, 3, 0])
    assert not t.HasNormal() and t.SetNormal([0, 0, 2]) and t.HasNormal() and t.m_normal == z.SMat(0, 0, 1)
    t.ClearNormal()
    assert not t.HasNormal()
    assert t.GetSide(z.SMat(2, 0, 0)) == 0 and t.GetSide(z.SMat(4, 0, 0)) == 1 and t.GetSide(z.SMat(1, 1, 0)) == -1
    assert t.GetDistTo(5, [0, 0, 0]) == z.kNoValue
    assert t.GetPointLocation3([1, 1, 0], None, 1e-8, 1e-10) == 0
    assert t.Dist([1, 1, 5], [0, 0, 1])[0] == 5
    assert t.GetEdgePointIndirection(z.Ray([1, 1, 0], [2, 1, 0]))[0] == 1
    assert t.GetSide(0, 2, False)[0] and not t.GetSide(1, 1, False)[0]
    assert t.Divide(1, 2.0, 0)[0] and not t.Divide(0, 2.0, 1)[0]
    assert z.Triangle3D.IsOnEdge(1) and not z.Triangle3D.IsOnEdge(0)
    # NaN input to the distances that keep the least distance: nothing is below 1e307.
    nan = z.SMat(math.nan, 0, 0)
    assert t.Dist(z.Segment(nan, [1, 1, 1]), z.DistContext()) == z.kNoValue
    assert t.Dist(nan)[0] == z.kNoValue


def test_triangle_members_with_records(rng):
    for _ in range(20):
        v = rng.uniform(-3, 3, (3, 3))
        t = z.Triangle3D(*(z.SMat(x) for x in v))
        ok, n = t.GetNormal()
        w = rng.dirichlet([1, 1, 1])
        inside = t.GetPointBaricentr(*w)
        far = z.SMat(v.mean(axis=0) + 10 * (v[0] - v.mean(axis=0)) + n)
        # The record forms answer as the plain ones.
        rec = z.SimplPoint()
        d, near = t.Dist(far, rec)
        plain_d, plain_near = t.Dist(far)
        assert d == plain_d and close(near, plain_near, 0)
        assert rec.m_nLocn in (1, 2) and rec.m_nIndex in (0, 1, 2)
        side, *dists = t.GetDistSides(far)
        rec = z.SimplPoint()
        assert t.GetDistSides(far, rec) == min(dists) and rec.m_nIndex == side
        rec = z.SimplPoint(inside)
        assert t.GetPointLocation2(rec) == 0 and rec.m_nLocn == 0
        t.GetBaricentrCoords(inside, rec)
        assert rec.m_bBarValid and close(rec.m_bar, w, 1e-9)
        rec = z.SimplPoint(inside + n)
        assert t.GetPrizmPointLocation(rec, 1e-10) and rec.m_nLocn == 0
        # A segment through the triangle: the record, its flags and the plain forms agree.
        s = z.Segment(inside - n, inside + n)
        info = z.SimplIntersInfo()
        info.m_bSegment = True
        assert t.CalcIntersectionSegment(s, info) == 1 and info.m_nCount == 1
        assert close(info.m_pt[0].m_pt, inside, 1e-9) and info.m_lp[0].m_dParam == pytest.approx(1.0)
        assert t.CalcIntersectionSeg(s) == 1 and t.CalcIntersectionSeg(s, z.SimplIntersInfo()) == 1
        short = z.Segment(inside + n, inside + 2 * n)
        info = z.SimplIntersInfo()
        info.m_bSegment = True
        assert t.CalcIntersectionSegment(short, info) == 0 and t.CalcIntersectionSeg(short) == 0
        info = z.SimplIntersInfo()
        assert t.CalcIntersection(short, info) == 1  # the infinite carrier line meets it
        assert t.CalcIntersection(short)[0] == 1
        # A line in the plane through the inside point leaves through two sides.
        e0 = t.GetSide(0)
        info = z.SimplIntersInfo()
        assert t.CalcIntersectionCoplanar(z.Ray(inside, inside + e0), info) == 2 and info.m_nCount == 2
        assert all(p.IsOnEdge() for p in info.m_pt)
        info = z.SimplIntersInfo()
        assert t.CalcIntersectionCoplanarSegm(z.Segment(inside, inside + 1e-3 * e0), info) == 0


def test_dist_context_members():
    c = z.DistContext(True, False)
    assert c.IsLocal(True) and not c.IsLocal(False) and c.GetInd(True) == 0 and c.IsValid()
    c.SetNeed(False)
    assert c.IsLocal(False) and c.GetInd(False) == 2
    c.Update([1, 2, 3], [4, 5, 6], 2.0)
    c.Update([0, 0, 0], [0, 0, 0], 3.0)  # not below the least distance: dropped
    assert c.m_dMinDist == 2.0 and c.Pt(True) == z.SMat(1, 2, 3) and c.m_aLocal[2] == z.SMat(4, 5, 6)
    d = z.DistContext()
    d.Copy(c)
    assert d.Pt(False) == z.SMat(4, 5, 6) and d.IsLocal(True)
    assert z.DistContext() == z.DistContext() and not (d == c)  # each points into its own storage
