#pragma once
// What the archive tests share: a scratch file of the test process, the byte image of a
// record built independently of the archive (memcpy of each double, in order), and the cause
// of a raised CArchiveException.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <zumbra/discrete/matwriter.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/platform/archive.h>
#include <zumbra/platform/exception.h>
#include <zumbra/platform/file.h>

namespace QzTest {

// A file in the temporary directory named for this process, removed when the object goes.
class ScratchFile {
 public:
  explicit ScratchFile(std::string const& name)
      : m_path((std::filesystem::temp_directory_path() /
                ("zumbra_" + name + "_" + std::to_string(::getpid())))
                   .string()) {}
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
  }
  ScratchFile(ScratchFile const&) = delete;
  ScratchFile& operator=(ScratchFile const&) = delete;
  std::string const& Path() const { return m_path; }
  char const* c_str() const { return m_path.c_str(); }

  std::string Bytes() const {
    std::ifstream in(m_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void SetBytes(std::string const& bytes) const {
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string m_path;
};

// The eight-byte images of the values, concatenated.
inline std::string Image(std::vector<double> const& values) {
  std::string bytes;
  for (double v : values) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    bytes.append(b, sizeof v);
  }
  return bytes;
}
inline std::string Image(std::initializer_list<double> values) {
  return Image(std::vector<double>(values));
}

// The bits of a double, for bit-exact comparisons (NaN included).
inline std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof v);
  return b;
}
inline bool SameBits(Qz::SMat const& a, Qz::SMat const& b) {
  return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

// Runs `work` on a writer over a storing (or loading) archive of the file, then closes it.
inline void Store(ScratchFile const& file, std::function<void(Qz::MatWriter&)> const& work) {
  Qz::CFile f;
  ASSERT_TRUE(f.Open(file.c_str(), Qz::CFile::modeCreate | Qz::CFile::modeWrite));
  Qz::CArchive ar(&f, Qz::CArchive::store);
  Qz::MatWriter w(ar);
  work(w);
  ar.Close();
}
inline void Load(ScratchFile const& file, std::function<void(Qz::MatWriter&)> const& work) {
  Qz::CFile f;
  ASSERT_TRUE(f.Open(file.c_str(), Qz::CFile::modeRead));
  Qz::CArchive ar(&f, Qz::CArchive::load);
  Qz::MatWriter w(ar);
  work(w);
}

// The cause of the CArchiveException* that f raises (the exception is freed); -1 when it
// raises none, -2 when it raises another kind.
inline int ArchiveCause(std::function<void()> const& f) {
  try {
    f();
  } catch (Qz::CArchiveException* e) {
    int const cause = e->m_cause;
    e->Delete();
    return cause;
  } catch (Qz::CException* e) {
    e->Delete();
    return -2;
  }
  return -1;
}

}  // namespace QzTest
