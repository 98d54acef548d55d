// The add-in property panel: the value editor of the property chosen in `drpProps`.

#include "objeditor/ObjectEditor.h"

namespace tw {

// Not built yet: choosing a property shows no value editor.
void ObjectEditor::drpProps_Click() {}

}  // namespace tw
