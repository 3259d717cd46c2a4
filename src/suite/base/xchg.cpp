#include <zumbra/suite/base/dynamodule.h>
#include <zumbra/suite/base/qcrecords.h>
#include <zumbra/suite/base/xchg.h>

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace Qz {

namespace {

using Row = std::array<double, QCRecordList::kRecordSize>;

bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A separator may not be anything a number or the space around it is made of: the fields
// would not split unambiguously.
bool IsValidSeparator(int code) {
  if (code <= ' ' || code >= 127) return false;
  char const c = static_cast<char>(code);
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return false;
  return c != '.' && c != '+' && c != '-';
}

// The number in a field: the whole field (spaces and tabs around it aside) as from_chars
// reads it, which is the same text the same way in every locale. from_chars takes no '+',
// which spreadsheets do write.
std::from_chars_result ReadNumber(std::string_view field, double& value, char const*& end) {
  field = Trim(field);
  if (field.size() > 1 && field.front() == '+' && field[1] != '-' && field[1] != '+')
    field.remove_prefix(1);
  end = field.data() + field.size();
  return std::from_chars(field.data(), end, value);
}

// The field as a finite number, and nothing else.
bool ParseNumber(std::string_view field, double& value) {
  double v = 0;
  char const* end = nullptr;
  auto const r = ReadNumber(field, v, end);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Whether a field is written as a number, usable or not ("inf", "1e400" are): a line with
// such a field is no header.
bool LooksNumeric(std::string_view field) {
  double v = 0;
  char const* end = nullptr;
  auto const r = ReadNumber(field, v, end);
  return r.ptr == end && r.ptr != Trim(field).data() &&
         (r.ec == std::errc() || r.ec == std::errc::result_out_of_range);
}

// The fields of a line split at the separator.
std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t at = line.find(separator);
    fields.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return fields;
    line.remove_prefix(at + 1);
  }
}

// Whether a first line is a header: none of its fields is written as a number.
bool IsHeader(std::vector<std::string_view> const& fields) {
  for (std::string_view f : fields)
    if (LooksNumeric(f)) return false;
  return true;
}

bool ReadRows(char const* path, char separator, std::vector<Row>& rows) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  bool first = true;  // the first line that is not blank is still to come
  bool atStart = true;
  while (std::getline(in, line)) {
    std::string_view text(line);
    if (atStart) {
      atStart = false;
      if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    }
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (Trim(text).empty()) continue;
    const std::vector<std::string_view> fields = Split(text, separator);
    if (first) {
      first = false;
      if (IsHeader(fields)) continue;
    }
    if (fields.size() != std::tuple_size_v<Row>) return false;
    Row row;
    for (size_t k = 0; k < row.size(); ++k)
      if (!ParseNumber(fields[k], row[k])) return false;
    rows.push_back(row);
  }
  // getline ends on the end of the file or on a read error; only the first is a whole file.
  return !in.bad() && in.eof();
}

class DataExchange final : public IModuleService {
 public:
  int GetInterface(QC&, void**) override { return -1; }
  bool Execute(QC& q) override {
    if (q.m_nCommand != kXchgCommandReadPoints || q.m_nArg[1] != kXchgPointsOption ||
        q.m_pRecords == nullptr)
      return false;
    return ReadPointFile(q.m_pszText, q.m_nArg[0], *q.m_pRecords);
  }
};

DataExchange& Service() {
  static DataExchange service;
  return service;
}

// Attached when the library loads, before any caller can make a request.
struct AttachAtLoad {
  AttachAtLoad() { AttachDataExchange(true); }
} g_attach;

}  // namespace

bool ReadPointFile(char const* path, int separator, QCRecordList& out) {
  if (path == nullptr || *path == '\0' || !IsValidSeparator(separator)) return false;
  std::vector<Row> rows;
  if (!ReadRows(path, static_cast<char>(separator), rows) || rows.empty()) return false;
  for (Row const& row : rows) {
    double* record = QCRecordList::NewRecord();
    for (size_t k = 0; k < row.size(); ++k) record[k] = row[k];
    out.Add(record);
  }
  return true;
}

void AttachDataExchange(bool attach) {
  ModuleRegistry::Instance().Attach(DMID_XCHG, attach ? &Service() : nullptr);
}

}  // namespace Qz
