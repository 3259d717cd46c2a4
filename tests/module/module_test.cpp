/*
 * Checks what the library sets up when it loads, its one-time start, its entry point, its
 * exception type and its exit on a fatal numeric error. Several tests work on process-wide objects
 * such as theMatrState and the library chain, so they compare with values read beforehand or put a
 * changed setting back. This keeps them independent of the order in which they run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <zumbra/module.h>
#include <zumbra/module/dllmain.h>
#include <zumbra/module/state.h>
#include <zumbra/platform/platform.h>
#include <zumbra/suite/base/base.h>
#include <zumbra/suite/planix/planix.h>

using namespace Qz;

TEST(ModuleObjects, RegisteredAtLoad) {
  EXPECT_EQ(dynaModuleMatr.GetId(), DMID_NUMER);
  EXPECT_TRUE(ModuleRegistry::Instance().IsRegistered(DMID_NUMER));
  EXPECT_EQ(ModuleRegistry::Instance().GetConfiguration(DMID_NUMER), 2);
  struct Row {
    const char* why;
    const Color& c;
    float r, g, b;
  };
  const Row rows[] = {
      {"pale cyan", colorPaleCyan, 0.78f, 0.98f, 1.0f},
      {"green", colorGreen, 0, 1, 0},
      {"red", colorRed, 1, 0, 0},
      {"blue", colorBlue, 0, 0, 1},
      {"yellow", colorYellow, 1, 1, 0},
      {"lilac", colorLilac, 0.8f, 0.6f, 1},
      {"orange", colorOrange, 1, 0.7f, 0},
      {"black", colorBlack, 0, 0, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(r.c, Color(r.r, r.g, r.b)) << r.why;
  // The extension module was recorded at load and nothing is chained before the start.
  EXPECT_EQ(CDynLinkLibrary::GetChainCount(), theMatrState.started ? 1 : 0);
}

TEST(StateMatr, StartsOnceHoweverOftenCalled) {
  // Another test may already have started the library in this process, so the counts are compared
  // with these readings. A first start adds exactly one to each; a repeated one adds nothing.
  const int chain = CDynLinkLibrary::GetChainCount();
  const int inits = theStatePlanix.GetInitCount();
  const bool wasStarted = theMatrState.started;
  theMatrState.StartZumbra();
  theMatrState.StartZumbra();
  EXPECT_TRUE(theMatrState.started);
  EXPECT_EQ(CDynLinkLibrary::GetChainCount(), chain + (wasStarted ? 0 : 1));
  EXPECT_EQ(theStatePlanix.GetInitCount(), inits + (wasStarted ? 0 : 1));
  theMatrState.StartZumbra();
  EXPECT_EQ(CDynLinkLibrary::GetChainCount(), wasStarted ? chain : chain + 1);

  // A fresh state is all zero; assignment copies every field.
  StateMatr s;
  EXPECT_FALSE(s.started);
  for (int v : s.m_nReserved) EXPECT_EQ(v, 0);
  StateMatr t;
  t.m_nReserved[9] = 42;
  t.started = true;
  s = t;
  EXPECT_TRUE(s.started);
  EXPECT_EQ(s.m_nReserved[9], 42);
}

TEST(EntryPoint, WritesTheLinesAndRefusesAFailedRecord) {
  AFX_EXTENSION_MODULE probe;
  {
    // The capture lives in its own block, so it is gone once the entry point calls are over.
    DebugOutputCapture capture;
    EXPECT_EQ(DllMain(&probe, kDllThreadAttach, nullptr), 1);
    EXPECT_EQ(DllMain(&probe, kDllThreadDetach, nullptr), 1);
    EXPECT_EQ(capture.Joined(), "");  // thread reasons do nothing

    // The forced failure makes the entry point return 0, but the line is written all the same,
    // which is why two attaches give two lines. The setting must go back to TRUE, since it
    // outlives this call.
    SetAfxInitExtensionModuleResult(FALSE);
    EXPECT_EQ(DllMain(&probe, kDllProcessAttach, nullptr), 0);
    SetAfxInitExtensionModuleResult(TRUE);
    EXPECT_EQ(DllMain(&probe, kDllProcessAttach, nullptr), 1);
    EXPECT_EQ(capture.Joined(), "Zumbra.DLL Initializing!\nZumbra.DLL Initializing!\n");
  }
}

TEST(MatrExeption, MessageAndCode) {
  struct Row {
    const char* why;
    const char* in;
    std::string want;
  };
  // The rows keep pointers into this string, so it has to outlive them. Skipping its first
  // character gives a message of 49, the longest that is kept whole.
  const std::string fifty(50, 'x');
  const Row rows[] = {
      {"short message kept", MatrErr::kMatAddDims, MatrErr::kMatAddDims},
      {"49 characters kept whole", fifty.c_str() + 1, std::string(49, 'x')},
      {"50 characters cut to 49", fifty.c_str(), std::string(49, 'x')},
      {"null message is empty", nullptr, ""},
  };
  for (const Row& r : rows) {
    // Exceptions of this class library live on the heap and are released with Delete, not with the
    // delete operator.
    MatrExeption* e = new MatrExeption(r.in);
    EXPECT_EQ(e->GetMessage(), r.want) << r.why;
    EXPECT_EQ(e->GetCode(), 0u) << r.why;
    e->Delete();
  }
  try {
    // Constructing from a code instead of text leaves the message empty. It is thrown as a
    // pointer, so the handler must catch a pointer and release it.
    throw new MatrExeption(MatrErr::kPlaneSection);
  } catch (CException* e) {  // caught through the class library's base
    auto* m = dynamic_cast<MatrExeption*>(e);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetCode(), MatrErr::kPlaneSection);
    EXPECT_STREQ(m->GetMessage(), "");
    EXPECT_TRUE(m->IsKindOf(RUNTIME_CLASS(CException)));
    e->Delete();
  }
}

TEST(FatalNumericErrorDeathTest, ThreeLinesThenExitOne) {
  // The call ends the process, so it runs in a child. The anchors make the pattern cover the whole
  // error output, not just a part of it.
  EXPECT_EXIT(FatalNumericError("allocation failure in dvector()"), testing::ExitedWithCode(1),
              "^Numerical Recipes run-time error\\.\\.\\.\nallocation failure in dvector\\(\\)\n"
              "\\.\\.\\.now exiting to system\\.\\.\\.\n$");
}
