// PointArray: XML through a file and from broken documents, comma-separated point files
// through the data-exchange module (round trips of shortest-form numbers, every case of the
// documented format, the request itself), and the dump read back from the recording viewer.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <zumbra/lines/pointarray.h>
#include <zumbra/module/state.h>
#include <zumbra/platform/cstring.h>
#include <zumbra/suite/base/dynamodule.h>
#include <zumbra/suite/base/pcexbase.h>
#include <zumbra/suite/base/qcrecords.h>
#include <zumbra/suite/base/xchg.h>
#include <zumbra/suite/planix/recordingviewer.h>

#include "common/testing.h"
#include "lines/pointarray_testutil.h"

using pointarray_test::Of;
using pointarray_test::SamePoints;
using Qz::CString;
using Qz::PCExBase;
using Qz::PointArray;
using Qz::SMat;
using QzTest::Full;

namespace {

// Doubles from every decade of the range, with the values whose text is easiest to get
// wrong: -0, the smallest subnormal, the largest finite.
double AnyDouble(QzTest::Rng& rng) {
  // One case in three goes to the listed specials and to small numbers; the rest take the default
  // branch.
  switch (rng.Pick(12)) {
    case 0:
      return -0.0;
    case 1:
      return std::numeric_limits<double>::denorm_min();
    case 2:
      return -std::numeric_limits<double>::max();
    case 3:
      return rng.U(-1, 1);
    default:
      // Drawing the binary exponent evenly, from about -1000 to 1000, gives tiny and huge
      // magnitudes the same share. A plain uniform draw over the whole range would yield almost
      // nothing but huge values.
      return (rng.Coin() ? 1 : -1) * std::ldexp(rng.U(1, 2), rng.Pick(2000) - 1000);
  }
}

std::string Shortest(double v) {
  char buf[32];
  // Without a precision, to_chars writes the shortest text that parses back to the same double. It
  // adds no terminating zero, so the length comes from r.ptr, and 32 characters are enough for any
  // double, which needs at most 24.
  auto const r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A scratch directory for the files of one test, removed with it.
class Scratch {
 public:
  Scratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zumbra_ptaXXXXXX").string();
    // mkdtemp replaces the X characters in tmpl itself, so the string must be writable and is
    // copied only after the call. On failure m_dir stays empty, which Ok reports.
    m_dir = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~Scratch() {
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }
  bool Ok() const { return !m_dir.empty(); }
  std::string Path(char const* name) const { return m_dir + "/" + name; }
  std::string Write(char const* name, std::string const& text) const {
    const std::string path = Path(name);
    // Binary mode keeps the line ends and the byte-order mark of the test texts exactly as
    // written. The stream is a temporary, so it is closed, and the file complete, before the path
    // is returned. An existing file of the same name is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

 private:
  std::string m_dir;
};

// A data-exchange module of the test's own, attached in place of the stand-in for its
// lifetime: it records the request and answers with the rows it is given (null: a missing
// row).
class FakeExchange final : public Qz::IModuleService {
 public:
  // Attach hands back the module that was there, and the destructor puts it back. Two of these
  // objects alive at once must therefore go in reverse order, as block scope ensures.
  FakeExchange() { m_previous = Qz::ModuleRegistry::Instance().Attach(Qz::DMID_XCHG, this); }
  ~FakeExchange() override { Qz::ModuleRegistry::Instance().Attach(Qz::DMID_XCHG, m_previous); }
  int GetInterface(Qz::QC&, void**) override { return -1; }
  bool Execute(Qz::QC& q) override {
    ++calls;
    // The request is noted before anything can end the call, so a test can inspect it even when
    // the answer is false.
    command = q.m_nCommand;
    separator = q.m_nArg[0];
    option = q.m_nArg[1];
    subject = q.m_pSubject;
    // A null text becomes an empty string, since a std::string must not be built from a null
    // pointer.
    path = q.m_pszText ? q.m_pszText : "";
    if (q.m_pRecords == nullptr) return false;
    for (auto const& row : rows) {
      if (!row) {
        // A missing row is passed on as a null record and keeps its place, so the rows after it do
        // not move up.
        q.m_pRecords->Add(nullptr);
        continue;
      }
      // The record comes from the list's own allocator and is handed over by Add; nothing here
      // frees it.
      double* r = Qz::QCRecordList::NewRecord();
      r[0] = row->x, r[1] = row->y, r[2] = row->z;
      q.m_pRecords->Add(r);
    }
    // The rows are added whatever the answer is, so a failed request can still leave records in
    // the list.
    return answer;
  }

  // The tests fill rows and answer before calling Load; the fields below them are what Execute
  // recorded.
  std::vector<std::optional<SMat>> rows;
  bool answer = true;
  int calls = 0, command = 0, separator = 0, option = 0;
  void* subject = nullptr;
  std::string path;

 private:
  Qz::IModuleService* m_previous;
};

}  // namespace

// --- XML -----------------------------------------------------------------------------------

TEST(PointArrayXml, RoundTripThroughAFile) {
  Scratch dir;
  ASSERT_TRUE(dir.Ok());
  QzTest::Rng rng(5610);
  // Zero points checks the empty element, and 257 a longer list. Each round overwrites the same
  // file.
  for (int n : {0, 1, 2, 257}) {
    PointArray a;
    for (int k = 0; k < n; ++k) a.Add(AnyDouble(rng), AnyDouble(rng), AnyDouble(rng));
    PCExBase out(PCExBase::eStoring);
    a.PersistXML(out);
    const std::string path = dir.Path("pta.xml");
    ASSERT_TRUE(out.SaveFile(path.c_str()));

    PCExBase in(PCExBase::eLoading);
    ASSERT_TRUE(in.LoadFile(path.c_str()));
    // The target begins with three other points, so loading 0, 1 or 2 has to shrink it and loading
    // 257 has to grow it.
    PointArray back = Of({{9, 9, 9}, {8, 8, 8}, {7, 7, 7}});
    back.PersistXML(in);
    std::vector<SMat> want;
    for (int k = 0; k < n; ++k) want.push_back(a[k]);
    EXPECT_TRUE(SamePoints(back, want)) << n << " points";
  }
}

TEST(PointArrayXml, OneD3ItemPerPointInOrder) {
  PCExBase out(PCExBase::eStoring);
  Of({{1, 2, 3}, {4.5, -6, 0}}).PersistXML(out);
  PCExBase in(PCExBase::eLoading);
  ASSERT_TRUE(in.LoadString(out.SaveString()));
  const Qz::PCElement pta = in.GetCurElem().SelectSingleNode("PtA");
  ASSERT_TRUE(pta);
  ASSERT_EQ(pta.GetChildCount("D3"), 2);
  EXPECT_STREQ(pta.SelectSingleNode("D3").GetText(), "1 2 3");

  PCExBase empty(PCExBase::eStoring);
  PointArray().PersistXML(empty);
  // An empty array still writes its element. This matters on loading, where an empty PtA clears
  // the array but a missing one leaves it alone.
  EXPECT_NE(empty.SaveString().find("<PtA />"), std::string::npos) << empty.SaveString();
}

TEST(PointArrayXml, MissingOrBrokenElements) {
  const std::vector<SMat> start = {{9, 9, 9}, {8, 8, 8}, {7, 7, 7}};
  struct Row {
    char const* why;
    char const* xml;
    std::vector<SMat> want;
  };
  // Reading an item stops at the first field that is not a number: "4 x 6" gives (4, 0, 0), and
  // the 6 is not used. A broken item still counts as a point, so the later ones keep their
  // positions.
  const Row rows[] = {
      {"no PtA: the array stays", "<Zumbra><Other/></Zumbra>", start},
      {"an empty PtA empties it", "<Zumbra><PtA/></Zumbra>", {}},
      {"fewer points than before: no old one is kept",
       "<Zumbra><PtA><D3>1 2 3</D3></PtA></Zumbra>",
       {{1, 2, 3}}},
      {"short and broken items leave their other coordinates 0",
       "<Zumbra><PtA><D3>1 2</D3><D3>4 x 6</D3><D3/><D3>7 8 9</D3></PtA></Zumbra>",
       {{1, 2, 0}, {4, 0, 0}, {0, 0, 0}, {7, 8, 9}}},
      {"other children are not points",
       "<Zumbra><PtA><Q>5 5 5</Q><D3>1 1 1</D3></PtA></Zumbra>",
       {{1, 1, 1}}},
  };
  for (Row const& r : rows) {
    PCExBase in(PCExBase::eLoading);
    ASSERT_TRUE(in.LoadString(r.xml)) << r.why;
    PointArray a = Of(start);
    a.PersistXML(in);
    EXPECT_TRUE(SamePoints(a, r.want)) << r.why;
    // PersistXML must leave the document's current element where it found it, or the caller's next
    // read would start inside PtA.
    EXPECT_EQ(in.GetCurElem().GetName(), std::string("Zumbra")) << r.why << ": back at the root";
  }
  // Neither storing nor loading: nothing.
  PCExBase none(PCExBase::eNone);
  // The document holds an empty PtA, which would clear the array if this mode loaded anything.
  ASSERT_TRUE(none.LoadString("<Zumbra><PtA/></Zumbra>"));
  PointArray a = Of(start);
  a.PersistXML(none);
  EXPECT_TRUE(SamePoints(a, start));
}

TEST(PointArrayXml, TheChildIndexPicksTheArray) {
  PCExBase in(PCExBase::eLoading);
  ASSERT_TRUE(in.LoadString(
      "<Zumbra><PtA><D3>1 1 1</D3></PtA><PtA><D3>2 2 2</D3><D3>3 3 3</D3></PtA></Zumbra>"));
  // The index counts from 0, so 1 selects the second PtA.
  in.SetChildIndex(1);
  PointArray a;
  a.PersistXML(in);
  EXPECT_TRUE(SamePoints(a, {{2, 2, 2}, {3, 3, 3}}));
}

// --- comma-separated point files -----------------------------------------------------------

TEST(PointArrayCsv, ShortestFormNumbersLoadBackBitForBit) {
  Scratch dir;
  ASSERT_TRUE(dir.Ok());
  QzTest::Rng rng(5611);
  for (int n : {1, 3, 1000}) {
    std::string text;
    std::vector<SMat> want;
    for (int k = 0; k < n; ++k) {
      const SMat p(AnyDouble(rng), AnyDouble(rng), AnyDouble(rng));
      want.push_back(p);
      text += Shortest(p.x) + "," + Shortest(p.y) + "," + Shortest(p.z) + "\n";
    }
    // The array is not empty at the start, so Load has to replace its contents and not append to
    // them.
    PointArray a = Of({{5, 5, 5}});
    ASSERT_TRUE(a.Load(CString(dir.Write("pts.csv", text)))) << n;
    EXPECT_TRUE(SamePoints(a, want)) << n;
  }
}

TEST(PointArrayCsv, TheDocumentedFormat) {
  Scratch dir;
  ASSERT_TRUE(dir.Ok());
  const std::vector<SMat> start = {{9, 9, 9}};
  const std::vector<SMat> two = {{1, 2, 3}, {4, 5, 6}};
  struct Row {
    char const* why;
    std::string text;
    bool ok;
    std::vector<SMat> want;  // when ok
  };
  // A header counts as one only in the first row that is not blank, and only if none of its fields
  // reads as a number, with inf, nan and out-of-range values counted as numbers. So "x1,2,z" is a
  // data row because of its 2, and the file fails.
  const Row rows[] = {
      {"plain rows", "1,2,3\n4,5,6\n", true, two},
      {"no end on the last line", "1,2,3\n4,5,6", true, two},
      {"CRLF", "1,2,3\r\n4,5,6\r\n", true, two},
      {"a header", "x,y,z\n1,2,3\n4,5,6\n", true, two},
      {"a header after blank lines, with spaces", "\n  \n X , Y ,Z\r\n1,2,3\n4,5,6\n", true, two},
      {"blank and white lines anywhere", "\n1,2,3\n\t \n\n4,5,6\n\n \n", true, two},
      {"spaces and tabs around fields", " 1 ,\t2\t, 3\n4,5 ,6 \n", true, two},
      {"a byte-order mark", "\xEF\xBB\xBFx,y,z\n1,2,3\n4,5,6\n", true, two},
      {"number forms", "+1,.5,5.\n-0,1e3,-2.5E-3\n", true, {{1, 0.5, 5}, {-0.0, 1000, -2.5e-3}}},
      {"too few fields", "1,2,3\n4,5\n", false, {}},
      {"too many fields", "1,2,3,4\n", false, {}},
      {"a trailing separator", "1,2,3,\n", false, {}},
      {"an empty field", "1,,3\n", false, {}},
      {"a word in a data row", "1,2,x\n", false, {}},
      {"a word after the header", "x,y,z\n1,2,abc\n", false, {}},
      {"a header that is not first", "1,2,3\nx,y,z\n", false, {}},
      {"infinity", "1,2,inf\n", false, {}},
      {"NaN", "nan,1,2\n", false, {}},
      {"beyond the range of double", "1e400,0,0\n", false, {}},
      {"below the smallest subnormal", "1e-400,0,0\n", false, {}},
      {"another separator", "1;2;3\n", false, {}},
      {"two numbers in a field", "1,2,3 4\n", false, {}},
      {"trailing text", "1,2,3x\n", false, {}},
      {"two signs", "+-1,2,3\n", false, {}},
      {"hexadecimal", "0x10,0,0\n", false, {}},
      {"a decimal comma", "1,5;2;3\n", false, {}},
      {"an empty file", "", false, {}},
      {"only blank lines", "\n \r\n\t\n", false, {}},
      {"only a header", "x,y,z\n", false, {}},
      {"non-finite numbers are no header", "inf,nan,inf\n1,2,3\n", false, {}},
      {"numbers out of range are no header", "1e400,1e400,1e400\n1,2,3\n", false, {}},
      {"a header with a number in it is a data row", "x1,2,z\n1,2,3\n", false, {}},
  };
  for (Row const& r : rows) {
    PointArray a = Of(start);
    bool const ok = a.Load(CString(dir.Write("case.csv", r.text)));
    EXPECT_EQ(ok, r.ok) << r.why;
    // Loading is all or nothing: for "1,2,3\n4,5" the first row is good, yet the array keeps its
    // starting point.
    EXPECT_TRUE(SamePoints(a, r.ok ? r.want : start)) << r.why;
  }
  // Files that are not there or cannot be read.
  PointArray a = Of(start);
  EXPECT_FALSE(a.Load(CString(dir.Path("missing.csv"))));
  // A directory with a matching name gets past the check of the extension, so the failure has to
  // come from reading it.
  std::filesystem::create_directory(dir.Path("folder.csv"));
  EXPECT_FALSE(a.Load(CString(dir.Path("folder.csv"))));
  EXPECT_TRUE(SamePoints(a, start));
}

TEST(PointArrayCsv, TheRequestAndTheExtension) {
  FakeExchange fake;
  // With one row to give, the fake makes each request succeed, so the result of Load tells
  // directly whether it asked.
  fake.rows = {SMat(1, 2, 3)};
  PointArray a;
  struct Row {
    char const* path;
    bool asks;
  };
  // Only the spellings .csv and .CSV are accepted, not a mixed one. The text is looked for
  // anywhere in the path and not just at its end, which is why "dir.csv/p.dat" is asked for, while
  // "pcsv" lacks the dot.
  const Row rows[] = {
      {"p.csv", true}, {"p.CSV", true}, {"dir.csv/p.dat", true}, {"p.txt", false}, {"p.Csv", false},
      {"pcsv", false}, {"", false},
  };
  for (Row const& r : rows) {
    int const before = fake.calls;
    EXPECT_EQ(a.Load(CString(r.path)), r.asks) << r.path;
    EXPECT_EQ(fake.calls - before, r.asks ? 1 : 0) << r.path;
  }
  // These values come from the third row, the last path that led to a request; the refused ones
  // after it left the record untouched. The separator 44 is the code of the comma.
  EXPECT_EQ(fake.command, 20);
  EXPECT_EQ(fake.separator, 44);
  EXPECT_EQ(fake.option, 11040417);
  EXPECT_EQ(fake.subject, &a);
  EXPECT_EQ(fake.path, "dir.csv/p.dat");
}

TEST(PointArrayCsv, WhatTheModuleAnswers) {
  const std::vector<SMat> start = {{9, 9, 9}};
  {
    // Missing rows leave their point (0, 0, 0); every record is released (the sanitizer
    // build sees a leak otherwise).
    FakeExchange fake;
    fake.rows = {SMat(1, 2, 3), std::nullopt, SMat(4, 5, 6)};
    PointArray a = Of(start);
    EXPECT_TRUE(a.Load(CString("p.csv")));
    EXPECT_TRUE(SamePoints(a, {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}));
  }
  {
    FakeExchange fake;
    fake.answer = false;
    // A good row is supplied along with the failure, to show that the answer decides and not the
    // presence of rows.
    fake.rows = {SMat(1, 2, 3)};
    PointArray a = Of(start);
    EXPECT_FALSE(a.Load(CString("p.csv"))) << "a failed request";
    EXPECT_TRUE(SamePoints(a, start));
  }
  {
    FakeExchange fake;  // succeeds with no rows
    PointArray a = Of(start);
    EXPECT_FALSE(a.Load(CString("p.csv"))) << "no row is no result";
    EXPECT_TRUE(SamePoints(a, start));
  }
  // No data-exchange module at all.
  Scratch dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.Write("p.csv", "1,2,3\n");
  // The module is shared by the whole process, so it has to be attached again below or later tests
  // would run without it. The checks in between are EXPECT and not ASSERT, so that a failure
  // cannot skip that step.
  Qz::AttachDataExchange(false);
  PointArray a = Of(start);
  EXPECT_FALSE(a.Load(CString(path)));
  EXPECT_TRUE(SamePoints(a, start));
  Qz::AttachDataExchange(true);
  EXPECT_TRUE(a.Load(CString(path)));
  EXPECT_TRUE(SamePoints(a, {{1, 2, 3}}));
}

TEST(PointArrayCsv, TheServiceRefusesRequestsItDoesNotKnow) {
  Scratch dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.Write("p.csv", "1;2;3\n");
  // Sends a request directly to the module without a PointArray, to vary one part of it at a time.
  // The argument slots are the ones FakeExchange reads above.
  auto ask = [&](int command, int separator, int option, bool list) {
    Qz::QCRecordList rows;
    Qz::QC q(&Qz::DMID_XCHG);
    q.SetCommand(0, command, 1);
    q.m_nArg[0] = separator;
    q.m_nArg[1] = option;
    q.m_pszText = path.c_str();
    q.m_pRecords = list ? &rows : nullptr;
    const bool ok = Qz::dynaModuleMatr.Execute(q);
    // A request that fails must leave no rows behind, and one that succeeds must bring some.
    EXPECT_EQ(rows.IsEmpty(), !ok);
    return ok;
  };
  // The file uses semicolons, so success here shows that the separator is taken from the request.
  EXPECT_TRUE(ask(20, ';', 11040417, true)) << "another separator, asked for";
  EXPECT_FALSE(ask(21, ';', 11040417, true)) << "another command";
  EXPECT_FALSE(ask(20, ';', 0, true)) << "another option word";
  EXPECT_FALSE(ask(20, ';', 11040417, false)) << "no list";
  // Most of these could be part of a number or of the white space around a field, which would make
  // a row ambiguous; 0 and 200 are no ASCII characters that could be printed.
  for (int bad : {0, int{' '}, int{'\t'}, int{'.'}, int{'-'}, int{'+'}, int{'5'}, int{'e'}, 200})
    EXPECT_FALSE(ask(20, bad, 11040417, true)) << "separator " << bad;
}

// --- the dump ------------------------------------------------------------------------------

TEST(PointArrayDump, PointsStyleAndColour) {
  // The viewer must exist before CreateDump is called; without one the result is null, as the last
  // test shows.
  Qz::RecordingViewer viewer;
  // The 1e300 would not survive a detour through float.
  const PointArray a = Of({{1, 2, 3}, {-4, 5.5, 6}, {0, 0, 1e300}});
  Qz::ISection* s = a.CreateDump();
  ASSERT_NE(s, nullptr);
  Qz::RecordingSection* rec = viewer.LastCreated();
  // The recorded section is converted to the interface type before comparing, because the two
  // addresses may differ within one object.
  ASSERT_EQ(static_cast<Qz::ISection*>(rec), s);
  EXPECT_EQ(rec->Kind(), Qz::kSectionPoints);
  ASSERT_EQ(rec->Points().size(), 3u);
  for (std::int64_t k = 0; k < 3; ++k) {
    auto const& p = rec->Points()[static_cast<size_t>(k)];
    EXPECT_TRUE(p[0] == a[k].x && p[1] == a[k].y && p[2] == a[k].z) << k;
  }
  EXPECT_EQ(rec->PointStyle(), 4);
  // One colour serves the whole set, not one per point.
  ASSERT_EQ(rec->Colors().size(), 1u);
  EXPECT_EQ(rec->Colors()[0], (Qz::RecordingSection::Vec3{1, 0, 0}));
  EXPECT_EQ(rec->Name(), "") << "CreateDump leaves the name to Dump";
  // The caller owns the one reference that CreateDump returns. The viewer's recording can still be
  // read after it has dropped to 0.
  s->Release();
  EXPECT_EQ(rec->RefCount(), 0u);

  Qz::ISection* e = PointArray().CreateDump();
  ASSERT_NE(e, nullptr) << "an empty array is an empty point set";
  EXPECT_TRUE(viewer.LastCreated()->Points().empty());
  e->Release();
}

TEST(PointArrayDump, TheShowCall) {
  Qz::RecordingViewer viewer;
  PointArray a = Of({{1, 2, 3}});
  // An owner that is not 0 is passed through and names the dump; the 0 in the next call stands for
  // the address of the array, and Dp does the same.
  a.Dump(false, true, false, 0x1234567889abcdefull);
  a.Dump(true, false, true, 0);
  a.Dp();
  ASSERT_EQ(viewer.Shows().size(), 3u);
  auto const address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&a));
  char own[32];
  // The name uses only the low 32 bits of the owner as eight hexadecimal digits, so
  // 0x1234567889abcdef gives "path 89abcdef".
  std::snprintf(own, sizeof own, "path %08x", static_cast<unsigned>(address & 0xffffffffu));
  struct Want {
    std::uint64_t owner;
    std::string name;
    std::int16_t flag, mode;
    bool push3D;
  };
  // The first argument of Dump arrives as mode and the second as flag, with true given as -1 and
  // false as 0; the third is push3D. The last row shows that Dp equals Dump(false, true, true, 0).
  const Want want[3] = {{0x1234567889abcdefull, "path 89abcdef", -1, 0, false},
                        {address, own, 0, -1, true},
                        {address, own, -1, 0, true}};
  for (int k = 0; k < 3; ++k) {
    auto const& show = viewer.Shows()[static_cast<size_t>(k)];
    SCOPED_TRACE(k);
    ASSERT_NE(show.section, nullptr);
    EXPECT_EQ(show.owner, want[k].owner);
    EXPECT_EQ(show.section->Name(), want[k].name);
    EXPECT_EQ(show.flag, want[k].flag);
    EXPECT_EQ(show.mode, want[k].mode);
    EXPECT_EQ(show.push3D, want[k].push3D);
    // The depth is 1 while the section is shown and back to 0 at the end, so each push has its
    // pop.
    EXPECT_EQ(show.pushDepth, 1);
    EXPECT_EQ(show.section->Points().size(), 1u);
    EXPECT_EQ(show.section->RefCount(), 0u) << "the dump is released";
  }
  EXPECT_EQ(Qz::theStatePlanix.GetPushDepth(), 0) << "the stream is popped";
}

TEST(PointArrayDump, MissingPiecesEndQuietly) {
  PointArray a = Of({{1, 2, 3}});
  EXPECT_EQ(a.CreateDump(), nullptr) << "no viewer";
  a.Dp();
  {
    Qz::RecordingViewer viewer;
    viewer.SetCreateFails(true);
    EXPECT_EQ(a.CreateDump(), nullptr);
    a.Dp();
    EXPECT_TRUE(viewer.Shows().empty());
  }
  // CreateDump needs all three interfaces. Hiding them one at a time takes each early exit in
  // turn, and every one has to release the section already created, or its count would stay above
  // 0.
  for (Qz::GUID const* iid : {&Qz::IID_IPointSet, &Qz::IID_IGeometry, &Qz::IID_IVertexColors}) {
    Qz::RecordingViewer viewer;
    viewer.HideInterface(*iid);
    EXPECT_EQ(a.CreateDump(), nullptr);
    EXPECT_EQ(viewer.LastCreated()->RefCount(), 0u) << "the section is released";
    a.Dp();
    EXPECT_TRUE(viewer.Shows().empty());
  }
  // The calls of Dp that gave up early must not leave the stream pushed either.
  EXPECT_EQ(Qz::theStatePlanix.GetPushDepth(), 0);
}
