// The reference lists of the "Col/Val" page: macro values, math, instructions and drawing.

#include "objeditor/ObjectEditor.h"

#include <QRadioButton>

namespace tw {

// The option is chosen; the lists' contents are not built yet.
void ObjectEditor::optList_Click(int index) { optList.at(size_t(index))->setChecked(true); }

}  // namespace tw
