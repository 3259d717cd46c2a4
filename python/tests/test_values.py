"""The bound classes: their numpy round trips, and the README tour's numbers from Python."""
import math

import numpy as np
import pytest

import zumbra as z


def test_smat_round_trips_through_numpy():
    a = np.array([1.5, -2.25, 1e-300])
    v = z.SMat(a)
    assert np.array_equal(np.asarray(v), a)
    assert np.array_equal(v.to_numpy(), a)
    assert (v.x, v.y, v.z) == tuple(a)
    # Sequences and arrays convert where an SMat is expected.
    assert z.SMat(1, 2, 3).Prod([1, 1, 1]) == 6
    assert z.SMat(1, 2, 3).Prod(np.ones(3)) == 6
    v[1] = 7
    assert v[-2] == 7
    with pytest.raises(IndexError):
        v[3]
    with pytest.raises(ValueError, match="3 numbers"):
        z.SMat(np.zeros(4))


def test_mat_is_a_view_of_its_buffer_and_copies_from_an_array():
    a = np.arange(6.0).reshape(2, 3)
    m = z.Mat(a)
    assert (m.NRows(), m.NCols()) == (2, 3)
    view = np.asarray(m)
    assert np.array_equal(view, a)
    view[1, 2] = 42  # no copy: the matrix sees it
    assert m.GetElem(1, 2) == 42
    v2 = m.to_numpy()
    assert np.shares_memory(v2, view)
    del m  # the view keeps the matrix alive
    assert v2[1, 2] == 42
    # Mat(array) copies: a later change of the array is not seen.
    a[0, 0] = -1
    assert z.Mat(np.arange(6.0).reshape(2, 3)).GetElem(0, 0) == 0
    with pytest.raises(IndexError):
        z.Mat(2, 2).GetElem(2, 0)
    with pytest.raises(ValueError):
        z.Mat(np.zeros(3))


def test_quaternion_frame_and_primitives_round_trip():
    q = z.H(math.cos(0.3), 0, 0, math.sin(0.3))
    assert np.array_equal(np.asarray(q), [q.w, q.x, q.y, q.z])
    assert z.H(np.asarray(q)) == q
    r = np.asarray(q.ToRotationMatrix())
    assert np.allclose(r, [[math.cos(0.6), -math.sin(0.6), 0], [math.sin(0.6), math.cos(0.6), 0], [0, 0, 1]])

    f = z.Frame()
    f.SetOrigin([2, 1, 0.5])
    f.Rotate([0, 0, 1], 0.6)
    m = np.asarray(f.ToMatrix())
    assert np.allclose(m[:3, :3], r) and np.allclose(m[:3, 3], [2, 1, 0.5])
    assert f.GetOrientationQuaternion().Dist(q) < 1e-12
    g = z.Frame()
    assert g.FromMatrix(z.Mat(m))  # back from the numpy form
    assert g == f

    assert np.array_equal(np.asarray(2.0 * z.Mat(m)), 2 * m)

    p, qq = np.array([1.0, 2, 3]), np.array([4.0, -1, 0.5])
    s = z.Segment(p, qq)
    assert np.allclose(np.asarray(s.GetQ()), qq, atol=1e-14)
    assert s.length == pytest.approx(np.linalg.norm(qq - p))
    ray = z.Ray(p, qq)
    assert np.allclose(np.asarray(ray.direction), (qq - p) / np.linalg.norm(qq - p))
    pl = z.Plane(0, 0, 1, 0, 0, 2)
    d, proj = pl.Dist(p)
    assert d == 2 and np.array_equal(np.asarray(proj), [1, 2, 1])

    verts = np.array([[0.0, 0, 0], [4, 0, 0], [0, 3, 0]])
    t = z.Triangle3D(*verts)
    assert np.array_equal(np.array([np.asarray(v) for v in t.m_pt]), verts)
    assert np.allclose(t.GetBaricentrCoords(verts.mean(axis=0)), [1 / 3] * 3)
    ok, plane = t.GetPlane()
    assert ok and np.array_equal(np.asarray(plane.direction), [0, 0, 1])
    above = z.SMat(1, 1, 2)
    assert t.Project(above) == 2 and above.z == 0
    code, x = z.Segment([0, 0, 0], [2, 2, 0]).GetIntesection(z.Segment([2, 0, 0], [0, 2, 0]))
    assert code == 1 and np.allclose(np.asarray(x), [1, 1, 0])
    ctx = z.DistContext(True, True)
    assert np.array_equal(np.asarray(ctx.Pt(True)), [0, 0, 0])


def test_readme_tour_gives_the_same_numbers():
    a, b = z.SMat(1, 2, 2), z.SMat(2, 0, -1)
    assert a.Prod(b) == 0
    n = z.SMat()
    n.CrossProd(a, b)
    assert np.array_equal(np.asarray(n), [-2, 5, -4])
    assert a.Angle(b) == pytest.approx(math.pi / 2, abs=1e-15)

    A, x = z.Mat(3, 3), z.Mat(3, 1)
    for i, row in enumerate([[2, 1, 1], [1, 3, 2], [1, 0, 0]]):
        for j, v in enumerate(row):
            A.Set(i, j, v)
    for i, v in enumerate([4, 5, 6]):
        x.Set(i, 0, v)
    assert A.Solve(x)
    assert np.allclose(np.asarray(x).ravel(), np.linalg.solve([[2, 1, 1], [1, 3, 2], [1, 0, 0]], [4, 5, 6]))

    tool = z.Frame()
    tool.SetOrigin(z.SMat(2, 1, 0.5))
    p = z.SMat(1, 0, 0)
    tool.ToLocal(p)  # in place, as in C++
    assert np.array_equal(np.asarray(p), [-1, -1, -0.5])
    tool.ToGlobal(p)
    assert np.array_equal(np.asarray(p), [1, 0, 0])

    t = z.Triangle3D(z.SMat(0, 0, 0), z.SMat(4, 0, 0), z.SMat(0, 3, 0))
    s = z.Segment(z.SMat(5, 3, 1), z.SMat(3, 5, -1))
    ctx = z.DistContext(True, True)
    d = t.Dist(s, ctx)
    assert f"{d:.6f}" == "3.137858"
    assert np.allclose(np.asarray(ctx.Pt(True)), [2.769231, 0.923077, 0], atol=1e-6)
    assert np.allclose(np.asarray(ctx.Pt(False)), [4.615385, 3.384615, 0.615385], atol=1e-6)
    # The demo's closer-than queries.
    assert t.Dist(s, z.DistContext(1.0)) == pytest.approx(3.137858, abs=1e-6)
    assert t.Dist(s, z.DistContext(4.0)) == z.kNoValue


def test_matrexeption_carries_its_message_and_code():
    with pytest.raises(z.MatrExeption) as info:
        z.SMat(0, 0, 0).Angle(z.SMat(1, 0, 0))
    assert info.value.message == "SMat::Angle(): One of vectors has zero length"
    assert info.value.code == 0
    # A triangle without a normal cannot meet a plane: code 4, with an empty message.
    flat = z.Triangle3D([0, 0, 0], [1, 0, 0], [2, 0, 0])
    with pytest.raises(z.MatrExeption) as info:
        flat.IntersectPlane(z.Plane(0, 0, 0, 0, 0, 1))
    assert info.value.code == 4 and info.value.message == ""
    assert isinstance(info.value, RuntimeError)
    count, p0, _ = z.Triangle3D([0, 0, -1], [1, 0, 1], [0, 1, 1]).IntersectPlane(z.Plane(0, 0, 0, 0, 0, 1))
    assert count == 2 and p0.z == pytest.approx(0, abs=1e-15)


def test_readme_python_tour_prints_what_the_readme_shows():
    # The README's Python block run as it stands, against the output printed under it.
    import contextlib
    import io
    import re

    from conftest import ROOT

    text = (ROOT / "README.md").read_text()
    section = text[text.index("The tour above, in Python:"):]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    shown = re.search(r"prints\n\n```\n(.*?)```", section, re.S).group(1)
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "README.md", "exec"), {})
    assert out.getvalue() == shown
