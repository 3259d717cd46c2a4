// The zumbra command run as a separate process on files written here: its answers are the
// library's single queries to the last bit, its exit codes and messages name what was wrong,
// and a failed run leaves no output behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <zumbra/zumbra.h>

#include "common/testing.h"
#include "scratch.h"

// Starts the built command as a child process on small meshes and query files, then parses what it
// printed and compares it with what the library computes inside the test. Most tests write input
// through the fixture, call Zumbra(), and read the Outcome; OnTerminal() replaces it where a
// terminal on standard error matters. TestMesh serves both sides: it writes the file the command
// reads and yields the same triangles in the same order, so triangle numbers can be compared
// directly. Numbers are written with enough digits to read back unchanged, which lets the checks
// demand equality instead of closeness.
extern char** environ;

using namespace Qz;
namespace fs = std::filesystem;

namespace {

// rc is the exit code, or -1 when the process could not be started or did not exit by itself, for
// example after a signal.
struct Outcome {
  int rc;
  std::string out, err;
};

// Reads in binary so that the bytes are compared as written. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string Slurp(fs::path const& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The command started without a shell, its arguments as given, standard output and error
// caught in files.
Outcome Zumbra(std::vector<std::string> args) {
  // Each call uses the same two names, so the captures must be read into the Outcome before the
  // next run overwrites them.
  fs::path out = ToolTest::Scratch("zumbra_stdout.txt"),
           err = ToolTest::Scratch("zumbra_stderr.txt");
  // The path goes in front before the pointers below are taken, because an insertion can move the
  // strings. It is also what posix_spawn starts, which does not search PATH.
  args.insert(args.begin(), ZUMBRA_COMMAND);
  std::vector<char*> argv;
  // These pointers refer to the strings' own buffers, so args must stay unchanged until the child
  // has been started.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Descriptor 1 is opened in the child alone, leaving the test's own output as it is. Truncation
  // matters: without it a short answer would keep the tail of a longer earlier one.
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  // This value survives a failed spawn. WIFEXITED(-1) is false, so the result is then -1 and
  // cannot be mistaken for an exit code.
  int status = -1;
  // Waiting for the end here is what makes both files complete when they are read below.
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&fa);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// The command with its standard error on a pseudo-terminal, as a user at a terminal runs it
// (standard output to a file), and `env` added to the environment. Returns what the
// terminal received.
std::string OnTerminal(std::vector<std::string> args, std::vector<std::string> env, int& rc) {
  // Set first so that the early return below also leaves a definite value for the caller.
  rc = -1;
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  // The other end can be opened only after grantpt and unlockpt have succeeded, so both come
  // before the spawn.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
    if (master >= 0) close(master);
    return "";
  }
  // ptsname returns a buffer that a later call may overwrite, hence the copy into a string.
  std::string slave = ptsname(master);
  fs::path out = ToolTest::Scratch("zumbra_pty_stdout.txt");
  args.insert(args.begin(), ZUMBRA_COMMAND);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The inherited variables go behind the given ones. With a getenv that returns the first match,
  // a given value therefore wins over an inherited one of the same name.
  for (char** e = environ; *e; ++e) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child's standard error is the terminal itself, so a check such as isatty(2) succeeds
  // there. The mode is 0 because nothing is created.
  posix_spawn_file_actions_addopen(&fa, 2, slave.c_str(), O_RDWR | O_NOCTTY, 0);
  // The child has no use for the reading end, and closing it leaves that end with the test.
  posix_spawn_file_actions_addclose(&fa, master);
  pid_t pid;
  int status = -1;
  std::string seen;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
    // Read while the command runs: a terminal holds only a few kilobytes unread.
    for (;;) {
      pollfd p{master, POLLIN, 0};
      // The 50 ms limit lets the loop come round to the exit check below even while the command
      // writes nothing.
      if (poll(&p, 1, 50) > 0) {
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) {
          seen.append(buf, static_cast<std::size_t>(n));
          // Goes straight back to reading, so pending output is drained before the exit status is
          // asked for.
          continue;
        }
      }
      // WNOHANG makes this return 0 while the command still runs. It is also reached when poll
      // reports a hang-up and read yields nothing, which is how the loop ends after the child has
      // closed the terminal.
      if (waitpid(pid, &status, WNOHANG) == pid) break;
    }
    // What was written just before the end.
    for (pollfd p{master, POLLIN, 0}; poll(&p, 1, 0) > 0;) {
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      // With the other end closed, poll can keep reporting a hang-up while read fails. Without
      // this break the loop would then not end.
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
    }
  }
  posix_spawn_file_actions_destroy(&fa);
  close(master);
  rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return seen;
}

// Drops the first line unseen and splits the others at commas, without any quoting. A trailing
// empty field is lost: "a,b," gives two fields. Empty text gives no rows, so callers check the row
// count before they index.
std::vector<std::vector<std::string>> CsvRows(std::string const& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream ls(line);
    for (std::string x; std::getline(ls, x, ',');) f.push_back(x);
    rows.push_back(f);
  }
  return rows;
}

// Takes the three fields from i on as one point, so i + 2 must be inside the row. std::stod throws
// on text that is no number, which fails the test.
SMat At(std::vector<std::string> const& f, std::size_t i) {
  return SMat(std::stod(f[i]), std::stod(f[i + 1]), std::stod(f[i + 2]));
}

// A mesh as the test writes it and as the command should read it: faces of any corner
// count, fanned from their first corner into triangles.
struct TestMesh {
  std::vector<SMat> v;
  std::vector<std::vector<int>> faces;  // 0-based
  // A face of n corners gives n - 2 triangles (0, k, k+1): the quad 0 3 2 1 becomes (0,3,2) and
  // (0,2,1). The order, face by face and then along the fan, is the triangle numbering that the
  // tests expect from the command.
  std::vector<Triangle3D> Triangles() const {
    std::vector<Triangle3D> t;
    for (auto const& f : faces)
      for (std::size_t k = 1; k + 1 < f.size(); ++k) t.emplace_back(v[f[0]], v[f[k]], v[f[k + 1]]);
    return t;
  }
  void WriteObj(fs::path const& p) const {
    std::ofstream o(p);
    // Seventeen significant digits identify a double uniquely, so the command can read back the
    // same bits. The default six would round coordinates and break the exact comparisons.
    o.precision(17);
    for (SMat const& x : v) o << "v " << x.x << " " << x.y << " " << x.z << "\n";
    for (auto const& f : faces) {
      o << "f";
      // OBJ counts vertices from 1, hence the shift; the PLY writers below leave the 0-based
      // indices as they are.
      for (int i : f) o << " " << i + 1;
      o << "\n";
    }
  }
  void WritePly(fs::path const& p) const {
    std::ofstream o(p);
    o.precision(17);
    // The counts in the header must equal the rows that follow, since an ASCII PLY has no other
    // mark where the vertices end and the faces begin.
    o << "ply\nformat ascii 1.0\nelement vertex " << v.size()
      << "\nproperty double x\nproperty double y\nproperty double z\nelement face " << faces.size()
      << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (SMat const& x : v) o << x.x << " " << x.y << " " << x.z << "\n";
    for (auto const& f : faces) {
      o << f.size();
      for (int i : f) o << " " << i;
      o << "\n";
    }
  }
};

// Binary little-endian PLY with float coordinates: the reader's own path, exact for
// coordinates that a float holds.
void WritePlyBinary(TestMesh const& m, fs::path const& p) {
  std::ofstream o(p, std::ios::binary);
  o << "ply\nformat binary_little_endian 1.0\nelement vertex " << m.v.size()
    << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << m.faces.size()
    << "\nproperty list uchar int vertex_indices\nend_header\n";
  for (SMat const& x : m.v) {
    // The narrowing loses nothing only for values a float represents. 2^-30 passes unchanged,
    // while 1e-9 would be rounded and the command would then measure a different mesh from
    // Triangles().
    float c[3] = {static_cast<float>(x.x), static_cast<float>(x.y), static_cast<float>(x.z)};
    o.write(reinterpret_cast<char const*>(c), sizeof c);
  }
  for (auto const& f : m.faces) {
    // One byte holds the corner count, as "list uchar" in the header promises, so a face may have
    // at most 255 corners.
    unsigned char n = static_cast<unsigned char>(f.size());
    o.write(reinterpret_cast<char const*>(&n), 1);
    // The indices go out as they lie in memory, which fits the header's "int" and its byte order
    // where int has four bytes and the machine is little-endian.
    for (int i : f) o.write(reinterpret_cast<char const*>(&i), sizeof i);
  }
}

TestMesh Cube() {  // the unit cube, quads: every face a fan of two
  // The six quads give twelve triangles, quad i becoming numbers 2i and 2i+1. The corners of each
  // quad run counter-clockwise as seen from outside, so the normals point outwards.
  return {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
          {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}};
}

TestMesh Sliver() {  // needles 1e-9 wide and one whose corners are collinear
  // The last face has its corners at x = 0, 10 and 20 on the x axis: zero area and no normal, a
  // case in which distance code has to fall back on the edges.
  return {{{0, 0, 0}, {10, 0, 0}, {5, 1e-9, 0}, {0, 0, 1}, {10, 1e-9, 1}, {5, 0, 1.5}, {20, 0, 0}},
          {{0, 1, 2}, {3, 4, 5}, {0, 1, 6}}};
}

// Gives each test an empty folder of its own making and removes it afterwards. Inputs and expected
// outputs both live there, which lets a test look through the folder for files left behind.
class Command : public ::testing::Test {
 protected:
  // The removal comes first because a run that was killed may have left files that TearDown did
  // not get to.
  void SetUp() override {
    dir = ToolTest::Scratch("zumbra_command");
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(std::string const& name, std::string const& text) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before its name is handed to the command. An existing file of that name is
    // replaced.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // Random points and segments around a box, as rows of a query file.
  std::string Queries(QzTest::Rng& rng, int n, double r, SMat c,
                      std::vector<std::vector<double>>& rows) {
    std::ostringstream o;
    o.precision(17);
    o << "x,y,z\n";
    for (int i = 0; i < n; ++i) {
      std::vector<double> row;
      // Three fields make a point and six a segment, so one file mixes both kinds and the reader
      // must tell them apart row by row.
      int fields = rng.Coin() ? 3 : 6;
      for (int k = 0; k < fields; ++k)
        row.push_back(rng.U(-r, r) + (k % 3 == 0 ? c.x : k % 3 == 1 ? c.y : c.z));
      // The unrounded values go into rows and the same values with 17 digits into the file, so the
      // test and the command work on equal numbers.
      for (int k = 0; k < fields; ++k) o << (k ? "," : "") << row[k];
      o << "\n";
      rows.push_back(row);
    }
    return File("queries.csv", o.str());
  }
  fs::path dir;
};

}  // namespace

TEST_F(Command, NearestAnswersAreTheSingleQueries) {
  QzTest::Rng rng(2301);
  enum EFormat { eObj, ePly, eBinaryPly };
  struct Case {
    char const* why;
    TestMesh mesh;
    EFormat format;
    SMat centre;
    double spread;
  };
  // A needle 2^-30 wide, which a float holds exactly, and a quad of it fanned.
  TestMesh floatSliver = {
      {{0, 0, 0}, {8, 0, 0}, {4, std::ldexp(1.0, -30), 0}, {0, 0, 1}, {8, 0, 1}},
      {{0, 1, 2}, {0, 1, 4, 3}}};
  // Centre and spread set the box of the queries. For the cube, 0.5 with spread 2 covers -1.5 to
  // 2.5 on each axis, so points can fall inside as well as outside.
  Case const cases[] = {{"a cube read from OBJ", Cube(), eObj, {0.5, 0.5, 0.5}, 2},
                        {"a sliver read from OBJ", Sliver(), eObj, {5, 0, 0.5}, 6},
                        {"a sliver read from PLY", Sliver(), ePly, {5, 0, 0.5}, 6},
                        {"a sliver read from binary PLY", floatSliver, eBinaryPly, {4, 0, 0.5}, 5}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    std::string mesh = (dir / (c.format == eObj ? "m.obj" : "m.ply")).string();
    if (c.format == eObj) c.mesh.WriteObj(mesh);
    if (c.format == ePly) c.mesh.WritePly(mesh);
    if (c.format == eBinaryPly) WritePlyBinary(c.mesh, mesh);
    std::vector<std::vector<double>> rows;
    std::string q = Queries(rng, 60, c.spread, c.centre, rows);
    // With -q standard error must be exactly empty; otherwise the cube's quads would bring up the
    // notice about fans.
    Outcome r = Zumbra({"nearest", mesh, q, "-q"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto got = CsvRows(r.out);
    // Must stop the test on a mismatch, since the loop below indexes got by query number.
    ASSERT_EQ(got.size(), rows.size());
    // The expected answer comes from trying each triangle in turn, so it does not depend on how
    // the command searches.
    std::vector<Triangle3D> tris = c.mesh.Triangles();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      auto const& row = rows[i];
      SCOPED_TRACE("query " + std::to_string(i));
      // The start value has to compare greater than a real distance, or the first triangle would
      // not be taken.
      double best = kNoValue;
      long bestT = -1;
      SMat onMesh, onQuery;
      for (std::size_t t = 0; t < tris.size(); ++t) {
        double d;
        // s begins as the query point and stays so for a point query. For a segment it is replaced
        // by the nearest point on that segment.
        SMat m, s(row[0], row[1], row[2]);
        if (row.size() == 6) {
          Segment seg(s, SMat(row[3], row[4], row[5]));
          DistContext ctx(true, true);
          d = tris[t].Dist(seg, ctx);
          // Pt(true) is the point on the triangle and Pt(false) the one on the segment; swapping
          // them would swap the two sides of the answer.
          m = *ctx.Pt(true), s = *ctx.Pt(false);
        } else {
          d = tris[t].Dist(s, &m);
        }
        // The strict comparison keeps the lowest number on a tie. A query nearest the cube's
        // corner (1,1,1) can be equally far from triangles 2, 3, 6, 7 and 9; then 2 is expected,
        // and the command must settle ties the same way.
        if (d < best) best = d, bestT = static_cast<long>(t), onMesh = m, onQuery = s;
      }
      // The columns are: 0 the query, 1 its line, 2 the distance, 3 the triangle, 4 to 6 the point
      // on the mesh, 7 to 9 the point on the query.
      EXPECT_EQ(std::stoul(got[i][0]), i);
      EXPECT_EQ(std::stod(got[i][2]), best);  // printed to round trip: equal, not near
      EXPECT_EQ(std::stol(got[i][3]), bestT);
      EXPECT_EQ(At(got[i], 4), onMesh);
      EXPECT_EQ(At(got[i], 7), onQuery);
    }

    // The same run as JSON lines: each parses and says what the CSV said; a bound keeps only
    // the rows below it.
    Outcome j = Zumbra({"nearest", mesh, q, "-q", "--format", "json", "--closer-than", "0.5"});
    ASSERT_EQ(j.rc, 0) << j.err;
    std::istringstream lines(j.out);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      nlohmann::json row = nlohmann::json::parse(line);
      // The bound drops rows, so the JSON line number no longer equals the query number; the row's
      // own "query" field leads back to its CSV row.
      auto const& csv = got[row["query"].get<std::size_t>()];
      EXPECT_LT(row["distance"].get<double>(), 0.5);
      EXPECT_EQ(row["distance"].get<double>(), std::stod(csv[2]));
      EXPECT_EQ(row["triangle"].get<long>(), std::stol(csv[3]));
      EXPECT_EQ(row["on_mesh"][2].get<double>(), std::stod(csv[6]));
      EXPECT_EQ(row["line"].get<long>(), std::stol(csv[1]));
    }
    // Counting the CSV rows under the same strict bound shows that no row was left out, which the
    // loop above cannot notice.
    std::size_t below = 0;
    for (auto const& csv : got) below += std::stod(csv[2]) < 0.5;
    EXPECT_EQ(count, below);
  }
}

TEST_F(Command, IntersectListsEveryPiercedTriangle) {
  TestMesh cube = Cube();
  cube.WriteObj(dir / "cube.obj");
  std::vector<Triangle3D> tris = cube.Triangles();
  QzTest::Rng rng(2302);
  std::ostringstream o;
  o.precision(17);
  std::vector<Segment> segs;
  for (int i = 0; i < 40; ++i) {
    SMat a = rng.Point(2) + SMat(0.5, 0.5, 0.5), b = rng.Point(2) + SMat(0.5, 0.5, 0.5);
    // The fixed segment replaces the first pair after it was drawn, so the random numbers of the
    // later segments do not depend on it.
    if (i == 0) a = SMat(0.5, 0.5, -1), b = SMat(0.5, 0.5, 2);  // through two faces
    o << a.x << "," << a.y << "," << a.z << "," << b.x << "," << b.y << "," << b.z << "\n";
    segs.emplace_back(a, b);
  }
  Outcome r = Zumbra(
      {"intersect", (dir / "cube.obj").string(), File("s.csv", o.str()), "--format", "json", "-q"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::istringstream lines(r.out);
  std::size_t i = 0;
  for (std::string line; std::getline(lines, line); ++i) {
    SCOPED_TRACE(line);
    nlohmann::json row = nlohmann::json::parse(line);
    // Guards segs[i] below in case the command prints more lines than there were segments.
    ASSERT_LT(i, segs.size());
    // h moves on only when the library finds a hit. The reported hits must therefore come in
    // ascending triangle order without gaps, and the check after the loop catches any extra at the
    // end.
    std::size_t h = 0;
    for (std::size_t t = 0; t < tris.size(); ++t) {
      SimplIntersInfo info;
      info.m_bSegment = true;
      int n = tris[t].CalcIntersectionSeg(segs[i], &info);
      if (n <= 0) continue;
      ASSERT_LT(h, row["hits"].size());
      auto const& hit = row["hits"][h++];
      EXPECT_EQ(hit["triangle"].get<std::size_t>(), t);
      ASSERT_EQ(hit["points"].size(), static_cast<std::size_t>(n));
      for (int k = 0; k < n; ++k)
        EXPECT_EQ(SMat(hit["points"][k][0], hit["points"][k][1], hit["points"][k][2]),
                  info.m_pt[k].m_pt);
    }
    EXPECT_EQ(h, row["hits"].size());
    // The line x = y = 0.5 crosses the bottom at (0.5,0.5,0), on the diagonal shared by triangles
    // 0 and 1, and the top at (0.5,0.5,1), on that of 2 and 3: four hits.
    if (i == 0) {
      EXPECT_EQ(h, 4u);  // a diagonal of each of the two faces is met as well
    }
  }
  // A segment that hits nothing still gets its line, with an empty list, so there are as many
  // lines as segments.
  EXPECT_EQ(i, segs.size());
}

TEST_F(Command, DistGivesTheLibrarysPairInTheOrderGiven) {
  SMat p(0.3, 0.2, 1.5);
  Triangle3D tri(SMat(0, 0, 0), SMat(1, 0, 0), SMat(0, 1, 0));
  Segment s(SMat(2, 2, 1), SMat(-1, 3, 0.5));
  SMat m;
  double dPT = tri.Dist(p, &m);
  DistContext ctx(true, true);
  double dST = tri.Dist(s, ctx);
  SMat a, b;
  double dSS = s.DistSegm(Segment(SMat(0, 0, 0), SMat(1, 1, 0)), &a, &b);
  struct Row {
    char const* why;
    std::vector<std::string> args;
    double d;
    SMat first, second;
  };
  // first and second follow the order of the arguments, so the reversed row expects m and p
  // exchanged. In the plane row the normal (2,0,0) is not of unit length: the distance from
  // (-1,0,0) is still 1, not 2, and the foot is the origin.
  const Row rows[] = {
      {"point to triangle",
       {"--point", "0.3,0.2,1.5", "--triangle", "0,0,0:1,0,0:0,1,0"},
       dPT,
       p,
       m},
      {"the same the other way round",
       {"--triangle", "0,0,0:1,0,0:0,1,0", "--point", "0.3,0.2,1.5"},
       dPT,
       m,
       p},
      {"segment to triangle",
       {"--segment", "2,2,1:-1,3,0.5", "--triangle", "0,0,0:1,0,0:0,1,0"},
       dST,
       *ctx.Pt(false),
       *ctx.Pt(true)},
      {"two segments", {"--segment", "2,2,1:-1,3,0.5", "--segment", "0,0,0:1,1,0"}, dSS, a, b},
      {"negative numbers need no '='",
       {"--point", "-1,0,0", "--plane", "0,0,0:2,0,0"},
       1,
       SMat(-1, 0, 0),
       SMat(0, 0, 0)},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.why);
    std::vector<std::string> args = {"dist", "--format", "json"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    Outcome r = Zumbra(args);
    ASSERT_EQ(r.rc, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["distance"].get<double>(), row.d);
    EXPECT_EQ(SMat(j["first"][0], j["first"][1], j["first"][2]), row.first);
    EXPECT_EQ(SMat(j["second"][0], j["second"][1], j["second"][2]), row.second);
  }
}

TEST_F(Command, FrameConvertsAsFrameToFrame) {
  Frame from, to;
  // These calls must describe the same frames as the --from and --to texts below: origin, then
  // first axis, then second axis.
  from.SetOrigin(1, 2, 3);
  from.SetAxes(0, SMat(0, 1, 0), 1, SMat(-1, 0, 0), true);
  to.SetOrigin(-1, 0, 4);
  to.SetAxes(0, SMat(1, 1, 0), 1, SMat(0, 0, 1), true);
  Outcome r = Zumbra({"frame", "--from", "1,2,3:0,1,0:-1,0,0", "--to", "-1,0,4:1,1,0:0,0,1",
                      "--point", "0.5,-2,7", "--points", File("p.csv", "1,1,1\n0,0,0\n")});
  ASSERT_EQ(r.rc, 0) << r.err;
  auto rows = CsvRows(r.out);
  // One row for --point and two for the file, in that order, which is also the order of given.
  ASSERT_EQ(rows.size(), 3u);
  const SMat given[] = {{0.5, -2, 7}, {1, 1, 1}, {0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    // ToFrame changes its argument in place, so it works on a copy, and p holds the converted
    // point when it is compared.
    SMat p = given[i];
    from.ToFrame(to, p);
    EXPECT_EQ(At(rows[i], 1), p) << i;
  }
}

TEST_F(Command, BadInputIsNamedAndWritesNothing) {
  TestMesh cube = Cube();
  cube.WriteObj(dir / "cube.obj");
  std::string cube_obj = (dir / "cube.obj").string();
  // A valid point, so that the other argument carries the fault. With its three fields it is
  // itself the faulty input where intersect wants segments.
  std::string good = File("good.csv", "0,0,2\n");
  std::string out = (dir / "out.csv").string();
  // Code 1 stands for a fault in the files read or written, 2 for a fault in the command line. The
  // message need only occur somewhere in standard error, as the folder in front of the file name
  // varies.
  struct Row {
    char const* why;
    std::vector<std::string> args;
    int rc;
    std::string message;
  };
  const Row rows[] = {
      {"missing mesh",
       {"nearest", (dir / "none.obj").string(), good},
       1,
       "none.obj: cannot open: No such file or directory"},
      {"vertex index out of range",
       {"nearest", File("bad.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 9\n"), good},
       1,
       "bad.obj:5: field 3: vertex index 9 out of range (3 vertices)"},
      {"index out of range in PLY",
       {"nearest",
        File("bad.ply",
             "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
             "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
             "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"),
        good},
       1,
       "bad.ply:13: field 4: vertex index 3 out of range (3 vertices)"},
      {"NaN coordinate",
       {"nearest", File("nan.obj", "v 0 0 0\nv 1 nan 0\nv 0 1 0\nf 1 2 3\n"), good},
       1,
       "nan.obj:2: field 2: coordinate 'nan' is not a finite number"},
      {"no triangles",
       {"nearest", File("empty.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\n"), good},
       1,
       "empty.obj: no triangles"},
      {"not a mesh name", {"nearest", File("m.stl", "solid"), good}, 1, "neither .obj nor .ply"},
      {"wrong field count",
       {"nearest", cube_obj, File("fields.csv", "0,0,0\n1,2,3,4\n")},
       1,
       "fields.csv:2: expected 3 fields (a point) or 6 (a segment), found 4"},
      {"not a number",
       {"nearest", cube_obj, File("word.csv", "# points\n0,0,0\n1,zwei,3\n")},
       1,
       "word.csv:3: field 2: 'zwei' is not a finite number"},
      {"infinite query",
       {"nearest", cube_obj, File("inf.csv", "0,0,0\n1,inf,3\n")},
       1,
       "inf.csv:2: field 2: 'inf' is not a finite number"},
      {"no queries", {"nearest", cube_obj, File("none.csv", "x,y,z\n")}, 1, "none.csv: no queries"},
      {"points where segments are wanted",
       {"intersect", cube_obj, good},
       1,
       "good.csv:1: expected 6 fields (a segment), found 3"},
      {"no subcommand", {}, 2, "A subcommand is required"},
      {"unknown option", {"nearest", cube_obj, good, "--fast"}, 2, "--fast"},
      {"missing positional", {"nearest", cube_obj}, 2, "queries"},
      {"malformed point",
       {"dist", "--point", "1,2", "--point", "0,0,0"},
       2,
       "--point: '1,2' is not of the form x,y,z"},
      {"three primitives",
       {"dist", "--point", "1,2,3", "--point", "0,0,0", "--point", "1,1,1"},
       2,
       "give exactly two primitives (found 3)"},
      {"a pair the library does not measure",
       {"dist", "--line", "0,0,0:1,0,0", "--triangle", "0,0,0:1,0,0:0,1,0"},
       2,
       "no distance between a triangle and a line"},
      {"zero normal", {"dist", "--point", "1,2,3", "--plane", "0,0,0:0,0,0"}, 2, "zero normal"},
      {"drawing of an unknown kind",
       {"nearest", cube_obj, good, "--draw", "x.png"},
       2,
       "ends in none of .obj, .ply, .svg"},
      {"parallel axes",
       {"frame", "--from", "0,0,0:1,0,0:2,0,0", "--point", "1,2,3"},
       2,
       "two parallel axes"},
      {"bad format", {"nearest", cube_obj, good, "--format", "xml"}, 2, "xml"},
      {"a bound that is no distance",
       {"nearest", cube_obj, good, "--closer-than", "0"},
       2,
       "--closer-than: must be a positive distance"},
      {"a drawing that cannot be written",
       {"nearest", cube_obj, good, "--draw", (dir / "none" / "x.svg").string()},
       1,
       "x.svg: cannot write the drawing"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.why);
    { std::ofstream(out) << "kept"; }
    std::vector<std::string> args = row.args;
    // The row without a subcommand has to stay empty, since any added argument would change the
    // case it tests.
    if (!args.empty()) args.insert(args.end(), {"-o", out, "--quiet"});
    // A dist run that fails must not leave a drawing either; the name given here is looked for
    // after the run.
    if (args.size() > 2 && args[0] == "dist") args.push_back("--draw=" + (dir / "d.svg").string());
    Outcome r = Zumbra(args);
    EXPECT_EQ(r.rc, row.rc) << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Slurp(out), "kept");  // the output that was there is untouched
    EXPECT_FALSE(fs::exists(dir / "d.svg"));
  }
  // On standard output too, a run that fails at its end has printed nothing.
  Outcome r = Zumbra({"dist", "--point", "0,0,0", "--point", "1,0,0", "--draw",
                      (dir / "none" / "d.ply").string()});
  // The folder "none" does not exist, so the drawing fails although the distance itself can be
  // computed.
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.out, "");
  // Nothing else was left in the folder: no temporary file of an output or a drawing.
  for (auto const& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().string().find(".XXXXXX"), std::string::npos) << e.path();
  // The match is on the start of the name, with its final dot: "out.csv" itself passes, while
  // anything appended to that name is reported.
  for (auto const& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().rfind("out.csv.", 0), std::string::npos) << e.path();
}

TEST_F(Command, FansAreNoticedAndHelpIsThere) {
  Cube().WriteObj(dir / "cube.obj");
  Outcome r = Zumbra({"nearest", (dir / "cube.obj").string(), File("q.csv", "0.5,0.5,2\n")});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("cube.obj: 6 faces of more than three corners triangulated as fans"),
            std::string::npos)
      << r.err;
  // Reuses q.csv from the run above, so the two runs differ only in -q.
  Outcome q = Zumbra({"nearest", (dir / "cube.obj").string(), (dir / "q.csv").string(), "-q"});
  EXPECT_EQ(q.err, "");  // quiet, and no progress bar off a terminal
  for (char const* sub : {"dist", "nearest", "intersect", "frame"}) {
    Outcome h = Zumbra({sub, "--help"});
    EXPECT_EQ(h.rc, 0) << sub;
    EXPECT_NE(h.out.find("--draw"), std::string::npos) << sub;
  }
}

TEST_F(Command, ProgressBarOnlyOnATerminalAfterItsDelay) {
  Cube().WriteObj(dir / "cube.obj");
  std::string mesh = (dir / "cube.obj").string();
  std::ostringstream o;
  // The row count of 3000 is the total that the bar is expected to show below.
  for (int i = 0; i < 3000; ++i) o << i * 1e-3 << ",0.5," << 2 + i * 1e-4 << "\n";
  std::string q = File("q.csv", o.str());
  // With no wait the bar is drawn (and cleared again at the end) on a terminal.
  int rc;
  std::string bar = OnTerminal({"nearest", mesh, q}, {"ZUMBRA_PROGRESS_DELAY=0"}, rc);
  EXPECT_EQ(rc, 0);
  // At most ten redraws a second: the blocks of rows done in between are not all drawn.
  EXPECT_TRUE(std::regex_search(bar, std::regex("\r\\[#+ *\\] +[0-9]+% [0-9]+/3000"))) << bar;
  // back() on an empty string is undefined, so the test must stop here if nothing was received.
  ASSERT_FALSE(bar.empty());
  EXPECT_EQ(bar.back(), '\r') << bar;  // the line is left blank for the prompt
  // The notice of the fans is there too; -q silences both.
  EXPECT_NE(bar.find("triangulated as fans"), std::string::npos) << bar;
  struct Row {
    char const* why;
    std::vector<std::string> args, env;
  };
  const Row quiet[] = {
      {"-q", {"nearest", mesh, q, "-q"}, {"ZUMBRA_PROGRESS_DELAY=0"}},
      {"--quiet", {"nearest", mesh, q, "--quiet"}, {"ZUMBRA_PROGRESS_DELAY=0"}},
      // A run shorter than the second it waits draws nothing.
      {"a short run", {"nearest", mesh, q, "-q"}, {}},
  };
  for (Row const& row : quiet) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(OnTerminal(row.args, row.env, rc), "");
    EXPECT_EQ(rc, 0);
  }
  {
    SCOPED_TRACE("a short run, not quiet");
    std::string seen = OnTerminal({"nearest", mesh, q}, {}, rc);
    EXPECT_EQ(rc, 0);
    // The opening bracket serves as the sign of a bar, since the notice that is expected here
    // contains none.
    EXPECT_EQ(seen.find('['), std::string::npos) << seen;
    EXPECT_NE(seen.find("triangulated as fans"), std::string::npos) << seen;
  }
  // Off a terminal nothing is drawn, whatever the wait.
  setenv("ZUMBRA_PROGRESS_DELAY", "0", 1);
  // Zumbra() passes the test's own environment on, so the delay is set there just for this run and
  // removed right after it, before another test can inherit it.
  Outcome r = Zumbra({"nearest", mesh, q});
  unsetenv("ZUMBRA_PROGRESS_DELAY");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.err.find('['), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("3000/3000"), std::string::npos) << r.err;
}

// A mesh of a few megabytes is read in pieces at once: the triangles keep their numbers
// across the cuts (corners counted back from the vertices so far reach into the piece
// above), and a fault is named by its line in the file, the first fault of the file first.
TEST_F(Command, LargeObjKeepsNumbersAndFaultsAcrossPieces) {
  constexpr int kSide = 150;
  std::ostringstream o;
  o.precision(17);
  std::vector<SMat> v;
  std::vector<Triangle3D> tris;
  // Counts the lines as they are written, which lets the fault cases below foretell the line
  // number in the message.
  long lines = 0;
  auto at = [](int i, int j) { return i * kSide + j; };  // 0-based
  for (int i = 0; i < kSide; ++i) {
    o << "# row " << i << "\ng row" << i << "\n";
    lines += 2;
    for (int j = 0; j < kSide; ++j) {
      // The tiny offsets give the coordinates many digits, so a number damaged at a cut would show
      // in the exact comparisons. With z = 0 throughout, the mesh is flat.
      v.emplace_back(i * 0.1 + 1e-7 * j, j * 0.1 + 3e-8 * i, 0);
      o << "v " << v.back().x << " " << v.back().y << " 0\n";
      ++lines;
    }
    // Faces join row i to the row before it, so the first row has none.
    if (i == 0) continue;
    for (int j = 0; j + 1 < kSide; ++j) {
      int c[2][3] = {{at(i - 1, j), at(i, j), at(i, j + 1)},
                     {at(i - 1, j), at(i, j + 1), at(i - 1, j + 1)}};
      // In row 1 there are 300 vertices so far, so corner 0 is written as -300 and corner 150 as
      // -150. In row 2, corner 150 is written as 151.
      for (auto const& t : c) {
        o << "f";
        // Odd rows count back from the vertices so far, even ones from the first.
        for (int k : t) o << " " << (i % 2 ? k - static_cast<int>(v.size()) : k + 1);
        o << "\n";
        ++lines;
        // Added in the order of writing, so the index here is the number the command should
        // report.
        tris.emplace_back(v[t[0]], v[t[1]], v[t[2]]);
      }
    }
  }
  std::string good = o.str();
  // Makes sure that the text exceeds 1 MiB, as the test is about files large enough to be read in
  // pieces.
  ASSERT_GT(good.size(), 1u << 20);
  std::string mesh = File("big.obj", good);
  // Points above triangles all through the file: on a flat mesh the one below is nearest.
  std::ostringstream q;
  q.precision(17);
  std::vector<std::size_t> below;
  // There are 149 * 149 * 2 = 44402 triangles, so the step is 1200 and t runs from 7 to 43207: 37
  // queries spread over the file.
  for (std::size_t t = 7; t < tris.size(); t += tris.size() / 37) {
    // The centroid lies strictly inside its triangle, so the nearest triangle is unique and no tie
    // can blur the number.
    SMat c = (tris[t].m_pt[0] + tris[t].m_pt[1] + tris[t].m_pt[2]) / 3;
    q << c.x << "," << c.y << "," << 0.01 << "\n";
    below.push_back(t);
  }
  Outcome r = Zumbra({"nearest", mesh, File("q.csv", q.str()), "-q"});
  ASSERT_EQ(r.rc, 0) << r.err;
  auto rows = CsvRows(r.out);
  ASSERT_EQ(rows.size(), below.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::stoul(rows[i][3]), below[i]);
    // The point is taken from the command's own output, and the library is then asked about
    // exactly that point.
    SMat m, p = At(rows[i], 7);
    EXPECT_EQ(std::stod(rows[i][2]), tris[below[i]].Dist(p, &m));
    EXPECT_EQ(At(rows[i], 4), m);
  }

  std::size_t nv = v.size();
  struct Row {
    char const* why;
    std::string text, message;
  };
  // The good text ends with a newline, so an appended line has number lines + 1. In the third case
  // the first face names vertex 22502 of 22501, the faulty last "v" line being counted too. That
  // index can be judged only once the whole file has been counted, yet it must be reported before
  // the coordinate further down.
  const Row rows2[] = {
      {"a corner past the vertices on the last line", good + "f 1 2 99999\n",
       ":" + std::to_string(lines + 1) + ": field 3: vertex index 99999 out of range (" +
           std::to_string(nv) + " vertices)"},
      {"a corner counted back past the first vertex", good + "f -1 -2 -99999\n",
       ":" + std::to_string(lines + 1) + ": field 3: vertex index -99999 out of range"},
      {"a corner ahead of the file's vertices before a bad coordinate far below",
       "f 1 2 " + std::to_string(nv + 2) + "\n" + good + "v 1 zwei 3\n",
       ":1: field 3: vertex index " + std::to_string(nv + 2) + " out of range (" +
           std::to_string(nv + 1) + " vertices)"},
      {"a bad coordinate far below", good + "v 1 zwei 3\n",
       ":" + std::to_string(lines + 1) + ": field 2: coordinate 'zwei' is not a finite number"},
  };
  for (Row const& row : rows2) {
    SCOPED_TRACE(row.why);
    // bad.obj is rewritten for each row, while the queries are those of the successful run above,
    // so the mesh is what fails.
    Outcome b = Zumbra({"nearest", File("bad.obj", row.text), (dir / "q.csv").string(), "-q"});
    EXPECT_EQ(b.rc, 1);
    EXPECT_NE(b.err.find("bad.obj" + row.message), std::string::npos) << b.err;
  }
}
