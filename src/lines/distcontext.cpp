/*
 * Holds the state of a minimum-distance search: the best distance so far, its parameters and up to
 * two result points. Each point is reached through a pointer, which is null when the point is not
 * wanted and otherwise leads to outside storage or to one of the object's own slots, at 0 and 2 of
 * m_aLocal. Insert and Update replace the result only with a strictly smaller distance, so results
 * need their pointers set beforehand.
 */
#include <zumbra/lines/distcontext.h>

namespace Qz {

DistContext::DistContext() {
  Construct();
}

DistContext::DistContext(double closerThan) {
  Construct();
  m_dCloserThan = closerThan;
}

DistContext::DistContext(bool needFirst, bool needSecond) {
  Construct();
  if (needFirst) m_pPt1 = &m_aLocal[0];
  if (needSecond) m_pPt2 = &m_aLocal[2];
}

DistContext::DistContext(DistContext const& src) {
  Construct();
  Copy(src);
}

void DistContext::operator=(DistContext const& src) {
  Copy(src);
}

void DistContext::Construct() {
  m_nTag = 0xFFFF;
  m_nTag2 = 0;
  m_dTol = kTol;
  m_dCloserThan = -1.0;
  m_dMinDist = kNoValue;
  m_pPt1 = nullptr;
  m_pPt2 = nullptr;
  m_dParam = -1.0;
  m_nBranch = 0;
  m_bOneRange = false;
  m_bAux = false;
  m_nIndex1 = -1;
  m_nIndex2 = -1;
}

int DistContext::LocalIndex(SMat const* p) const {
  if (p == &m_aLocal[0]) return 0;
  if (p == &m_aLocal[2]) return 2;
  return -1;
}

// A pointer into the source's own slots is moved to the same slot here, so the copy does not
// depend on the source's lifetime; an outside pointer is shared, and both contexts then write to
// the same point.
void DistContext::Copy(DistContext const& src) {
  m_nTag = src.m_nTag;
  m_dTol = src.m_dTol;
  m_nTag2 = src.m_nTag2;
  m_dMinDist = src.m_dMinDist;
  m_dCloserThan = src.m_dCloserThan;
  m_dParam = src.m_dParam;
  m_nBranch = src.m_nBranch;
  m_bOneRange = src.m_bOneRange;
  m_bAux = src.m_bAux;
  m_nIndex1 = src.m_nIndex1;
  m_nIndex2 = src.m_nIndex2;
  for (bool first : {true, false}) {
    SMat* p = src.Ptr(first);
    const int k = src.LocalIndex(p);
    if (k < 0) {
      Ptr(first) = p;
    } else {
      m_aLocal[k] = src.m_aLocal[k];
      m_aLocal[k + 1] = src.m_aLocal[k + 1];
      Ptr(first) = &m_aLocal[k];
    }
  }
}

void DistContext::CopyResults(DistContext const& src) {
  m_dMinDist = src.m_dMinDist;
  if (m_pPt1 && src.m_pPt1) *m_pPt1 = *src.m_pPt1;
  if (m_pPt2 && src.m_pPt2) *m_pPt2 = *src.m_pPt2;
  m_nBranch = src.m_nBranch;
  m_dParam = src.m_dParam;
  m_bOneRange = src.m_bOneRange;
}

bool DistContext::Insert(DistContext const& src) {
  // The negated test also turns away a NaN distance; on a tie the earlier result stays.
  if (!(src.m_dMinDist < m_dMinDist)) return false;
  CopyResults(src);
  return true;
}

void DistContext::Update(SMat& first, SMat& second, double d) {
  if (!(d < m_dMinDist)) return;
  if (m_pPt1) *m_pPt1 = first;
  if (m_pPt2) *m_pPt2 = second;
  m_dMinDist = d;
}

bool DistContext::operator==(DistContext const& o) const {
  return m_nTag == o.m_nTag && m_dTol == o.m_dTol && m_nTag2 == o.m_nTag2 &&
         m_dMinDist == o.m_dMinDist && m_dCloserThan == o.m_dCloserThan && m_pPt1 == o.m_pPt1 &&
         m_pPt2 == o.m_pPt2 && m_nBranch == o.m_nBranch && m_dParam == o.m_dParam &&
         m_bOneRange == o.m_bOneRange && m_bAux == o.m_bAux;
}

SMat* DistContext::FreeSlot(bool first) {
  // After Swap the other pointer may hold the slot this point would normally get; taking
  // it as well would make both points land in one place and lose the first.
  SMat* preferred = &m_aLocal[first ? 0 : 2];
  SMat* spare = &m_aLocal[first ? 2 : 0];
  // After DistContext(true, false) and Swap, the second point holds slot 0, so SetNeed(true) gives
  // the first point slot 2.
  return Ptr(!first) == preferred ? spare : preferred;
}

void DistContext::SetNeed(bool first) {
  SMat*& p = Ptr(first);
  if (!p) p = FreeSlot(first);
}

void DistContext::SetNeed(bool first, bool second) {
  if (first) SetNeed(true);
  if (second) SetNeed(false);
}

// An unset pointer stays null, so Update will not fill the slot returned here; SetNeed is what
// registers it.
SMat* DistContext::Pt(bool first) {
  SMat* p = Ptr(first);
  return p ? p : FreeSlot(first);
}

// Answers 2 for a null or outside pointer too; IsLocal tells these apart.
unsigned char DistContext::GetInd(bool first) const {
  return Ptr(first) == &m_aLocal[0] ? 0 : 2;
}

bool DistContext::IsLocal(bool first) const {
  return LocalIndex(Ptr(first)) >= 0;
}

void DistContext::Swap() {
  SMat* t = m_pPt1;
  m_pPt1 = m_pPt2;
  m_pPt2 = t;
}

// With a threshold of 5, distances 3 and 5 give -kMaxCoord and 7 gives kMaxCoord; a distance
// beyond either limit is returned unchanged.
double DistContext::IsCloserD() const {
  if (m_dMinDist > kMaxCoord || m_dMinDist < -kMaxCoord) return m_dMinDist;
  return m_dMinDist > m_dCloserThan ? kMaxCoord : -kMaxCoord;
}

}  // namespace Qz
