/*
 * Keeps rows of doubles that the list owns from the moment Add is called, even when Add throws,
 * until Release, RemoveAll or the destructor frees them.
 */
#include <zumbra/suite/base/qcrecords.h>

#include <cstddef>

namespace Qz {

double* QCRecordList::NewRecord() {
  return new double[kRecordSize]();
}

void QCRecordList::DeleteRecord(double* record) {
  delete[] record;
}

QCRecordList::~QCRecordList() {
  RemoveAll();
}

void QCRecordList::Add(double* record) {
  try {
    m_records.push_back(record);
  } catch (...) {
    // The list took the record over: a row it cannot hold must not leak.
    DeleteRecord(record);
    throw;
  }
}

double const* QCRecordList::GetAt(std::int64_t i) const {
  if (i < 0 || i >= GetCount()) return nullptr;
  return m_records[static_cast<std::size_t>(i)];
}

// The slot stays behind as null, so later rows keep their index, and a second release does nothing
// because delete[] accepts null.
void QCRecordList::Release(std::int64_t i) {
  if (i < 0 || i >= GetCount()) return;
  double*& record = m_records[static_cast<std::size_t>(i)];
  DeleteRecord(record);
  record = nullptr;
}

void QCRecordList::RemoveAll() {
  for (double* record : m_records) DeleteRecord(record);
  m_records.clear();
}

}  // namespace Qz
