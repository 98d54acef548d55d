#pragma once
// `SaveJPG`: writes the picture held by a cDIBSection to a JPEG file of a given quality. The
// picture is encoded in memory first and then put in place of the named file in one step, so
// that a failed write leaves an existing file whole. A replaced file's permissions and access
// and modification times are carried over to the new one, so a snapshot saved again under the
// same name keeps the first version's dates.

#include <QString>

namespace tw {

class cDIBSection;

// True when the file was written. Failures throw RunError: the encoder's as JpegWriteFailed
// (26001) with "Failed to save to JPG " and its code (a file that could not be written whole,
// a full disk say, with the encoder's device error, 1), others (a name the file systems
// refuse, a missing folder, a file that may not be replaced) with their own kinds. `fileName` is a
// path of this system. Quality is handed to the encoder unchanged (1 to 100 is its range).
bool SaveJPG(const cDIBSection& dib, const QString& fileName, int quality);

}  // namespace tw
