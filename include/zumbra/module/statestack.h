#pragma once
// StateStack: the private undo history that several classes of the library keep of a fixed
// subset of their members (a frame of its geometry, a scalar solver of its mode and
// tolerances, a scaling of its multipliers). It is written once here so that every owner
// grows, restores and compares its history in the same way.
//
// The stack holds records of type `Record` in owned array-new storage, with a saved count, a
// capacity (-1 while no storage is attached) and an initial capacity (1 by default) used when
// storage is attached without a size. `Owner` is the class whose members the records save;
// when it is not void the stack also keeps a pointer to its owner, set on attach. An owner
// that keeps no such pointer names `void`, and the pointer takes no room.
//
// The stack does not know what a record means: the owner passes small callables that write
// its current state into a record (`save(Record& slot)`), bring a record back
// (`restore(Record const& saved)`) and tell whether a record equals the current state
// (`same(Record const& saved) -> bool`). Records move between storages by
// `Record::operator=`, so an owner whose assignment does more than copy (a frame stamps
// itself) sees that on every growth.
//
// Copying an owner never shares or copies its history: the copy constructor of the stack
// gives an empty, unattached stack with the default initial capacity, and assigning one
// stack to another leaves the target as it was. That is what every owner's copy needs, so
// the owners' own copy operations can stay the defaults for this member.
#include <algorithm>
#include <climits>
#include <type_traits>

namespace Qz::internal {

// The owner pointer of a stack, or nothing for an owner that keeps none.
template <class Owner>
struct StackOwnerRef {
  Owner* ptr = nullptr;
  void Set(Owner* o) { ptr = o; }
};
template <>
struct StackOwnerRef<void> {
  void Set(void*) {}
};

template <class Record, class Owner = void>
class StateStack {
 public:
  StateStack() = default;
  // A copy starts with its own empty, unattached history.
  StateStack(StateStack const&) {}
  // The target keeps its own history.
  StateStack& operator=(StateStack const&) { return *this; }
  ~StateStack() { delete[] m_pStates; }

  // Saved records.
  int Count() const { return m_nStates; }
  // Capacity of the storage; -1 before any is attached.
  int Size() const { return m_nStackSize; }
  short InitialSize() const { return m_nInitialStackSize; }
  // Capacity used when storage is attached without a size; a negative one attaches none.
  void SetInitialSize(short size) { m_nInitialStackSize = size; }
  // The owner recorded at the last attach (null before); only for owners that keep one.
  Owner* Attached() const requires(!std::is_void_v<Owner>) { return m_owner.ptr; }

  // Saves the current state through save(slot). Attaches storage first when none is
  // attached; a full stack doubles its capacity (1 when it was not positive), carrying every
  // saved record over by assignment. A stack of INT_MAX records takes no more: the push is
  // dropped rather than overflowing the count.
  template <class Save>
  void Push(Owner* owner, Save&& save) {
    if (m_nStackSize < 0) Attach(owner, -1);
    if (m_nStates >= m_nStackSize) {
      if (m_nStackSize == INT_MAX) return;
      int const size =
          m_nStackSize <= 0 ? 1 : (m_nStackSize > INT_MAX / 2 ? INT_MAX : 2 * m_nStackSize);
      Record* grown = new Record[size];
      for (int k = 0; k < m_nStates; ++k) grown[k] = m_pStates[k];
      delete[] m_pStates;
      m_pStates = grown;
      m_nStackSize = size;
    }
    save(m_pStates[m_nStates]);
    ++m_nStates;
  }

  // Brings back the most recent record through restore(saved) and removes it. False, with
  // nothing called, on an empty stack.
  template <class Restore>
  bool Pop(Restore&& restore) {
    if (m_nStates <= 0) return false;
    --m_nStates;
    restore(static_cast<Record const&>(m_pStates[m_nStates]));
    return true;
  }

  // Removes the most recent record without restoring it; true when it differed from the
  // current state (!same(saved)). False on an empty stack.
  template <class Same>
  bool Discard(Same&& same) {
    if (m_nStates <= 0) return false;
    bool const differed = !same(static_cast<Record const&>(m_pStates[m_nStates - 1]));
    --m_nStates;
    return differed;
  }

  // True when a record is saved and the most recent one differs from the current state
  // (!same(saved)). An owner whose PopDifferent must restore through its own virtual Pop
  // asks this first.
  template <class Same>
  bool TopDiffers(Same&& same) const {
    return m_nStates > 0 && !same(static_cast<Record const&>(m_pStates[m_nStates - 1]));
  }

  // Restores and removes the most recent record only when it differs from the current state;
  // true when it did. False, stack unchanged, on an empty stack or an equal record.
  template <class Same, class Restore>
  bool PopDifferent(Same&& same, Restore&& restore) {
    return TopDiffers(same) && Pop(restore);
  }

  // Attaches fresh storage of `size` records (negative: the initial capacity, and none when
  // that is negative too) and records the owner. Records already saved keep their place as
  // far as the new storage holds them (carried over by assignment); the count is cut to the
  // new size.
  void Attach(Owner* owner, int size) {
    m_owner.Set(owner);
    if (size < 0) size = m_nInitialStackSize;
    if (size < 0) size = 0;
    Record* storage = size > 0 ? new Record[size] : nullptr;
    int const keep = std::min(m_nStates, size);
    for (int k = 0; k < keep; ++k) storage[k] = m_pStates[k];
    delete[] m_pStates;
    m_pStates = storage;
    m_nStackSize = size;
    m_nStates = keep;
  }

  // Forgets every saved record; the storage stays attached.
  void Reset() { m_nStates = 0; }

  // The i-th saved record from the top (0 = most recent); null when i is negative or not
  // below the count.
  Record* Get(int i) const {
    if (i < 0 || i >= m_nStates) return nullptr;
    return &m_pStates[m_nStates - i - 1];
  }

 private:
  int m_nStates = 0;            // saved records
  Record* m_pStates = nullptr;  // owned storage (array new), null until attached
  [[no_unique_address]] StackOwnerRef<Owner> m_owner;  // the owner whose state is saved
  int m_nStackSize = -1;                               // elements of the storage; -1 while none
  short m_nInitialStackSize = 1;                       // capacity taken by an attach without a size
};

}  // namespace Qz::internal
