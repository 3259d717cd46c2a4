// zumbra: distances, nearest triangles, piercings and frame conversions from the command
// line, on the library's public headers alone.
//
//   zumbra dist --point 0,0,1 --triangle 0,0,0:1,0,0:0,1,0
//   zumbra nearest part.obj path.csv --format json --closer-than 0.5
//   zumbra intersect part.ply cuts.csv
//   zumbra frame --from 1,0,0:0,1,0:-1,0,0 --point 1,2,3
//
// Exit codes: 0 done, 1 bad input (the message names the file, line and field), 2 usage.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <malloc.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common.h"
#include "draw.h"
#include "mesh.h"

using namespace zcli;

namespace {

constexpr char const* kFormats = "csv or json (one object per line)";

struct Common {
  std::string format = "csv";
  std::string output;
  std::string draw;
  std::string view = "best";
  bool quiet = false;
};

void AddCommon(CLI::App* sub, Common& c) {
  sub->add_option("--format", c.format, std::string("output format: ") + kFormats)
      ->check(CLI::IsMember({"csv", "json"}))
      ->capture_default_str();
  sub->add_option("-o,--output", c.output,
                  "write the results to FILE (whole, at the end) instead of standard output");
  sub->add_option("--draw", c.draw,
                  "record the run through the library's debug dumps and write it to FILE: "
                  ".obj, .ply or .svg by its name");
  sub->add_option("--view", c.view,
                  "SVG projection: along x, y or z, or best (across the first nearest pair)")
      ->capture_default_str();
  sub->add_flag("-q,--quiet", c.quiet, "no progress bar and no notices");
}

std::string Triple(Qz::SMat const& p) {
  return "[" + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) + "]";
}
std::string Csv(Qz::SMat const& p) {
  return Num(p.x) + "," + Num(p.y) + "," + Num(p.z);
}

// --- dist -----------------------------------------------------------------------------------

struct Primitive {
  enum EKind { ePoint, eSegment, eTriangle, ePlane, eLine } kind;
  std::vector<Qz::SMat> p;
};

Primitive ParsePrimitive(Primitive::EKind kind, std::string const& option,
                         std::string const& value) {
  static const std::size_t counts[] = {1, 2, 3, 2, 2};
  static char const* forms[] = {"x,y,z", "x,y,z:x,y,z", "x,y,z:x,y,z:x,y,z", "x,y,z:nx,ny,nz",
                                "x,y,z:dx,dy,dz"};
  Primitive out{kind, {}};
  if (!ParsePoints(value, counts[kind], out.p))
    throw UsageError(option + ": '" + value + "' is not of the form " + forms[kind] +
                     " with finite numbers");
  if ((kind == Primitive::ePlane || kind == Primitive::eLine) && out.p[1].Norm() <= Qz::kTol)
    throw UsageError(option + ": '" + value + "' has a zero " +
                     (kind == Primitive::ePlane ? "normal" : "direction"));
  return out;
}

struct DistResult {
  double d;
  Qz::SMat first, second;  // on the first primitive, on the second
};

// The distance of two primitives through the library's query for that pair, with the roles
// exchanged where the library measures the other way round.
DistResult Measure(Primitive const& a, Primitive const& b) {
  using K = Primitive::EKind;
  if (a.kind > b.kind) {
    DistResult r = Measure(b, a);
    std::swap(r.first, r.second);
    return r;
  }
  DistResult r{0, a.p[0], b.p[0]};
  auto ray = [](Primitive const& x) {
    return Qz::Ray(x.p[0].x, x.p[0].y, x.p[0].z, x.p[1].x, x.p[1].y, x.p[1].z);
  };
  auto plane = [](Primitive const& x) {
    return Qz::Plane(x.p[0].x, x.p[0].y, x.p[0].z, x.p[1].x, x.p[1].y, x.p[1].z);
  };
  switch (a.kind * 8 + b.kind) {
    case K::ePoint * 8 + K::ePoint:
      r.d = (b.p[0] - a.p[0]).Norm();
      return r;
    case K::ePoint * 8 + K::eSegment:
      r.d = Qz::Segment(b.p[0], b.p[1]).Dist(a.p[0], &r.second);
      return r;
    case K::ePoint * 8 + K::eTriangle:
      r.d = Qz::Triangle3D(b.p[0], b.p[1], b.p[2]).Dist(a.p[0], &r.second);
      return r;
    case K::ePoint * 8 + K::ePlane:
      r.d = plane(b).Dist(a.p[0], &r.second);
      return r;
    case K::ePoint * 8 + K::eLine:
      r.d = ray(b).Dist(a.p[0], &r.second);
      return r;
    case K::eSegment * 8 + K::eSegment:
      r.d = Qz::Segment(a.p[0], a.p[1]).DistSegm(Qz::Segment(b.p[0], b.p[1]), &r.first, &r.second);
      return r;
    case K::eSegment * 8 + K::eTriangle: {
      Qz::Segment s(a.p[0], a.p[1]);
      Qz::DistContext ctx(true, true);
      r.d = Qz::Triangle3D(b.p[0], b.p[1], b.p[2]).Dist(s, ctx);
      r.second = *ctx.Pt(true);
      r.first = *ctx.Pt(false);
      return r;
    }
    case K::eSegment * 8 + K::ePlane: {
      Qz::Segment s(a.p[0], a.p[1]);
      Qz::DistContext ctx(true, true);
      r.d = plane(b).Dist(s, ctx);
      r.second = *ctx.Pt(true);
      r.first = *ctx.Pt(false);
      return r;
    }
    case K::eSegment * 8 + K::eLine:
      r.d = Qz::Segment(a.p[0], a.p[1]).Dist(ray(b), &r.first, &r.second);
      return r;
    case K::eTriangle * 8 + K::eTriangle: {
      // Two triangles are nearest between a side of one and the other (sides of a pair that
      // meets pierce the other): the least of the six side-to-triangle distances.
      Qz::Triangle3D t[2] = {Qz::Triangle3D(a.p[0], a.p[1], a.p[2]),
                             Qz::Triangle3D(b.p[0], b.p[1], b.p[2])};
      r.d = Qz::kNoValue;
      for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 3; ++i) {
          Qz::Segment side(t[k].m_pt[i], t[k].m_pt[(i + 1) % 3]);
          Qz::DistContext ctx(true, true);
          double d = t[1 - k].Dist(side, ctx);
          if (d < r.d) {
            r.d = d;
            r.first = k == 0 ? *ctx.Pt(false) : *ctx.Pt(true);
            r.second = k == 0 ? *ctx.Pt(true) : *ctx.Pt(false);
          }
        }
      }
      return r;
    }
    case K::eLine * 8 + K::eLine:
      r.d = ray(a).Dist(ray(b), &r.first, &r.second);
      return r;
    case K::ePlane * 8 + K::eLine: {
      // A line meets every plane it is not parallel to; a parallel one keeps its distance.
      Qz::Plane pl = plane(a);
      Qz::Ray ln = ray(b);
      Qz::SMat at;
      if (pl.GetInfLineIntersection(ln, at)) {
        r = {0, at, at};
      } else {
        r.second = ln.origin;
        r.d = pl.Dist(ln.origin, &r.first);
      }
      return r;
    }
    default:
      break;
  }
  static char const* names[] = {"point", "segment", "triangle", "plane", "line"};
  throw UsageError(std::string("dist: the library measures no distance between a ") +
                   names[a.kind] + " and a " + names[b.kind]);
}

int RunDist(CLI::App* sub, Common const& c) {
  std::vector<Primitive> prims;
  for (CLI::Option* o : sub->parse_order()) {
    static const std::pair<char const*, Primitive::EKind> kinds[] = {
        {"--point", Primitive::ePoint},
        {"--segment", Primitive::eSegment},
        {"--triangle", Primitive::eTriangle},
        {"--plane", Primitive::ePlane},
        {"--line", Primitive::eLine}};
    for (auto const& k : kinds) {
      if (o->get_name() != k.first) continue;
      // parse_order names an option once per occurrence; its values come in the same order.
      std::size_t seen = 0;
      for (Primitive const& p : prims) seen += p.kind == k.second;
      std::vector<std::string> const& values = o->results();
      if (seen < values.size()) prims.push_back(ParsePrimitive(k.second, k.first, values[seen]));
    }
  }
  if (prims.size() != 2)
    throw UsageError("dist: give exactly two primitives (found " + std::to_string(prims.size()) +
                     ")");
  Drawing drawing(c.draw, c.view);
  DistResult r = Measure(prims[0], prims[1]);

  Output out(c.output);
  if (c.format == "json")
    std::fprintf(out.File(), "{\"distance\":%s,\"first\":%s,\"second\":%s}\n", Num(r.d).c_str(),
                 Triple(r.first).c_str(), Triple(r.second).c_str());
  else
    std::fprintf(out.File(),
                 "distance,first_x,first_y,first_z,second_x,second_y,second_z\n%s,%s,%s\n",
                 Num(r.d).c_str(), Csv(r.first).c_str(), Csv(r.second).c_str());

  if (drawing.Active()) {
    double span = std::max(1.0, 2 * r.d);
    char const* names[] = {"first", "second"};
    for (int k = 0; k < 2; ++k) {
      Primitive const& p = prims[k];
      switch (p.kind) {
        case Primitive::ePoint:
          drawing.Point(p.p[0], names[k]);
          break;
        case Primitive::eSegment:
          drawing.Segment(p.p[0], p.p[1], names[k]);
          break;
        case Primitive::eTriangle:
          drawing.Triangle(Qz::Triangle3D(p.p[0], p.p[1], p.p[2]), names[k]);
          break;
        case Primitive::eLine: {
          Qz::Ray ln(p.p[0].x, p.p[0].y, p.p[0].z, p.p[1].x, p.p[1].y, p.p[1].z);
          // Centred on the nearest point, so that the picture shows the part that matters.
          ln.origin = k == 0 ? r.first : r.second;
          drawing.Line(ln, span, names[k]);
          break;
        }
        case Primitive::ePlane: {
          // A plane is drawn as its normal at the nearest point, as its ray form.
          Qz::Ray n(p.p[1]);
          n.origin = k == 0 ? r.first : r.second;
          drawing.Line(n, span / 2, names[k]);
          break;
        }
      }
    }
    drawing.Pair(r.first, r.second);
  }
  drawing.Write();
  out.Commit();
  return 0;
}

// --- nearest --------------------------------------------------------------------------------

void PrintNotices(Mesh const& mesh, bool quiet) {
  if (quiet) return;
  for (std::string const& n : mesh.notices) std::fprintf(stderr, "zumbra: notice: %s\n", n.c_str());
}

void DrawMesh(Drawing& drawing, Mesh const& mesh) {
  if (!drawing.Active()) return;
  for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) drawing.Triangle(mesh.Triangle(t), "mesh");
}

void DrawQuery(Drawing& drawing, Query const& q) {
  if (q.isSegment)
    drawing.Segment(q.a, q.b, "query");
  else
    drawing.Point(q.a, "query");
}

int RunNearest(std::string const& meshPath, std::string const& queryPath, double closerThan,
               Common const& c) {
  Drawing drawing(c.draw, c.view);
  if (!(closerThan > 0)) throw UsageError("--closer-than: must be a positive distance");
  // Everything is read and checked before anything is written: a bad row stops the run
  // with nothing on the output.
  Mesh mesh = ReadMesh(meshPath, false);
  // The tree is built on this thread, which is all the time it takes; meanwhile another
  // reads the queries. A bad row is reported after the mesh's own faults, as when the files
  // are read in turn.
  std::vector<Query> queries;
  std::exception_ptr badQueries;
  {
    std::jthread side([&] {
      try {
        queries = ReadQueries(queryPath, false);
      } catch (...) {
        badQueries = std::current_exception();
      }
    });
    IndexMesh(mesh, meshPath);
  }
  if (badQueries) std::rethrow_exception(badQueries);
  PrintNotices(mesh, c.quiet);

  bool json = c.format == "json";
  // Nothing within the bound, or a distance equal to it: closer than means below it.
  std::vector<Nearest> found;
  auto kept = [&](std::size_t i) {
    return found[i].triangle >= 0 && found[i].distance < closerThan;
  };
  // The same fields in both formats: a JSON row names each one, a CSV row only separates them.
  auto row = [&](std::string& text, std::size_t i) {
    Nearest const& n = found[i];
    if (!kept(i)) return;
    auto field = [&](char const* name) { text += json ? name : ","; };
    auto point = [&](Qz::SMat const& p) { json ? AppendTriple(text, p) : AppendCsv(text, p); };
    if (json) text += "{\"query\":";
    AppendInt(text, static_cast<long long>(i));
    field(",\"line\":");
    AppendInt(text, queries[i].line);
    field(",\"distance\":");
    AppendNum(text, n.distance);
    field(",\"triangle\":");
    AppendInt(text, n.triangle);
    field(",\"on_mesh\":");
    point(n.onMesh);
    field(",\"on_query\":");
    point(n.onQuery);
    text += json ? "}\n" : "\n";
  };
  // Each block of answers is printed by the thread that found it, into a buffer of its own,
  // while the other blocks are answered (the shortest digits of ten thousand rows' numbers
  // take longer than the writing); the blocks go to the output in order, each as soon as
  // those above it have gone.
  Output out(c.output);
  if (!json)
    out.Write("query,line,distance,triangle,mesh_x,mesh_y,mesh_z,query_x,query_y,query_z\n");
  std::mutex writing;
  std::map<std::size_t, std::pair<std::size_t, std::string>> waiting;  // from -> (to, text)
  std::size_t next = 0;                                                // the next row to go
  auto print = [&](std::size_t from, std::size_t to) {
    std::string text;
    text.reserve((to - from) * (json ? 200 : 170));
    for (std::size_t i = from; i < to; ++i) row(text, i);
    std::lock_guard<std::mutex> lock(writing);
    waiting.emplace(from, std::make_pair(to, std::move(text)));
    for (auto at = waiting.find(next); at != waiting.end(); at = waiting.find(next)) {
      out.Write(at->second.second);
      next = at->second.first;
      waiting.erase(at);
    }
  };
  {
    Progress progress(queries.size(), !c.quiet);
    NearestOverMesh(mesh, queries, closerThan, found, progress, print);
  }
  if (drawing.Active()) {
    DrawMesh(drawing, mesh);
    for (std::size_t i = 0; i < queries.size(); ++i) {
      if (!kept(i)) continue;
      DrawQuery(drawing, queries[i]);
      drawing.Pair(found[i].onQuery, found[i].onMesh);
    }
  }
  drawing.Write();
  out.Commit();
  return 0;
}

// --- intersect ------------------------------------------------------------------------------

int RunIntersect(std::string const& meshPath, std::string const& segPath, Common const& c) {
  Drawing drawing(c.draw, c.view);
  // Every triangle is measured: the tree would go unused.
  Mesh mesh = ReadMesh(meshPath, false);
  std::vector<Query> segs = ReadQueries(segPath, true);
  PrintNotices(mesh, c.quiet);

  std::vector<std::vector<Hit>> hits(segs.size());
  {
    Progress progress(segs.size(), !c.quiet);
    for (std::size_t i = 0; i < segs.size(); ++i) {
      Qz::Segment s(segs[i].a, segs[i].b);
      hits[i] = Pierced(mesh, s);
      progress.Step(i + 1);
    }
  }
  Output out(c.output);
  if (c.format == "csv") std::fprintf(out.File(), "segment,line,triangle,x,y,z\n");
  DrawMesh(drawing, mesh);
  for (std::size_t i = 0; i < segs.size(); ++i) {
    if (c.format == "json") {
      std::string row = "{\"segment\":";
      AppendInt(row, static_cast<long long>(i));
      row += ",\"line\":";
      AppendInt(row, segs[i].line);
      row += ",\"hits\":[";
      for (std::size_t h = 0; h < hits[i].size(); ++h) {
        row += h ? ",{\"triangle\":" : "{\"triangle\":";
        AppendInt(row, hits[i][h].triangle);
        row += ",\"points\":[";
        for (std::size_t k = 0; k < hits[i][h].points.size(); ++k) {
          if (k) row += ',';
          AppendTriple(row, hits[i][h].points[k]);
        }
        row += "]}";
      }
      row += "]}\n";
      out.Write(row);
    } else {
      for (Hit const& h : hits[i])
        for (Qz::SMat const& p : h.points)
          std::fprintf(out.File(), "%zu,%ld,%lld,%s\n", i, segs[i].line,
                       static_cast<long long>(h.triangle), Csv(p).c_str());
    }
    if (drawing.Active()) {
      DrawQuery(drawing, segs[i]);
      for (Hit const& h : hits[i])
        for (Qz::SMat const& p : h.points) drawing.Point(p, "piercing");
    }
  }
  drawing.Write();
  out.Commit();
  return 0;
}

// --- frame ----------------------------------------------------------------------------------

Qz::Frame ParseFrame(std::string const& option, std::string const& value) {
  Qz::Frame f;
  if (value.empty()) return f;  // the global frame
  std::vector<Qz::SMat> p;
  if (!ParsePoints(value, 3, p))
    throw UsageError(option + ": '" + value +
                     "' is not of the form ox,oy,oz:ax,ay,az:bx,by,bz with finite numbers");
  f.SetOrigin(p[0]);
  if (!f.SetAxes(0, p[1], 1, p[2], true))
    throw UsageError(option + ": '" + value + "' has a zero axis or two parallel axes");
  return f;
}

int RunFrame(std::string const& from, std::string const& to, std::vector<std::string> const& pts,
             std::string const& pointsFile, Common const& c) {
  Drawing drawing(c.draw, c.view);
  Qz::Frame src = ParseFrame("--from", from), dst = ParseFrame("--to", to);
  std::vector<Query> points;
  for (std::string const& v : pts) {
    Query q;
    if (!ParsePoint(v, q.a)) throw UsageError("--point: '" + v + "' is not of the form x,y,z");
    points.push_back(q);
  }
  if (!pointsFile.empty()) {
    std::vector<Query> more = ReadQueries(pointsFile, false);
    for (Query const& q : more)
      if (q.isSegment)
        throw InputError(Where(pointsFile, q.line, 0, "expected 3 fields (a point), found 6"));
    points.insert(points.end(), more.begin(), more.end());
  }
  if (points.empty()) throw UsageError("frame: give points with --point or --points");

  Output out(c.output);
  if (c.format == "csv") std::fprintf(out.File(), "point,x,y,z\n");
  for (std::size_t i = 0; i < points.size(); ++i) {
    Qz::SMat p = points[i].a;
    src.ToFrame(dst, p);
    if (c.format == "json")
      std::fprintf(out.File(), "{\"point\":%zu,\"given\":%s,\"converted\":%s}\n", i,
                   Triple(points[i].a).c_str(), Triple(p).c_str());
    else
      std::fprintf(out.File(), "%zu,%s\n", i, Csv(p).c_str());
    if (drawing.Active()) {
      Qz::SMat g = points[i].a;
      src.ToGlobal(g);
      drawing.Point(g, "point");
    }
  }
  drawing.Frame(src, 1, "from frame");
  drawing.Frame(dst, 1, "to frame");
  drawing.Write();
  out.Commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The command's memory goes back to the system in one piece when it ends: freed array by
  // array while the batch's threads live, each large block would cost every core a flush of
  // its address cache (some 6 ms on a mesh of 10^5 triangles, more than its output).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, -1);
  CLI::App app{"zumbra: distances, nearest triangles, piercings and frame conversions"};
  app.require_subcommand(1);
  app.footer("Exit codes: 0 done, 1 bad input (named by file, line and field), 2 usage.");

  Common cDist, cNear, cInter, cFrame;

  CLI::App* dist = app.add_subcommand("dist", "distance and nearest points of two primitives");
  std::vector<std::string> dPoint, dSeg, dTri, dPlane, dLine;
  dist->add_option("--point", dPoint, "a point x,y,z");
  dist->add_option("--segment", dSeg, "a segment x,y,z:x,y,z");
  dist->add_option("--triangle", dTri, "a triangle x,y,z:x,y,z:x,y,z");
  dist->add_option("--plane", dPlane, "a plane through x,y,z with normal nx,ny,nz");
  dist->add_option("--line", dLine, "a line through x,y,z along dx,dy,dz");
  dist->footer(
      "Give two primitives, in any order (the first and second points of the output follow "
      "it); one kind may be given twice. Negative numbers: --point=-1,0,0.");
  AddCommon(dist, cDist);

  CLI::App* nearest = app.add_subcommand(
      "nearest", "the nearest triangle of a mesh to each point or segment of a CSV file");
  std::string nMesh, nQueries;
  double closer = Qz::kNoValue;
  nearest->add_option("mesh", nMesh, "the mesh: .obj or .ply")->required();
  nearest
      ->add_option("queries", nQueries,
                   "CSV rows x,y,z (a point) or x,y,z,x,y,z (a segment); '#' comments and "
                   "a header row are skipped")
      ->required();
  nearest->add_option("--closer-than", closer, "report only queries closer than D to the mesh");
  AddCommon(nearest, cNear);

  CLI::App* inter =
      app.add_subcommand("intersect", "the triangles of a mesh that each segment pierces");
  std::string iMesh, iSegs;
  inter->add_option("mesh", iMesh, "the mesh: .obj or .ply")->required();
  inter->add_option("segments", iSegs, "CSV rows x,y,z,x,y,z")->required();
  AddCommon(inter, cInter);

  CLI::App* frame = app.add_subcommand("frame", "convert points from one frame to another");
  std::string fFrom, fTo, fPoints;
  std::vector<std::string> fPoint;
  frame->add_option("--from", fFrom,
                    "the frame the points are given in: origin:axis0:axis1 (default global)");
  frame->add_option("--to", fTo, "the frame to convert to: origin:axis0:axis1 (default global)");
  frame->add_option("--point", fPoint, "a point x,y,z (repeatable)");
  frame->add_option("--points", fPoints, "a CSV file of points x,y,z");
  frame->footer(
      "Axis 0 keeps its direction, axis 1 is made orthogonal to it, axis 2 completes a "
      "right-handed frame.");
  AddCommon(frame, cFrame);

  try {
    app.parse(argc, argv);
  } catch (CLI::CallForHelp const& e) {
    return app.exit(e);
  } catch (CLI::CallForAllHelp const& e) {
    return app.exit(e);
  } catch (CLI::ParseError const& e) {
    app.exit(e);
    return 2;
  }

  try {
    if (dist->parsed()) return RunDist(dist, cDist);
    if (nearest->parsed()) return RunNearest(nMesh, nQueries, closer, cNear);
    if (inter->parsed()) return RunIntersect(iMesh, iSegs, cInter);
    if (frame->parsed()) return RunFrame(fFrom, fTo, fPoint, fPoints, cFrame);
  } catch (UsageError const& e) {
    std::fprintf(stderr, "zumbra: %s\nRun with --help for more information.\n", e.what());
    return 2;
  } catch (InputError const& e) {
    std::fprintf(stderr, "zumbra: %s\n", e.what());
    return 1;
  } catch (Qz::MatrExeption* e) {
    std::fprintf(stderr, "zumbra: the library refused the input (%s)\n", e->GetMessage());
    e->Delete();
    return 1;
  } catch (std::exception const& e) {
    std::fprintf(stderr, "zumbra: %s\n", e.what());
    return 1;
  }
  return 2;
}
