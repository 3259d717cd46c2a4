// Segment members for a frame that they only read. The twins that take the frame by
// non-const reference call nothing but its const members, so the frame is handed on as it
// is (a copy would stamp a new modification time for nothing).
#include <zumbra/frames/frame.h>
#include <zumbra/lines/segment.h>

namespace Qz {

void Segment::To2D(Frame const& f, Line& out) const {
  To2D(const_cast<Frame&>(f), out);
}

void Segment::ProjectToPlane(Frame const& f, Line& out) const {
  To2D(const_cast<Frame&>(f), out);
}

void Segment::ProjectToPlane(Frame const& f, Segment2D& out) const {
  ProjectToPlane(const_cast<Frame&>(f), out);
}

void Segment::ToGlobal(Frame const& f, Line const& in) {
  ToGlobal(const_cast<Frame&>(f), in);
}

void Segment::ToGlobal(Frame const& f) {
  ToGlobal(const_cast<Frame&>(f));
}

void Segment::ToLocal(Frame const& f) {
  ToLocal(const_cast<Frame&>(f));
}

}  // namespace Qz
