// The one list of the object kinds and sub-commands the front knows: each kind's or
// sub-command group's file has one registration function, declared and called here.

#include "objects/Objects.h"

namespace tw {

// Add-in controls: their creation and the calls other sub-commands make on them.
void registerAddins(Objects& objects);
// The sub-command "SET": special objects, then every matching object by its kind's steps.
void registerSetCommand(Objects& objects);
// The slider kinds and their sub-command "MAX"; the bar kinds.
void registerSliderKinds(Objects& objects);
void registerBarKinds(Objects& objects);
// The sub-commands MOVE, FONT, TIP and SF.
void registerPlaceCommands(Objects& objects);
// The check-box kind "OCHECK" and the label kind "OLABEL".
void registerCheckBoxKind(Objects& objects);
void registerLabelKind(Objects& objects);
// The button kind "OBUTTON".
void registerButtonKind(Objects& objects);
// The image kinds "OIMAGE" and "OIMGBUT".
void registerImageKinds(Objects& objects);
// The sub-commands CODE, UPDATE, RUN, DELETE and VISIBLE.
void registerCodeCommands(Objects& objects);
// The list kind "OLIST" and the drop-down kind "ODROP"; their sub-commands INDEX, INSERT,
// REMOVE, LIST and ADD.
void registerListKinds(Objects& objects);
void registerListCommands(Objects& objects);
// The text box "OTEXT" and the scrolling text "OSTEXT".
void registerTextKinds(Objects& objects);
// The banner kind "OBANNER" and its timer.
void registerBannerKind(Objects& objects);
// The dial kinds "OMETER" and "OGAUGE".
void registerMeterKinds(Objects& objects);
// The sub-commands CLEAR and SNAP.
void registerClearCommand(Objects& objects);
void registerObjectSnapshots(Objects& objects);
// The object plots' kind and "TRANSPARENT", with the sub-commands "GRID" and "DRAW".
void registerObjectPlots(Objects& objects);

void registerObjectKinds(Objects& objects)
{
    registerSetCommand(objects);
    registerAddins(objects);
    registerSliderKinds(objects);
    registerBarKinds(objects);
    registerPlaceCommands(objects);
    registerCheckBoxKind(objects);
    registerLabelKind(objects);
    registerButtonKind(objects);
    registerImageKinds(objects);
    registerCodeCommands(objects);
    registerListKinds(objects);
    registerListCommands(objects);
    registerTextKinds(objects);
    registerBannerKind(objects);
    registerMeterKinds(objects);
    registerObjectPlots(objects);
    registerClearCommand(objects);
    registerObjectSnapshots(objects);
}

}  // namespace tw
