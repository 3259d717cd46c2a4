// Frames and rays written to and read from a file: MatWriter on a CArchive against Boost's
// binary archives of the same nine (origin, axis 0, axis 1) and six (origin, direction)
// doubles. 10^6 records a run, cycled over a pool of random values. Loading a frame through
// MatWriter also rebuilds it (axis 0 completed, axis 1 normalised, axis 2 recomputed, the
// stamps); Boost's side reads the plain doubles, so the "DoublesLoad" pair shows the archive
// alone: nine doubles per record read through CArchive's operator>>.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <zumbra/discrete/matwriter.h>
#include <zumbra/frames/frame.h>
#include <zumbra/lines/ray.h>
#include <zumbra/platform/archive.h>
#include <zumbra/platform/file.h>

namespace {

// Times storing and loading a million fixed-size records in temporary files. Store cases take
// records from one shared random pool; load cases first have PrepareFrames or PrepareRays write a
// file. The timed loop opens, streams and closes the file, which is deleted afterwards. The load
// cases of both libraries read what MatWriter wrote, so its byte layout, the field order in the
// Boost cases and the headerless Boost format have to change together. No item count is set, so a
// reported time covers all 10^6 records: 50 ms means 50 ns a record.
constexpr int kRecords = 1000000;
// Records cycle through 1024 slots by i % kPool. As 10^6 = 976 * 1024 + 576, slots 0 to 575 are
// used 977 times and the rest 976 times, and a load puts the same record into a slot on each turn.
constexpr int kPool = 1024;
// Without this flag Boost writes a signature first and looks for one on reading, so its input
// archive would reject the files of PrepareFrames and PrepareRays.
constexpr unsigned kBoostFlags = boost::archive::no_header;

// Filled in one pass from one generator, so a draw added or moved here changes the values after
// it.
struct Pool {
  std::vector<Qz::Frame> frames;
  std::vector<Qz::Ray> rays;
  Pool() {
    std::mt19937 gen(14);
    std::uniform_real_distribution<double> box(-100, 100);
    std::normal_distribution<double> g(0, 1);
    for (int i = 0; i < kPool; ++i) {
      Qz::Frame f;
      f.SetOrigin(box(gen), box(gen), box(gen));
      f.SetAxisRand(0, Qz::SMat(g(gen), g(gen), g(gen)), -1);
      frames.push_back(f);
      rays.emplace_back(Qz::SMat(box(gen), box(gen), box(gen)),
                        Qz::SMat(box(gen), box(gen), box(gen)));
    }
  }
};

// Built on the first call. Callers reach it before their timed loop, directly or through the
// Prepare functions, so the random draws are not measured.
Pool const& ThePool() {
  static const Pool pool;
  return pool;
}

// The process id keeps two simultaneous runs apart and the case's own word keeps the cases apart:
// frame_store_z in process 4242 gives /tmp/zumbra_bench_frame_store_z_4242.
std::string PathFor(char const* what) {
  return "/tmp/zumbra_bench_" + std::string(what) + "_" + std::to_string(::getpid());
}

// Writes the file that a load case reads, through MatWriter (the byte forms are the same).
void PrepareFrames(std::string const& path) {
  Qz::CFile f;
  f.Open(path.c_str(), Qz::CFile::modeCreate | Qz::CFile::modeWrite);
  Qz::CArchive ar(&f, Qz::CArchive::store);
  Qz::MatWriter w(ar);
  // The same Serialize call fills its argument when the archive loads, so it gets a mutable copy
  // rather than the const pool.
  std::vector<Qz::Frame> frames = ThePool().frames;
  for (int i = 0; i < kRecords; ++i) w.Serialize(frames[i % kPool]);
  ar.Close();
}
// Six doubles a ray make a file of 48 MB, against 72 MB for the frames.
void PrepareRays(std::string const& path) {
  Qz::CFile f;
  f.Open(path.c_str(), Qz::CFile::modeCreate | Qz::CFile::modeWrite);
  Qz::CArchive ar(&f, Qz::CArchive::store);
  Qz::MatWriter w(ar);
  std::vector<Qz::Ray> rays = ThePool().rays;
  for (int i = 0; i < kRecords; ++i) w.Serialize(rays[i % kPool]);
  ar.Close();
}

// Opening, writing and closing are all timed, and the same path is written anew on each pass.
void BM_FrameStoreZumbra(benchmark::State& state) {
  const std::string path = PathFor("frame_store_z");
  std::vector<Qz::Frame> frames = ThePool().frames;
  for (auto _ : state) {
    Qz::CFile f;
    f.Open(path.c_str(), Qz::CFile::modeCreate | Qz::CFile::modeWrite);
    Qz::CArchive ar(&f, Qz::CArchive::store);
    Qz::MatWriter w(ar);
    for (int i = 0; i < kRecords; ++i) w.Serialize(frames[i % kPool]);
    ar.Close();
  }
  std::remove(path.c_str());
}

void BM_FrameStoreBoost(benchmark::State& state) {
  const std::string path = PathFor("frame_store_b");
  std::vector<Qz::Frame> const& frames = ThePool().frames;
  for (auto _ : state) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Declared after the stream, so it is destroyed first; the stream's destructor then flushes
    // and closes the file inside the timed pass, the counterpart of ar.Close() in the other case.
    boost::archive::binary_oarchive oa(out, kBoostFlags);
    for (int i = 0; i < kRecords; ++i) {
      Qz::Frame const& f = frames[i % kPool];
      oa << f.origin.x << f.origin.y << f.origin.z << f.axes[0].x << f.axes[0].y << f.axes[0].z
         << f.axes[1].x << f.axes[1].y << f.axes[1].z;
    }
  }
  std::remove(path.c_str());
}

void BM_FrameLoadZumbra(benchmark::State& state) {
  const std::string path = PathFor("frame_load_z");
  PrepareFrames(path);
  std::vector<Qz::Frame> frames(kPool);
  for (auto _ : state) {
    Qz::CFile f;
    f.Open(path.c_str(), Qz::CFile::modeRead);
    Qz::CArchive ar(&f, Qz::CArchive::load);
    Qz::MatWriter w(ar);
    for (int i = 0; i < kRecords; ++i) w.Serialize(frames[i % kPool]);
    // Tells the compiler that the loaded frames are used, so the reading cannot be dropped as dead
    // work.
    benchmark::DoNotOptimize(frames.data());
  }
  std::remove(path.c_str());
}

void BM_FrameLoadBoost(benchmark::State& state) {
  const std::string path = PathFor("frame_load_b");
  PrepareFrames(path);
  std::vector<double> values(9 * kPool);
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    boost::archive::binary_iarchive ia(in, kBoostFlags);
    for (int i = 0; i < kRecords; ++i) {
      // Record 1025 goes to slot 1, so its nine doubles land in values[9] to values[17].
      double* v = &values[9 * (i % kPool)];
      ia >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7] >> v[8];
    }
    benchmark::DoNotOptimize(values.data());
  }
  std::remove(path.c_str());
}

void BM_DoublesLoadZumbra(benchmark::State& state) {
  const std::string path = PathFor("doubles_load_z");
  PrepareFrames(path);
  std::vector<double> values(9 * kPool);
  for (auto _ : state) {
    Qz::CFile f;
    f.Open(path.c_str(), Qz::CFile::modeRead);
    Qz::CArchive ar(&f, Qz::CArchive::load);
    for (int i = 0; i < kRecords; ++i) {
      double* v = &values[9 * (i % kPool)];
      ar >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7] >> v[8];
    }
    benchmark::DoNotOptimize(values.data());
  }
  std::remove(path.c_str());
}

void BM_RayStoreZumbra(benchmark::State& state) {
  const std::string path = PathFor("ray_store_z");
  std::vector<Qz::Ray> rays = ThePool().rays;
  for (auto _ : state) {
    Qz::CFile f;
    f.Open(path.c_str(), Qz::CFile::modeCreate | Qz::CFile::modeWrite);
    Qz::CArchive ar(&f, Qz::CArchive::store);
    Qz::MatWriter w(ar);
    for (int i = 0; i < kRecords; ++i) w.Serialize(rays[i % kPool]);
    ar.Close();
  }
  std::remove(path.c_str());
}

void BM_RayStoreBoost(benchmark::State& state) {
  const std::string path = PathFor("ray_store_b");
  std::vector<Qz::Ray> const& rays = ThePool().rays;
  for (auto _ : state) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    boost::archive::binary_oarchive oa(out, kBoostFlags);
    for (int i = 0; i < kRecords; ++i) {
      Qz::Ray const& r = rays[i % kPool];
      oa << r.origin.x << r.origin.y << r.origin.z << r.direction.x << r.direction.y
         << r.direction.z;
    }
  }
  std::remove(path.c_str());
}

void BM_RayLoadZumbra(benchmark::State& state) {
  const std::string path = PathFor("ray_load_z");
  PrepareRays(path);
  std::vector<Qz::Ray> rays(kPool);
  for (auto _ : state) {
    Qz::CFile f;
    f.Open(path.c_str(), Qz::CFile::modeRead);
    Qz::CArchive ar(&f, Qz::CArchive::load);
    Qz::MatWriter w(ar);
    for (int i = 0; i < kRecords; ++i) w.Serialize(rays[i % kPool]);
    benchmark::DoNotOptimize(rays.data());
  }
  std::remove(path.c_str());
}

void BM_RayLoadBoost(benchmark::State& state) {
  const std::string path = PathFor("ray_load_b");
  PrepareRays(path);
  std::vector<Qz::Ray> rays(kPool);
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    boost::archive::binary_iarchive ia(in, kBoostFlags);
    for (int i = 0; i < kRecords; ++i) {
      // The order of the fields has to be the one MatWriter stored: origin, then direction.
      Qz::Ray& r = rays[i % kPool];
      ia >> r.origin.x >> r.origin.y >> r.origin.z >> r.direction.x >> r.direction.y >>
          r.direction.z;
    }
    benchmark::DoNotOptimize(rays.data());
  }
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_FrameStoreZumbra)->Name("FrameStore/zumbra");
BENCHMARK(BM_FrameStoreBoost)->Name("FrameStore/boost");
BENCHMARK(BM_FrameLoadZumbra)->Name("FrameLoad/zumbra");
BENCHMARK(BM_FrameLoadBoost)->Name("FrameLoad/boost");
BENCHMARK(BM_DoublesLoadZumbra)->Name("DoublesLoad/zumbra");
// Registered a second time as the peer of BM_DoublesLoadZumbra, since it too just reads nine
// doubles a record.
BENCHMARK(BM_FrameLoadBoost)->Name("DoublesLoad/boost");
BENCHMARK(BM_RayStoreZumbra)->Name("RayStore/zumbra");
BENCHMARK(BM_RayStoreBoost)->Name("RayStore/boost");
BENCHMARK(BM_RayLoadZumbra)->Name("RayLoad/zumbra");
BENCHMARK(BM_RayLoadBoost)->Name("RayLoad/boost");

BENCHMARK_MAIN();
