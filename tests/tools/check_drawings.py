"""The drawings of `zumbra nearest --draw` read by real readers.

  check_drawings.py ZUMBRA WORKDIR meshio     OBJ and PLY loaded by meshio: the counts recorded
  check_drawings.py ZUMBRA WORKDIR chromium   the SVG drawn by headless Chromium: ink where the
                                              projected primitives are, white elsewhere

Exits 77 (a skip for CTest), saying so, when the reader cannot be had.
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIP = 77

CUBE = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]
QUADS = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
TRIANGLES = [(q[0], q[k], q[k + 1]) for q in QUADS for k in (1, 2)]
# Two points and a segment, none touching the cube: each has a nearest pair drawn.
QUERIES = [(0.5, 0.3, 2.0), (2.5, 0.5, 0.25), (-1.0, -1.0, 0.5, -1.0, 2.0, 0.7)]


def run(zumbra, work, ext):
    mesh = os.path.join(work, "cube.obj")
    with open(mesh, "w") as f:
        for v in CUBE:
            f.write("v %g %g %g\n" % v)
        for t in TRIANGLES:
            f.write("f %d %d %d\n" % tuple(i + 1 for i in t))
    queries = os.path.join(work, "queries.csv")
    with open(queries, "w") as f:
        for q in QUERIES:
            f.write(",".join(repr(c) for c in q) + "\n")
    drawing = os.path.join(work, "drawing" + ext)
    out = subprocess.run([zumbra, "nearest", mesh, queries, "-q", "--format", "json",
                          "--draw", drawing], capture_output=True, text=True, check=True)
    rows = [json.loads(line) for line in out.stdout.splitlines()]
    assert len(rows) == len(QUERIES), out.stdout
    return drawing, rows


def check_meshio(zumbra, work):
    try:
        import meshio
    except ImportError:
        print("skipped: python3-meshio cannot be imported (Debian package python3-meshio)")
        return SKIP
    # What the run records: three corners per triangle; a point query is one point, a segment
    # query an arrow of four points drawn as a strip of four pieces; each nearest pair an arrow
    # and a dot at either end.
    arrows = sum(len(q) == 6 for q in QUERIES) + len(QUERIES)
    points = 3 * len(TRIANGLES) + sum(1 if len(q) == 3 else 4 for q in QUERIES) \
        + len(QUERIES) * (4 + 2)
    for ext in (".obj", ".ply"):
        drawing, rows = run(zumbra, work, ext)
        m = meshio.read(drawing)
        cells = {}
        for block in m.cells:
            cells[block.type] = cells.get(block.type, 0) + len(block.data)
        assert len(m.points) == points, (ext, len(m.points), points)
        assert cells.get("triangle") == len(TRIANGLES), (ext, cells)
        if ext == ".ply":
            assert cells.get("line") == 4 * arrows, (ext, cells)
        # The triangles are the cube's faces, corner for corner.
        for k, tri in enumerate(m.cells_dict["triangle"]):
            got = [tuple(m.points[i][:3]) for i in tri]
            assert got == [CUBE[i] for i in TRIANGLES[k]], (ext, k, got)
        # Every nearest point is among the points drawn.
        drawn = {tuple(p[:3]) for p in m.points}
        for r in rows:
            for key in ("on_mesh", "on_query"):
                assert tuple(r[key]) in drawn, (ext, r)
        print("meshio %s: %d points, cells %s" % (ext, len(m.points), cells))
    return 0


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and color in (2, 6) and interlace == 0, (depth, color, interlace)
            bpp = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])


def seg_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy)
                                             / (dx * dx + dy * dy)))
    return ((p[0] - a[0] - t * dx) ** 2 + (p[1] - a[1] - t * dy) ** 2) ** 0.5


def inside(p, tri):
    def side(a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
    s = [side(tri[0], tri[1]), side(tri[1], tri[2]), side(tri[2], tri[0])]
    return all(v >= 0 for v in s) or all(v <= 0 for v in s)


def check_chromium(zumbra, work):
    browser = shutil.which("chromium")
    if not browser:
        print("skipped: chromium is not installed (Debian package chromium)")
        return SKIP
    drawing, rows = run(zumbra, work, ".svg")
    svg = open(drawing).read()
    size = [int(float(x)) for x in re.search(r'width="(\S+)" height="(\S+)"', svg).groups()]
    u = [float(x) for x in re.search(r'data-u="([^"]+)"', svg).group(1).split()]
    v = [float(x) for x in re.search(r'data-v="([^"]+)"', svg).group(1).split()]
    scale = float(re.search(r'data-scale="([^"]+)"', svg).group(1))
    ox, oy = [float(x) for x in re.search(r'data-origin="([^"]+)"', svg).group(1).split()]

    def at(p):
        return (scale * sum(a * b for a, b in zip(p, u)) + ox,
                oy - scale * sum(a * b for a, b in zip(p, v)))

    png = os.path.join(work, "drawing.png")
    profile = tempfile.mkdtemp(prefix="chromium-", dir=work)
    cmd = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--user-data-dir=" + profile, "--hide-scrollbars", "--force-device-scale-factor=1",
           "--window-size=%d,%d" % tuple(size), "--screenshot=" + png, "file://" + drawing]
    if os.geteuid() == 0:
        cmd.insert(1, "--no-sandbox")  # Chromium refuses to run as root inside its sandbox
    subprocess.run(cmd, capture_output=True, timeout=90, check=True)
    width, height, pixel = read_png(png)
    assert (width, height) == tuple(size), (width, height)

    def ink(x, y, r):
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                xx, yy = int(round(x)) + dx, int(round(y)) + dy
                if 0 <= xx < width and 0 <= yy < height and min(pixel(xx, yy)) < 200:
                    return True
        return False

    # Ink at every nearest point and every cube corner.
    for r in rows:
        for key in ("on_mesh", "on_query"):
            assert ink(*at(r[key]), 3), (key, r, at(r[key]))
    for c in CUBE:
        assert ink(*at(c), 2), ("corner", c, at(c))
    # White wherever nothing is drawn: far from every projected edge, segment and point, and
    # outside every projected face and the legend.
    edges, faces = [], []
    for t in TRIANGLES:
        q = [at(CUBE[i]) for i in t]
        faces.append(q)
        edges += [(q[0], q[1]), (q[1], q[2]), (q[2], q[0])]
    for qu, r in zip(QUERIES, rows):
        a = at(qu[:3])
        edges.append((a, at(qu[3:]) if len(qu) == 6 else a))
        edges.append((at(r["on_query"]), at(r["on_mesh"])))
    blank = 0
    for y in range(5, height - 5, 9):
        for x in range(5, width - 190, 9):
            p = (x, y)
            if any(inside(p, f) for f in faces) or any(seg_dist(p, a, b) < 10 for a, b in edges):
                continue
            assert min(pixel(x, y)) > 240, ("ink where nothing is drawn", p, pixel(x, y))
            blank += 1
    assert blank > 100, blank
    # The legend's swatches.
    names = re.findall(r"<text [^>]*>([^<]+)</text>", svg)
    assert names == ["mesh", "query", "nearest", "nearest point"], names
    for k in range(len(names)):
        assert ink(width - 180 + 16, 20 + 18 * k + 6, 1), ("swatch", k)
    print("chromium: %dx%d, %d blank samples white, ink at every primitive" % (width, height, blank))
    return 0


def main():
    zumbra, work, mode = sys.argv[1], sys.argv[2], sys.argv[3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    return check_meshio(zumbra, work) if mode == "meshio" else check_chromium(zumbra, work)


if __name__ == "__main__":
    sys.exit(main())
