// `zumbra nearest` on a mesh of 10^5 triangles with 10^4 query points, run as a user runs it
// (a process that reads the OBJ and the CSV and writes the CSV of answers), against the same
// queries through the batch interface in process, on the triangles already read (the batch
// builds its tree and answers): the ratio is what the command itself costs on top of the
// batch's work, reading the files and writing the answers. Rates are queries per second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "mesh.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kGrid = 224;  // 2 x 224 x 224 = 100352 triangles
constexpr int kQueries = 10000;

struct Files {
  fs::path dir, mesh, queries, out;
  Files() {
    // A folder of this run's own: two runs at once must not share their files.
    dir = fs::temp_directory_path() / ("zumbra_command_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    mesh = dir / "terrain.obj", queries = dir / "points.csv", out = dir / "answers.csv";
    // A rolling terrain of quads, each written as two triangles.
    std::ofstream m(mesh);
    m.precision(17);
    for (int i = 0; i <= kGrid; ++i)
      for (int j = 0; j <= kGrid; ++j) {
        double x = i * 0.05, y = j * 0.05;
        m << "v " << x << " " << y << " " << 0.4 * std::sin(x) * std::cos(1.3 * y) << "\n";
      }
    auto at = [](int i, int j) { return i * (kGrid + 1) + j + 1; };
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) {
        m << "f " << at(i, j) << " " << at(i + 1, j) << " " << at(i + 1, j + 1) << "\n";
        m << "f " << at(i, j) << " " << at(i + 1, j + 1) << " " << at(i, j + 1) << "\n";
      }
    std::mt19937_64 gen(2323);
    std::uniform_real_distribution<double> xy(-0.5, kGrid * 0.05 + 0.5), z(-1, 1);
    std::ofstream q(queries);
    q.precision(17);
    q << "x,y,z\n";
    for (int i = 0; i < kQueries; ++i) q << xy(gen) << "," << xy(gen) << "," << z(gen) << "\n";
  }
  ~Files() { fs::remove_all(dir); }
};

Files& TheFiles() {
  static Files f;
  return f;
}

void Rate(benchmark::State& state) {
  state.counters["queries/s"] = benchmark::Counter(static_cast<double>(kQueries),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Command(benchmark::State& state) {
  Files& f = TheFiles();
  std::vector<std::string> args = {ZUMBRA_COMMAND, "nearest", f.mesh.string(), f.queries.string(),
                                   "-q",           "-o",      f.out.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the command failed");
      return;
    }
  }
  Rate(state);
}
BENCHMARK(BM_Command)
    ->Name("NearestMesh1e5Points1e4/zumbra")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_Batch(benchmark::State& state) {
  Files& f = TheFiles();
  zcli::Mesh mesh = zcli::ReadMesh(f.mesh.string(), false);  // the batch builds its own tree
  std::vector<zcli::Query> queries = zcli::ReadQueries(f.queries.string(), false);
  std::vector<double> points, dist(queries.size()), nearest(3 * queries.size());
  std::vector<std::int64_t> index(queries.size());
  for (zcli::Query const& q : queries) points.insert(points.end(), {q.a.x, q.a.y, q.a.z});
  // The batch's own work on a mesh it has not seen: its tree of the vertices and triangles
  // as the file numbers them, then the queries.
  for (auto _ : state) {
    Qz::TriMesh tree;
    tree.Set(mesh.vertices.size() / 3, mesh.vertices.data(), mesh.TriangleCount(),
             mesh.indices.data());
    Qz::BatchNearestPoint(tree, queries.size(), points.data(), dist.data(), index.data(),
                          nearest.data());
    benchmark::DoNotOptimize(dist.data());
  }
  Rate(state);
}
BENCHMARK(BM_Batch)
    ->Name("NearestMesh1e5Points1e4/batch")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
