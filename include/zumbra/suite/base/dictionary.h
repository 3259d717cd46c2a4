#pragma once
#include <map>
#include <string>
#include <zumbra/export.h>

namespace Qz {

// Named values of a few kinds, as the suite passes options around.
class ZUMBRA_API Dictionary {
 public:
  enum EType { eTypeNone = 0, eTypeInt = 1, eTypeDouble = 2, eTypeString = 3 };

  void SetDouble(const char* name, double value);
  void SetInt(const char* name, int value);
  // True when the name holds a value of that type.
  bool IsIn(const char* name, int type) const;
  // The double stored under the name (an int is converted), or 0.
  double GetDouble(const char* name) const;
  int GetInt(const char* name) const;

 private:
  struct Value {
    EType type;
    double d;
    int i;
  };
  std::map<std::string, Value> m_values;
};

}  // namespace Qz
