#pragma once
// The dial kinds, meters and gauges: their redraws, which creation, SET, MOVE, the window layout
// and the object editor call. A redraw throws what fails in it to its caller; what it drew and
// queued before the failure stays.

namespace tw {

class Objects;
struct PlotObjRec;

// Redraws a meter's / a gauge's record; its alarm code is queued when the value lies beyond an
// alarm limit.
void Meter_Update(Objects& objects, PlotObjRec& obj);
void gauge_Update(Objects& objects, PlotObjRec& obj);
// The redraw of the current object (`ObjCurrent`) whatever its kind: an index outside 0 to 512
// fails with "Subscript out of range".
void Vlm_Meter_update(Objects& objects);
void Vlm_Gauge_update(Objects& objects);

}  // namespace tw
