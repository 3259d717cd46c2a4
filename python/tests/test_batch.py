"""The batch functions from Python: equal to a loop of single calls bit for bit, on one
thread and on several; the errors of bad arrays."""
import numpy as np
import pytest

import zumbra as z


def pairs(rng, n):
    scale = 10 ** rng.uniform(-2, 2, size=(n, 1))
    tris = rng.uniform(-1, 1, size=(n, 9)) * scale
    segs = rng.uniform(-1.5, 1.5, size=(n, 6)) * scale
    segs[::5, 3:] = segs[::5, :3] + 1e-13  # shorter than 1e-10
    tris[1::7, 6:] = (tris[1::7, :3] + tris[1::7, 3:6]) / 2  # collinear
    return np.ascontiguousarray(segs), np.ascontiguousarray(tris)


def seg(row):
    return z.Segment(z.SMat(row[:3]), z.SMat(row[3:]))


def tri(row):
    return z.Triangle3D(z.SMat(row[:3]), z.SMat(row[3:6]), z.SMat(row[6:]))


@pytest.mark.parametrize("threads", [1, 8])
def test_segment_triangle_batch_is_the_loop_of_single_queries(rng, threads):
    segs, tris = pairs(rng, 600)
    for closer in (-1.0, 0.3):
        d, on_t, on_s = z.BatchDistSegmentTriangle(segs, tris, closerThan=closer, threads=threads)
        assert d.shape == (600,) and on_t.shape == (600, 3)
        for i in range(len(segs)):
            ctx = z.DistContext(closer)
            ctx.SetNeed(True, True)
            assert d[i] == tri(tris[i]).Dist(seg(segs[i]), ctx), i
            assert np.array_equal(on_t[i], np.asarray(ctx.Pt(True))), i
            assert np.array_equal(on_s[i], np.asarray(ctx.Pt(False))), i
    # The (n, 2, 3) and (n, 3, 3) shapes are the same rows.
    d2, _, _ = z.BatchDistSegmentTriangle(segs.reshape(-1, 2, 3), tris.reshape(-1, 3, 3), threads=threads)
    d1, _, _ = z.BatchDistSegmentTriangle(segs, tris, threads=threads)
    assert np.array_equal(d1, d2)


def test_point_segment_and_frame_batches_are_the_single_queries(rng):
    segs, tris = pairs(rng, 300)
    pts = np.ascontiguousarray(segs[:, :3])
    d, near = z.BatchDistPointTriangle(pts, tris, threads=8)
    ds, pa, pb = z.BatchDistSegmentSegment(segs, np.ascontiguousarray(tris[:, :6]), threads=8)
    frames = []
    for i in range(len(pts)):
        dd, nn = tri(tris[i]).Dist(pts[i])
        assert d[i] == dd and np.array_equal(near[i], np.asarray(nn))
        e, a, b = seg(segs[i]).DistSegm(seg(tris[i, :6]))
        assert ds[i] == e and np.array_equal(pa[i], np.asarray(a)) and np.array_equal(pb[i], np.asarray(b))
        f = z.Frame()
        f.SetOrigin(z.SMat(rng.uniform(-5, 5, 3)))
        f.Rotate(z.SMat(rng.normal(size=3)), rng.uniform(-3, 3))
        frames.append(f)
    rows = np.array([np.concatenate([np.asarray(f.origin)] + [np.asarray(a) for a in f.axes]) for f in frames])
    loc = z.BatchToLocal(pts, rows, threads=8)
    glob_one = z.BatchToGlobal(pts, rows[0])
    for i, f in enumerate(frames):
        p = z.SMat(pts[i])
        f.ToLocal(p)
        assert np.array_equal(loc[i], np.asarray(p))
        q = z.SMat(pts[i])
        frames[0].ToGlobal(q)
        assert np.array_equal(glob_one[i], np.asarray(q))


def test_nearest_is_a_scan_of_single_queries_with_ties_to_the_lower_index(rng):
    tris = rng.uniform(0, 4, size=(150, 9))
    tris[100:110] = tris[0:10]  # repeats: ties
    mesh = z.TriMesh.FromTriangles(np.ascontiguousarray(tris))
    assert len(mesh) == 150
    segs = np.ascontiguousarray(rng.uniform(-1, 5, size=(60, 6)))
    pts = np.ascontiguousarray(tris[0:60, :3] * 0.5 + 1)
    for threads, tree in ((1, True), (8, True), (8, False)):
        d, idx, on_t, on_s = z.BatchNearestSegment(mesh, segs, threads=threads, useTree=tree)
        dp, idp, near = z.BatchNearestPoint(mesh, pts, threads=threads, useTree=tree)
        for i in range(len(segs)):
            single = []
            for k in range(len(tris)):
                ctx = z.DistContext(True, True)
                single.append(tri(tris[k]).Dist(seg(segs[i]), ctx))
            k = int(np.argmin(single))  # the first of the least: the lower index
            assert idx[i] == k and d[i] == single[k]
            singlep = [tri(tris[k]).Dist(pts[i])[0] for k in range(len(tris))]
            kp = int(np.argmin(singlep))
            assert idp[i] == kp and dp[i] == singlep[kp]
    # A bound: queries with nothing within it get -1 and 1e307.
    far = np.array([[100.0, 100, 100, 101, 100, 100]])
    d, idx, on_t, _ = z.BatchNearestSegment(mesh, far, maxDist=1.0)
    assert idx[0] == -1 and d[0] == z.kNoValue and on_t[0, 0] == z.kNoValue


def test_a_nan_row_gives_nan_in_that_row_only():
    segs = np.array([[0.0, 0, 1, 1, 0, 1], [np.nan, 0, 1, 1, 0, 1]])
    tris = np.array([[0.0, 0, 0, 1, 0, 0, 0, 1, 0]] * 2)
    d, on_t, _ = z.BatchDistSegmentTriangle(segs, tris)
    assert d[0] == 1 and np.isnan(d[1]) and np.isnan(on_t[1]).all()
    d, idx, _, _ = z.BatchNearestSegment(z.TriMesh.FromTriangles(tris), segs)
    assert idx.tolist() == [0, -1] and np.isnan(d[1])


ONE_TRI = np.array([[0.0, 0, 0, 1, 0, 0, 0, 1, 0]])


@pytest.mark.parametrize(
    "call, error, text",
    [
        (lambda: z.BatchDistSegmentTriangle(np.zeros((2, 5)), ONE_TRI), ValueError,
         r"segments: expected shape \(n, 6\) or \(n, 2, 3\), got \(2, 5\)"),
        (lambda: z.BatchDistSegmentTriangle(np.zeros((1, 6), np.float32), ONE_TRI), TypeError,
         "segments: expected dtype float64"),
        (lambda: z.BatchDistSegmentTriangle([[0.0] * 6], ONE_TRI), TypeError,
         "segments: expected a numpy array"),
        (lambda: z.BatchDistSegmentTriangle(np.zeros((1, 12))[:, ::2], ONE_TRI), ValueError,
         "segments: expected a C-contiguous array"),
        (lambda: z.BatchDistSegmentTriangle(np.zeros((2, 6)), ONE_TRI), ValueError,
         "triangles: expected 2 rows"),
        (lambda: z.BatchDistPointTriangle(np.zeros((1, 3)), np.zeros((1, 3, 2))), ValueError,
         r"triangles: expected shape \(n, 9\) or \(n, 3, 3\)"),
        (lambda: z.BatchToLocal(np.zeros((3, 3)), np.zeros((2, 12))), ValueError,
         "frames: expected 1 or 3 frames, got 2"),
        (lambda: z.BatchNearestSegment(z.TriMesh(), np.zeros((1, 6))), ValueError,
         "mesh: expected at least one triangle"),
        (lambda: z.TriMesh.FromTriangles(np.zeros((0, 9))), ValueError,
         "triangles: expected at least one triangle"),
        (lambda: z.TriMesh(np.zeros((3, 3)), np.array([[0, 1, 2], [0, 1, 3]])), ValueError,
         r"indices: expected values in 0..3 - 1 \(the vertex count\), got 3 in row 1"),
        (lambda: z.TriMesh(np.zeros((3, 3)), np.array([[0, -1, 2]], np.int32)), ValueError,
         "indices: expected values in 0..3 - 1"),
        (lambda: z.TriMesh(np.array([[0.0, 0, 0], [1, 0, 0], [0, np.inf, 0]]), np.array([[0, 1, 2]])),
         ValueError, "vertices: expected finite coordinates"),
        (lambda: z.TriMesh(np.zeros((3, 3)), np.array([[0.0, 1, 2]])), TypeError,
         "indices: expected an integer dtype"),
        (lambda: z.BatchNearestPoint(z.TriMesh.FromTriangles(ONE_TRI), np.zeros((1, 3)), maxDist=-1),
         ValueError, "maxDist"),
        (lambda: z.BatchDistSegmentSegment(np.zeros((1, 6)), np.zeros((1, 6)), threads=-1),
         ValueError, "threads"),
    ],
)
def test_bad_arrays_raise_errors_that_name_the_argument(call, error, text):
    with pytest.raises(error, match=text):
        call()


def test_empty_query_sets_give_empty_answers():
    d, on_t, on_s = z.BatchDistSegmentTriangle(np.zeros((0, 6)), np.zeros((0, 9)))
    assert d.shape == (0,) and on_t.shape == (0, 3)
    d, idx, _, _ = z.BatchNearestSegment(z.TriMesh.FromTriangles(ONE_TRI), np.zeros((0, 6)))
    assert idx.shape == (0,) and idx.dtype == np.int64


def test_out_arrays_are_written_in_place_and_checked(rng):
    segs, tris = pairs(rng, 50)
    want = z.BatchDistSegmentTriangle(segs, tris)
    out = (np.empty(50), np.empty((50, 3)), np.empty((50, 3)))
    got = z.BatchDistSegmentTriangle(segs, tris, out=out)
    assert all(g is o for g, o in zip(got, out))
    assert all(np.array_equal(g, w) for g, w in zip(got, want))
    mesh = z.TriMesh.FromTriangles(tris)
    nout = (np.empty(50), np.empty(50, np.int64), np.empty((50, 3)), np.empty((50, 3)))
    d, idx, _, _ = z.BatchNearestSegment(mesh, segs, out=nout)
    assert idx is nout[1] and np.array_equal(idx, z.BatchNearestSegment(mesh, segs)[1])
    with pytest.raises(ValueError, match=r"out\[1\]: expected shape \(50, 3\)"):
        z.BatchDistSegmentTriangle(segs, tris, out=(out[0], np.empty((50, 2)), out[2]))
    with pytest.raises(TypeError, match=r"out\[1\]: expected dtype int64"):
        z.BatchNearestSegment(mesh, segs, out=(nout[0], np.empty(50), nout[2], nout[3]))
    with pytest.raises(TypeError, match="out: expected a tuple of 3 arrays"):
        z.BatchDistSegmentTriangle(segs, tris, out=out[:2])
    with pytest.raises(ValueError, match="shares memory with an input"):
        z.BatchDistSegmentTriangle(segs, tris, out=(out[0], segs.reshape(-1, 3)[:50], out[2]))
