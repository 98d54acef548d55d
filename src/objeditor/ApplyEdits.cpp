// Applying edits: the editor's one apply routine, which writes the shown fields back into the
// object the entry list selects and into its widget.

#include "objeditor/ObjectEditor.h"

namespace tw {

// Not built yet: nothing is written back, so pending edits are dropped where it runs.
void ObjectEditor::OK_Click(int index) { Q_UNUSED(index); }

}  // namespace tw
