// The one list of the object kinds and sub-commands the front knows: each kind's or
// sub-command group's file has one registration function, called here.

#include "objects/ObjectDrawing.h"
#include "objects/Objects.h"

namespace tw {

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
}

}  // namespace tw
