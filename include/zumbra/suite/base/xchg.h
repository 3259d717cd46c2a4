#pragma once
// The request of the suite's data-exchange module that the kernel uses: reading a text file
// of points, one x, y, z row per line. A stand-in service answers it; it is attached to
// DMID_XCHG when the library loads.
//
// The request (QC addressed to DMID_XCHG):
//   m_nCommand   kXchgCommandReadPoints (20); the group and the count are not read
//   m_nArg[0]    the separator's character code (44, ',')
//   m_nArg[1]    the option word kXchgPointsOption (11040417, 0xA876A1)
//   m_pSubject   the caller's point array; passed along, not read
//   m_pszText    the path of the file
//   m_pRecords   the list the rows are appended to, one record (x, y, z) per data row
// Execute is true when the file was read and gave at least one row. Otherwise it is false
// and the list is as it was: that is "no result".
//
// The file format:
//   - Text, read as bytes: no locale applies (the decimal point is always '.'). A UTF-8
//     byte-order mark at the very start is skipped.
//   - Lines end with LF or CRLF; the last line needs no end.
//   - A line holding nothing but spaces and tabs is blank and skipped, wherever it is.
//   - The first line that is not blank may be a header: it is skipped when none of its
//     fields is written as a number, finite or not ("x,y,z" is a header; "inf,nan,inf" and
//     "1e400,0,0" are data rows, and refused). Any later line is a data row.
//   - A data row is exactly three fields split by the separator. Spaces and tabs around a
//     field are dropped. A field is a decimal number as C++'s from_chars reads it (sign,
//     digits, an optional point and fraction, an optional exponent; "1", "-2.5", ".5",
//     "6.02e23"), with an optional leading '+'. Each field must be the number and nothing
//     else.
//   - No result for the whole file when a data row has fewer or more than three fields (a
//     trailing separator makes an empty fourth field), when a field is empty, not a number,
//     out of the range of double, or not finite ("inf", "nan"); when the file is missing,
//     cannot be opened or fails while being read; or when it has no data row (an empty
//     file, only blank lines, only a header). A file is read whole or not at all.
//   - The separator must be a printable character that cannot be part of a number or of the
//     space around one (not a digit, a letter, '.', '+', '-', space or tab): another code
//     gives no result.
#include <zumbra/export.h>

namespace Qz {

class QCRecordList;

// Command, separator and option word of "read a point file".
inline constexpr int kXchgCommandReadPoints = 20;
inline constexpr int kXchgSeparatorComma = 44;
inline constexpr int kXchgPointsOption = 11040417;  // 0xA876A1

// Reads the point file at path as described above, appending one record per data row to
// out. False, out unchanged, for no result (and for a null path).
ZUMBRA_API bool ReadPointFile(char const* path, int separator, QCRecordList& out);

// Attaches the stand-in service to DMID_XCHG (done at load), or detaches it.
ZUMBRA_API void AttachDataExchange(bool attach);

}  // namespace Qz
