// The COM error: the result code it carries, its description, and the check that raises it
// for failure codes only.
#include <gtest/gtest.h>

#include <string>
#include <zumbra/platform/comerror.h>

namespace {

using namespace Qz;

TEST(ComError, CarriesTheFailingCode) {
  struct Row {
    HRESULT hr;
    char const* text;
  };
  const Row rows[] = {
      {E_POINTER, "E_POINTER"},
      {E_FAIL, "E_FAIL"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {static_cast<HRESULT>(0x80041234u), "Unknown error 0x80041234"},
  };
  for (Row const& r : rows) {
    try {
      _com_issue_error(r.hr);
      ADD_FAILURE() << "nothing raised for " << r.text;
    } catch (_com_error const& e) {
      EXPECT_EQ(e.Error(), r.hr);
      EXPECT_STREQ(e.ErrorMessage(), r.text);
      const _com_error copy(e);  // the description belongs to each object
      EXPECT_EQ(std::string(copy.ErrorMessage()), r.text);
    }
  }
}

TEST(ComError, CheckRaisesForFailuresOnly) {
  EXPECT_NO_THROW(ComCheck(S_OK));
  EXPECT_NO_THROW(ComCheck(S_FALSE));
  try {
    ComCheck(E_INVALIDARG);
    ADD_FAILURE() << "nothing raised";
  } catch (_com_error const& e) {
    EXPECT_EQ(e.Error(), E_INVALIDARG);
  }
}

}  // namespace
