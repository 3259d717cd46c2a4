/*
 * Drops one reference per Release, deleting the heap object at zero.
 */
#include <zumbra/interfaces/mrefobj.h>

namespace Qz {

IMPLEMENT_DYNAMIC(MRefObj, CObject)

long MRefObj::Release() noexcept {
  if (m_nRef <= 0) return 0;
  if (--m_nRef == 0) {
    delete this;
    return 0;
  }
  return m_nRef;
}

}  // namespace Qz
