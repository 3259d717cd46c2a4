#pragma once
// QCRecordList: the result list of a module request that answers with rows of numbers (the
// data-exchange module's point files). Each row is a separately allocated record of three
// doubles. Records are made by NewRecord and released by DeleteRecord, both of this library,
// so that the module that fills the list and the caller that empties it use one allocator
// whichever of them is built with which run-time.
#include <cstdint>
#include <vector>

#include <zumbra/export.h>

namespace Qz {

class ZUMBRA_API QCRecordList {
 public:
  // Doubles in one record: x, y, z.
  static constexpr int kRecordSize = 3;

  // A new record of kRecordSize zeros, for a module to fill and Add.
  static double* NewRecord();
  // Releases a record made by NewRecord; null: nothing.
  static void DeleteRecord(double* record);

  QCRecordList() = default;
  // Releases every record still held.
  ~QCRecordList();
  QCRecordList(QCRecordList const&) = delete;
  QCRecordList& operator=(QCRecordList const&) = delete;

  // The number of rows, missing ones included.
  std::int64_t GetCount() const { return static_cast<std::int64_t>(m_records.size()); }
  bool IsEmpty() const { return m_records.empty(); }
  // Appends a row and takes the record over (it must come from NewRecord); null stands for a
  // row that is missing. When the list cannot grow the record is released before the
  // allocation failure reaches the caller.
  void Add(double* record);
  // Record i (kRecordSize doubles), or null for a missing or released row and for i outside
  // 0 .. count - 1.
  double const* GetAt(std::int64_t i) const;
  // Releases record i; its row stays, missing. Nothing for i outside the list.
  void Release(std::int64_t i);
  // Releases every record and empties the list.
  void RemoveAll();

 private:
  std::vector<double*> m_records;
};

}  // namespace Qz
