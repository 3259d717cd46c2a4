#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <zumbra/platform/platform.h>

#include "common/raises.h"

using namespace Qz;

TEST(CStringTest, FormatsTrimsAndSlices) {
  CString s;
  s.Format("%s=%.3f;%d", "x", 1.5, 42);
  EXPECT_STREQ(s, "x=1.500;42");
  s.AppendFormat(" [%05d]", 7);
  EXPECT_EQ(s, "x=1.500;42 [00007]");
  CString long_text;
  long_text.Format("%0300d", 1);  // longer than any small buffer
  EXPECT_EQ(long_text.GetLength(), 300);

  CString t("  \t padded \n");
  // Each trim gets its own temporary copy, so t keeps its blanks for the next line.
  EXPECT_EQ(CString(t).Trim(), "padded");
  EXPECT_EQ(CString(t).TrimLeft(), "padded \n");
  EXPECT_EQ(CString(t).TrimRight(), "  \t padded");
  EXPECT_EQ(CString("xxabcxx").Trim("x"), "abc");
  EXPECT_EQ(CString("   ").Trim(), "");

  CString w("abcdef");
  EXPECT_EQ(w.Left(2), "ab");
  EXPECT_EQ(w.Right(2), "ef");
  EXPECT_EQ(w.Mid(2, 3), "cde");
  EXPECT_EQ(w.Mid(10), "");
  EXPECT_EQ(w.Right(99), "abcdef");
  EXPECT_EQ(w.Find('d'), 3);
  EXPECT_EQ(w.Find("cd"), 2);
  EXPECT_EQ(w.Find('z'), -1);
  EXPECT_EQ(w.Find('a', 99), -1);
  // A length beyond the text, or a negative one, never reads past the terminator.
  EXPECT_EQ(CString("abcdef", 2), "ab");
  EXPECT_EQ(CString("abc", 10), "abc");
  EXPECT_EQ(CString("abc", -1), "");
  CString r("a-b-c");
  // The replacement contains the search text, so inserted dashes must not be scanned again; the
  // count stays 2.
  EXPECT_EQ(r.Replace("-", "--"), 2);
  EXPECT_EQ(r, "a--b--c");
}

TEST(CArrayTest, BadPositionRaisesInvalidArgument) {
  CArray<double, double> a;
  a.Add(1.0);
  a.Add(2.0);
  a.InsertAt(1, 1.5);
  ASSERT_EQ(a.GetSize(), 3);
  EXPECT_DOUBLE_EQ(a[1], 1.5);
  // Valid positions are 0 to 2, so 3 is the first one past the end.
  for (INT_PTR bad : {INT_PTR(-1), INT_PTR(3), INT_PTR(1000)}) {
    EXPECT_TRUE(QzTest::Raises([&] { (void)a.GetAt(bad); }, RUNTIME_CLASS(CInvalidArgException)))
        << "position " << bad;
  }
  // The start is valid but two elements from position 2 would reach position 3. The refusal leaves
  // the array whole, as the next removal shows.
  EXPECT_TRUE(QzTest::Raises([&] { a.RemoveAt(2, 2); }, RUNTIME_CLASS(CInvalidArgException)));
  a.RemoveAt(0);
  EXPECT_DOUBLE_EQ(a[0], 1.5);
  // Two elements remain, so growing to position 4 gives size 5 and zero-fills positions 2 and 3.
  a.SetAtGrow(4, 9.0);
  EXPECT_EQ(a.GetSize(), 5);
  EXPECT_DOUBLE_EQ(a[3], 0.0);
  // Source and destination are the same array: its five elements must survive the growth and be
  // counted beforehand.
  a.Append(a);
  EXPECT_EQ(a.GetSize(), 10);
}

TEST(RuntimeClassTest, KindOfFollowsBases) {
  CInvalidArgException e;
  EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
  EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(e.IsKindOf(RUNTIME_CLASS(CMemoryException)));
  EXPECT_STREQ(e.GetRuntimeClass()->m_lpszClassName, "CInvalidArgException");
}

TEST(CFileTest, WritesReadsAndRefusesMissingFiles) {
  auto dir = std::filesystem::temp_directory_path() / "zumbra_cfile_test";
  std::filesystem::create_directories(dir);
  std::string path = (dir / "data.bin").string();
  const double values[3] = {1.0, -2.5, 1e300};
  {
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite));
    EXPECT_TRUE(f.Write(values, sizeof values));
    // While it is held for writing, another exclusive open is refused.
    CFile other;
    EXPECT_FALSE(other.Open(path.c_str(), CFile::modeWrite | CFile::shareDenyWrite));
  }
  {
    // A reader holds the file: a truncating open is refused and the contents stay.
    CFile reader;
    ASSERT_TRUE(reader.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    CFile writer;
    EXPECT_FALSE(
        writer.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite));
    // The create mode would empty the file, so the full 24 bytes show that the refusal came before
    // any truncation.
    EXPECT_EQ(std::filesystem::file_size(path), sizeof values);
  }
  CFile f;
  ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead));
  EXPECT_EQ(f.GetLength(), sizeof values);
  // Room for 32 bytes against 24 in the file: the read returns what was there, not what was asked.
  double back[4] = {};
  EXPECT_EQ(f.Read(back, sizeof back), sizeof values);
  EXPECT_EQ(back[2], 1e300);
  CFile missing;
  EXPECT_FALSE(missing.Open((dir / "none" / "x.bin").string().c_str(), CFile::modeRead));
  std::filesystem::remove_all(dir);
}

TEST(ModuleChainTest, EntriesLinkAndTermFreesThem) {
  AFX_EXTENSION_MODULE rec;
  // Other modules may already have entries, so the total is compared with this count, not with
  // zero.
  int before = CDynLinkLibrary::GetChainCount();
  ASSERT_TRUE(AfxInitExtensionModule(rec, &rec));
  EXPECT_TRUE(rec.bInitialized);
  // The pointer is not kept: construction links the entry into the chain, and ending the module
  // takes it out.
  new CDynLinkLibrary(rec);
  new CDynLinkLibrary(rec);
  EXPECT_EQ(CDynLinkLibrary::GetChainCount(rec), 2);
  EXPECT_EQ(CDynLinkLibrary::GetFirst()->GetModule(), &rec);
  AfxTermExtensionModule(rec);
  EXPECT_EQ(CDynLinkLibrary::GetChainCount(rec), 0);
  EXPECT_EQ(CDynLinkLibrary::GetChainCount(), before);

  SetAfxInitExtensionModuleResult(FALSE);
  AFX_EXTENSION_MODULE refused;
  EXPECT_FALSE(AfxInitExtensionModule(refused, nullptr));
  // Later initialisations would be refused too if this were not put back.
  SetAfxInitExtensionModuleResult(TRUE);
}

TEST(DebugOutputTest, CaptureRecordsAndNests) {
  DebugOutputCapture outer;
  OutputDebugStringA("one\n");
  {
    DebugOutputCapture inner;
    OutputDebugStringA("two\n");
    EXPECT_EQ(inner.Joined(), "two\n");
  }
  // Null adds nothing to the capture, not even an empty entry.
  OutputDebugStringA(nullptr);
  OutputDebugStringA("three\n");
  EXPECT_EQ(outer.Joined(), "one\nthree\n");
}

TEST(ComTest, CountedStringsAndGuids) {
  const OLECHAR text[] = u"abc";
  BSTR b = SysAllocString(text);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(b[3], 0);
  SysFreeString(b);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  GUID a = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  GUID c = a;
  EXPECT_EQ(a, c);
  // Changing just the last byte shows that the comparison reaches the end of the structure.
  c.Data4[7] = 0;
  EXPECT_NE(a, c);
}
