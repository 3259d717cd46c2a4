#pragma once
#include <map>
#include <string>
#include <zumbra/export.h>

namespace Qz {

// Named values of a few kinds, as the suite passes options around.
class ZUMBRA_API Dictionary {
 public:
  enum EType { eTypeNone = 0, eTypeInt = 1, eTypeDouble = 2, eTypeString = 3 };

  void SetDouble(char const* name, double value);
  void SetInt(char const* name, int value);
  // True when the name holds a value of that type.
  bool IsIn(char const* name, int type) const;
  // The double stored under the name (an int is converted), or 0.
  double GetDouble(char const* name) const;
  int GetInt(char const* name) const;

 private:
  struct Value {
    EType type;
    double d;
    int i;
  };
  std::map<std::string, Value> m_values;
};

}  // namespace Qz
