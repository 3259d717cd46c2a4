#pragma once
// RecordingViewer: a debug viewer that keeps everything the dumps hand it, so that tests can
// read back exactly what a dump drew, and can write it out as a Wavefront OBJ file.
//
//   {
//     RecordingViewer viewer;            // installed into theStatePlanix
//     frame.Dump(1.0, true, false);
//     RecordingSection const* s = viewer.LastShown();
//     // s->Kind(), s->Points(), s->Indices(), s->Colors(), s->Name(), ...
//     viewer.Shows().back().owner;       // the show call's arguments
//   }                                    // uninstalled; every section freed
//
// Ownership: the viewer owns every section it creates, until it is destroyed (or Clear()).
// The reference counts are kept exactly (RefCount() tells whether a dump released what it
// created) but a count reaching zero frees nothing, so a dump that forgets a Release leaks
// nothing and a section stays readable after its creator let it go.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <zumbra/export.h>
#include <zumbra/suite/planix/state.h>
#include <zumbra/suite/planix/viewer.h>

namespace Qz {

class ZUMBRA_API RecordingSection final : public ISection,
                                          public IGeometry,
                                          public IPointSet,
                                          public IIndexList,
                                          public IVertexColors,
                                          public IMaterial,
                                          public IFrame,
                                          public IFrame2 {
 public:
  using Vec3 = std::array<double, 3>;

  // --- what a test reads back ---
  LONG Kind() const { return m_nKind; }
  std::string const& Name() const { return m_name; }
  std::vector<Vec3> const& Points() const { return m_points; }
  std::vector<LONG> const& Indices() const { return m_indices; }
  std::vector<Vec3> const& Colors() const { return m_colors; }
  // Display attributes; empty when never set.
  std::optional<LONG> Style() const { return m_style; }
  std::optional<LONG> ColorMode() const { return m_colorMode; }
  std::optional<LONG> PointStyle() const { return m_pointStyle; }
  std::optional<double> Size() const { return m_size; }
  // Material entries that were set, by number.
  std::map<LONG, std::array<float, 3>> const& Material() const { return m_material; }
  // Placement: origin and axes (identity until a frame interface changes them).
  Vec3 const& Origin() const { return m_origin; }
  Vec3 const& Axis(int i) const { return m_axes[i < 0 || i > 2 ? 0 : i]; }
  // Whether any frame interface has changed the placement.
  bool IsPlaced() const { return m_bPlaced; }
  // The children in the order they were attached (recording sections only; a foreign child
  // reads as null here but is still counted by GetChildCount).
  std::vector<RecordingSection*> Children() const;
  ULONG RefCount() const { return m_nRef; }
  // A point of the section in global coordinates (placement applied).
  Vec3 ToGlobal(Vec3 const& p) const;

  // --- IUnknown ---
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // --- ISection ---
  HRESULT GetName(char* buffer) override;
  HRESULT SetName(const char* name) override;
  HRESULT GetKind(LONG* kind) override;
  HRESULT AddChild(ISection* child) override;
  HRESULT GetChildCount(LONG* count) override;
  HRESULT GetChild(LONG i, ISection** child) override;
  // 9 to 14: E_NOTIMPL.
  HRESULT Reserved9() override { return E_NOTIMPL; }
  HRESULT Reserved10() override { return E_NOTIMPL; }
  HRESULT Reserved11() override { return E_NOTIMPL; }
  HRESULT Reserved12() override { return E_NOTIMPL; }
  HRESULT Reserved13() override { return E_NOTIMPL; }
  HRESULT Reserved14() override { return E_NOTIMPL; }

  // --- IGeometry ---
  HRESULT SetStyle(LONG style) override;
  HRESULT SetColorMode(LONG mode) override;
  HRESULT SetPointStyle(LONG style) override;
  HRESULT SetSize(double size) override;

  // --- IPointSet ---
  HRESULT SetPointCount(LONG count) override;
  HRESULT GetPointCount(LONG* count) override;
  HRESULT SetPoint(LONG i, double x, double y, double z) override;
  HRESULT SetPoints(LONG first, LONG n, const double* xyz) override;
  HRESULT GetPoint(LONG i, double* xyz) override;

  // --- IIndexList ---
  HRESULT GetIndexCount(LONG* count) override;
  HRESULT Append(LONG value) override;
  HRESULT SetAt(LONG i, LONG value) override;
  HRESULT GetAt(LONG i, LONG* value) override;

  // --- IVertexColors ---
  HRESULT GetColorCount(LONG* count) override;
  HRESULT SetColor(LONG i, double r, double g, double b) override;
  HRESULT AddColor(double r, double g, double b) override;
  HRESULT GetColor(LONG i, double* rgb) override;

  // --- IMaterial ---
  HRESULT SetEntry(LONG i, float a, float b, float c) override;
  HRESULT GetEntry(LONG i, float* abc) override;

  // --- I3DObject, IFrame (Translate is shared with IFrame2) ---
  HRESULT GetOrigin(double* x, double* y, double* z) override;
  HRESULT SetOrigin(double x, double y, double z) override;
  HRESULT GetAxis(LONG axis, double* x, double* y, double* z) override;
  HRESULT Translate(double dx, double dy, double dz) override;
  HRESULT Rotate(double angle, double px, double py, double pz, double dx, double dy,
                 double dz) override;
  HRESULT RotateAroundAxis(double angle, LONG k) override;
  HRESULT SetAxes(LONG a, HvVect const* va, LONG b, HvVect const* vb) override;
  HRESULT Reset() override;
  HRESULT ResetOrientation() override;

  // --- IFrame2 ---
  HRESULT RotateLocalAxis(double angle, double dx, double dy, double dz) override;
  HRESULT RotateLocal(double angle, double px, double py, double pz, double dx, double dy,
                      double dz) override;
  HRESULT SetFrom(I3DObject* other) override;
  HRESULT SetAxisRand(LONG a, HvVect const* v, LONG b) override;

 private:
  friend class RecordingViewer;
  RecordingSection(LONG kind, std::vector<GUID> hidden)
      : m_nKind(kind), m_hidden(std::move(hidden)) {}
  ~RecordingSection();
  RecordingSection(RecordingSection const&) = delete;
  RecordingSection& operator=(RecordingSection const&) = delete;
  void DropChildren();
  bool IsHidden(REFIID iid) const;

  LONG m_nKind;
  std::vector<GUID> m_hidden;  // interfaces this section does not answer
  ULONG m_nRef = 0;
  std::string m_name;
  std::vector<Vec3> m_points;
  std::vector<LONG> m_indices;
  std::vector<Vec3> m_colors;
  std::optional<LONG> m_style, m_colorMode, m_pointStyle;
  std::optional<double> m_size;
  std::map<LONG, std::array<float, 3>> m_material;
  Vec3 m_origin{0, 0, 0};
  Vec3 m_axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  bool m_bPlaced = false;
  std::vector<ISection*> m_children;  // each holds a reference
};

class ZUMBRA_API RecordingViewer final : public IHvObjGenerator, public IVizdum64 {
 public:
  // One show call: its arguments and the push state of theStatePlanix at that moment.
  struct ShowRecord {
    RecordingSection* section;  // null when the shown section was not one of this viewer's
    ISection* shown;            // the pointer handed to Show
    std::uint64_t owner;
    std::int16_t flag;
    std::int16_t mode;
    bool push3D;         // theStatePlanix.Get3DPush() during the show
    int pushDepth;       // theStatePlanix.GetPushDepth() during the show
    std::string stream;  // the stream named by the last GetDbg
  };

  // Installs this viewer as generator and debug viewer of theStatePlanix, remembering what
  // was installed before.
  RecordingViewer();
  // Puts back what was installed before and frees every section.
  ~RecordingViewer();
  RecordingViewer(RecordingViewer const&) = delete;
  RecordingViewer& operator=(RecordingViewer const&) = delete;

  // --- what a test reads back ---
  // Every section created, in creation order (children included).
  std::vector<RecordingSection*> Sections() const;
  std::vector<ShowRecord> const& Shows() const { return m_shows; }
  // The section of the last show (null before the first, or when it was foreign).
  RecordingSection* LastShown() const;
  // The last section created (null before the first).
  RecordingSection* LastCreated() const;
  // Forgets every section and show. Only while no caller holds a section.
  void Clear();

  // --- what a test can make fail ---
  // Sections created from now on do not answer iid (for the paths where an interface is
  // missing). IUnknown and ISection cannot be hidden.
  void HideInterface(REFIID iid);
  // While set, CreateObject fails with E_FAIL.
  void SetCreateFails(bool fail) { m_bCreateFails = fail; }

  // --- output ---
  // Every section as a Wavefront OBJ text: "o <name>" per section, its points in global
  // coordinates as "v x y z" (with " r g b" when there is one colour per point), then
  // elements with 1-based indices: the index list split at negative entries into "l"
  // polylines (a single index becomes "p"); without an index list a lines section is one
  // polyline through its points in order and a points section is one "p" element.
  // Indices outside the section's points are skipped.
  std::string ToObj() const;
  // ToObj written to path; false when the file cannot be written.
  bool WriteObj(const char* path) const;

  // --- IUnknown (the viewer is not reference-counted: it lives as long as its owner) ---
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  // --- IHvObjGenerator: kinds kSectionPoints and kSectionLines ---
  HRESULT CreateObject(LONG kind, ISection** out) override;

  // --- IVizdum64: records the call; takes no reference (the viewer owns its sections) ---
  HRESULT Show(ISection* dump, std::uint64_t owner, std::int16_t flag, std::int16_t mode) override;

 private:
  IHvObjGenerator* m_pPrevGenerator;
  IVizdum64* m_pPrevViewer;
  std::vector<RecordingSection*> m_sections;  // owned
  std::vector<ShowRecord> m_shows;
  std::vector<GUID> m_hidden;
  bool m_bCreateFails = false;
};

}  // namespace Qz
