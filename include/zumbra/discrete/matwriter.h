#pragma once
// MatWriter: vectors, lines, plane equations and frames written to and read from an archive
// as raw doubles, eight bytes each in the machine's byte order, with no headers or counts.
// One Serialize per type serves both directions; the archive's mode decides which.
//
// Records, in this order:
//   SMat      x, y, z
//   Ray       origin (3 doubles), then direction (3 doubles)
//   PlaneEqn  a, b, c, d
//   Frame     origin, axis 0, axis 1 (9 doubles); axis 2 is not stored
//
// Loading reads a whole record before it changes the object, so a record cut short raises
// endOfFile and leaves the object as it was. Every failure is the archive's own
// CArchiveException* (a heap object the catcher Delete()s): reading from a storing archive
// raises writeOnly, writing to a loading one readOnly, running out of data endOfFile, and a
// writer without an archive genericException. Nothing is caught here.
#include <zumbra/export.h>

namespace Qz {

class CArchive;
class Frame;
class PlaneEqn;
class Ray;
class SMat;

class ZUMBRA_API MatWriter {
 public:
  // No archive: every Serialize raises genericException until Attach.
  MatWriter() = default;
  // Works on `ar`, which is not owned and must outlive the use of the writer.
  explicit MatWriter(CArchive& ar) : m_pArchive(&ar) {}
  // Copies share the archive.
  MatWriter(MatWriter const& w) = default;
  MatWriter& operator=(MatWriter const& w) = default;
  virtual ~MatWriter() = default;

  // Works on `ar` from now on.
  void Attach(CArchive& ar) { m_pArchive = &ar; }
  // The archive worked on; null when none is attached.
  CArchive* GetArchive() const { return m_pArchive; }

  // x, y, z, bit for bit: NaN, infinities and values beyond 1e306 come back unchanged.
  void Serialize(SMat& v);
  // The origin, then the direction, bit for bit; a loaded direction is not normalised.
  void Serialize(Ray& r);
  // The four coefficients a, b, c, d in that order, bit for bit.
  void Serialize(PlaneEqn& e);
  // Storing writes the origin, axis 0 and axis 1. Loading sets the origin and stamps the
  // frame, sets axis 0 by SetAxisRand(0, axis, -1), stamps again when the stored axis 1
  // differs from the frame's (some component by more than 1e-10, or NaN), stores axis 1
  // normalised (1e-10; one too short to normalise stays as stored) and rebuilds axis 2 as
  // axis 0 x axis 1. The record carries no handedness, so a loaded frame is right-handed
  // whatever the stored one was: a left-handed frame comes back mirrored in its axis 2.
  // A zero axis 0 or axis 1 loads as SetAxisRand and SMat::Normalize leave it (the frame is
  // then not valid); nothing fails.
  void Serialize(Frame& f);

 private:
  // Storing: writes v[0..n-1] (n <= 9). Loading: reads n doubles and only then copies them
  // into v. True when the archive is loading.
  bool Exchange(double* v, int n) const;

  CArchive* m_pArchive = nullptr;  // not owned
};

}  // namespace Qz
