// The archive stand-in: bytes in the machine's order through a buffer smaller than the data,
// the causes of its exceptions, and what reaches the file on flush, close, abort and delete.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/archive_files.h"

using namespace Qz;
using QzTest::ArchiveCause;
using QzTest::Bits;
using QzTest::ScratchFile;

namespace {

// Values whose bits a careless copy would change: signed zero, NaN with a payload,
// infinities, the no-value marker, a subnormal.
std::vector<double> Awkward() {
  return {0.0,
          -0.0,
          std::numeric_limits<double>::quiet_NaN(),
          -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::infinity(),
          1e307,
          -1e306,
          std::numeric_limits<double>::denorm_min(),
          1.0 / 3.0};
}

}  // namespace

TEST(CArchiveTest, DoublesAreTheirBytesThroughSmallBuffers) {
  ScratchFile file("archive_bytes");
  std::vector<double> values;
  for (int k = 0; k < 40; ++k)  // 320 bytes through a 64-byte buffer
    for (double v : Awkward()) values.push_back(v * (k + 1));
  {
    CFile f;
    ASSERT_TRUE(f.Open(file.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&f, CArchive::store, 1);  // raised to the smallest buffer
    EXPECT_TRUE(ar.IsStoring());
    EXPECT_FALSE(ar.IsLoading());
    for (double v : values) ar << v;
    ar.Close();
    EXPECT_EQ(ar.GetFile(), nullptr);
  }
  EXPECT_EQ(file.Bytes(), QzTest::Image(values));

  CFile f;
  ASSERT_TRUE(f.Open(file.c_str(), CFile::modeRead));
  CArchive ar(&f, CArchive::load, 64);
  EXPECT_TRUE(ar.IsLoading());
  for (size_t i = 0; i < values.size(); ++i) {
    double d = 0;
    ar >> d;
    EXPECT_EQ(Bits(d), Bits(values[i])) << "value " << i;
  }
  double rest = 42;
  EXPECT_EQ(ArchiveCause([&] { ar >> rest; }), CArchiveException::endOfFile);
  EXPECT_EQ(rest, 42);
}

TEST(CArchiveTest, EachWrongUseRaisesItsCause) {
  ScratchFile file("archive_causes");
  file.SetBytes(QzTest::Image({1.5}) + "abc");  // a double and three stray bytes
  {
    CFile f;
    ASSERT_TRUE(f.Open(file.c_str(), CFile::modeRead));
    CArchive ar(&f, CArchive::load);
    EXPECT_EQ(ArchiveCause([&] { ar << 2.0; }), CArchiveException::readOnly);
    double d = 0;
    ar >> d;
    EXPECT_EQ(d, 1.5);
    // Three bytes are not a double: the value stays, the bytes are gone.
    EXPECT_EQ(ArchiveCause([&] { ar >> d; }), CArchiveException::endOfFile);
    EXPECT_EQ(d, 1.5);
    char c;
    EXPECT_EQ(ar.Read(&c, 1), 0u);
  }
  {
    CFile f;
    ASSERT_TRUE(f.Open(file.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&f, CArchive::store);
    double d = 0;
    EXPECT_EQ(ArchiveCause([&] { ar >> d; }), CArchiveException::writeOnly);
    ar.Close();
    // A closed archive has no file left to work on.
    EXPECT_EQ(ArchiveCause([&] { ar << 1.0; }), CArchiveException::genericException);
    ar.Close();  // twice is harmless
  }
  CArchive none(nullptr, CArchive::store);
  EXPECT_EQ(ArchiveCause([&] { none << 1.0; }), CArchiveException::genericException);
  CArchive noneLoading(nullptr, CArchive::load);
  double d = 0;
  EXPECT_EQ(ArchiveCause([&] { noneLoading >> d; }), CArchiveException::genericException);
}

TEST(CArchiveTest, FileRefusingTheBytesRaisesOnFlush) {
  ScratchFile file("archive_refused");
  file.SetBytes("");
  CFile f;
  ASSERT_TRUE(f.Open(file.c_str(), CFile::modeRead));  // no write access
  CArchive ar(&f, CArchive::store);
  ar << 1.0;  // buffered
  EXPECT_EQ(ArchiveCause([&] { ar.Flush(); }), CArchiveException::genericException);
  EXPECT_EQ(ArchiveCause([&] { ar.Close(); }), -1);  // the refused bytes are not offered again
}

TEST(CArchiveTest, WhatReachesTheFile) {
  struct Row {
    char const* why;
    UINT mode;
    int end;  // 0 destructor, 1 Flush then destructor, 2 Abort
    size_t bytes;
  };
  const Row rows[] = {
      {"the destructor flushes", CArchive::store, 0, 16},
      {"no flush on delete", CArchive::store | CArchive::bNoFlushOnDelete, 0, 0},
      {"an explicit flush still writes", CArchive::store | CArchive::bNoFlushOnDelete, 1, 16},
      {"abort drops the buffer", CArchive::store, 2, 0},
  };
  for (Row const& r : rows) {
    ScratchFile file("archive_end");
    {
      CFile f;
      ASSERT_TRUE(f.Open(file.c_str(), CFile::modeCreate | CFile::modeWrite));
      CArchive ar(&f, r.mode);
      ar << 1.0 << 2.0;
      if (r.end == 1) ar.Flush();
      if (r.end == 2) ar.Abort();
    }
    EXPECT_EQ(file.Bytes().size(), r.bytes) << r.why;
  }
}

TEST(CArchiveTest, BlocksLargerThanTheBuffer) {
  ScratchFile file("archive_blocks");
  std::string text(1000, '\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7);
  {
    CFile f;
    ASSERT_TRUE(f.Open(file.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&f, CArchive::store, 100);
    ar.Write(text.data(), 3);
    ar.Write(text.data() + 3, static_cast<UINT>(text.size() - 3));
  }
  EXPECT_EQ(file.Bytes(), text);
  CFile f;
  ASSERT_TRUE(f.Open(file.c_str(), CFile::modeRead));
  CArchive ar(&f, CArchive::load, 100);
  std::string back(1200, 'x');
  EXPECT_EQ(ar.Read(back.data(), 1200), 1000u);
  EXPECT_EQ(back.substr(0, 1000), text);
}
