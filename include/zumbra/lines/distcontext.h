#pragma once
// The parameter-and-result record shared by the segment-based and conical distance routines.
#include <cstdint>

#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>

namespace Qz {

// A caller states here whether the nearest points are wanted and where they go, and whether
// the query is a plain distance or a closer-than test; a routine leaves here the smallest
// distance it found, the nearest points and a few result codes. One context may be handed
// to several routines in turn, so it carries its own storage for the points (`m_aLocal`:
// slots 0-1 serve the first point, slots 2-3 the second) and the operations that merge
// results. It owns nothing on the heap.
class ZUMBRA_API DistContext {
 public:
  // Every field at its default: no points wanted, no distance found, a plain query.
  DistContext();
  // A closer-than query against `closerThan` (a plain query unless it is above 1e-10).
  explicit DistContext(double closerThan);
  // Points wanted in the context's own storage: the first in slot 0, the second in slot 2.
  DistContext(bool needFirst, bool needSecond);
  // Both are Copy(): a local pointer of the source becomes the same slot of this context.
  DistContext(DistContext const& src);
  void operator=(DistContext const& src);
  ~DistContext() = default;

  // Resets every field but the local storage to its default (the pointers become null).
  void Construct();

  // Copies every field but the local storage. A pointer into the source's own storage
  // becomes a pointer to the same slot of this context, and that pair of slots (0-1 or
  // 2-3) is copied along; any other pointer value is shared as it is.
  void Copy(DistContext const& src);
  // Copies only the results: the distance, the points (through both pointers, when this
  // and the source both have one), `m_nBranch`, `m_dParam` and `m_bOneRange`.
  void CopyResults(DistContext const& src);
  // Takes the source's results when its distance is strictly smaller; a tie keeps ours.
  bool Insert(DistContext const& src);
  // Records `d` with its two points when it is strictly below the distance found so far;
  // each point goes only where its pointer says (a null pointer drops it).
  void Update(SMat& first, SMat& second, double d);

  // Exact comparison of the carried values, the distance, the thresholds, the result codes
  // and the pointer values themselves (not the points); the local slots and the indices are
  // not compared, so two contexts that each use their own storage compare unequal.
  bool operator==(DistContext const& other) const;

  // Makes the selected point wanted: a null pointer is aimed at a local slot, slot 0 for
  // the first point and slot 2 for the second unless the other pointer already holds that
  // slot (after Swap), in which case the free one. A non-null pointer is never changed.
  void SetNeed(bool first);
  void SetNeed(bool first, bool second);
  // Where the selected point is to be written: its pointer, or, when null, the local slot
  // that SetNeed would give it. Routines that always produce points write through here.
  SMat* Pt(bool first);
  // 0 when the selected pointer is local slot 0, otherwise 2 (also for null and for a
  // caller's pointer).
  unsigned char GetInd(bool first) const;
  // Whether the selected pointer is local slot 0 or local slot 2 of this context.
  bool IsLocal(bool first) const;
  // Exchanges the two point pointers (the roles of the two primitives are exchanged).
  void Swap();
  // Whether either point is wanted.
  bool IsNeedPoints() const { return m_pPt1 != nullptr || m_pPt2 != nullptr; }
  // Whether the two pointers differ (two null pointers give false).
  bool IsValid() const { return m_pPt1 != m_pPt2; }

  // Whether this is a closer-than query (`m_dCloserThan` above 1e-10).
  bool IsOperCloser() const { return m_dCloserThan > kTol; }
  // Whether the distance found is above the threshold.
  bool IsCloser() const { return m_dMinDist > m_dCloserThan; }
  // The distance itself when none was recorded (beyond +-1e306); otherwise +1e306 when
  // it is above the threshold and -1e306 when it is not.
  double IsCloserD() const;

  std::uint16_t m_nTag;    // carried value
  std::uint16_t m_nTag2;   // carried value
  double m_dTol;           // distance below which two primitives count as touching
  double m_dCloserThan;    // threshold of a closer-than query
  double m_dMinDist;       // smallest distance found so far (1e307: none)
  SMat* m_pPt1;            // nearest point on the first primitive; null: not wanted
  SMat* m_pPt2;            // nearest point on the second primitive; null: not wanted
  SMat m_aLocal[4];        // the context's own point storage
  double m_dParam;         // result value carried with the results
  std::int32_t m_nBranch;  // conical distance: half to search, and the half that answered
  bool m_bOneRange;        // conical distance: search the whole range in one pass
  bool m_bAux;             // carried value
  std::int32_t m_nIndex1;  // carried value
  std::int32_t m_nIndex2;  // carried value

 private:
  SMat*& Ptr(bool first) { return first ? m_pPt1 : m_pPt2; }
  SMat* Ptr(bool first) const { return first ? m_pPt1 : m_pPt2; }
  // The local slot for the selected point that the other pointer does not hold.
  SMat* FreeSlot(bool first);
  // Slot index (0 or 2) of a pointer into this context's own storage, or -1.
  int LocalIndex(SMat const* p) const;
};

}  // namespace Qz
