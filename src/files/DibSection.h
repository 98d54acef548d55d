#pragma once
// `cDIBSection`: one 24-bit picture held as the JPEG writer reads it: blue-green-red pixels,
// rows bottom-up (the first row in memory is the picture's bottom row), each row padded to a
// multiple of 4 bytes. A picture is copied in, and its rows then lie in plain memory where the
// writer reads them in place. The snapshot and the object snapshot share one instance, each
// use being CreateFromPicture, SaveJPG, ClearUp.

#include <QByteArray>
#include <QtGlobal>

class QImage;

namespace tw {

// The description of the held section, as a bitmap information header has it.
struct DibInfo {
    qint32 biSize = 0;
    qint32 biWidth = 0;
    qint32 biHeight = 0;  // positive: rows bottom-up
    qint16 biPlanes = 0;
    qint16 biBitCount = 0;
    qint32 biCompression = 0;
    qint32 biSizeImage = 0;
};

class cDIBSection {
public:
    cDIBSection() = default;
    ~cDIBSection() { ClearUp(); }
    cDIBSection(const cDIBSection&) = delete;
    cDIBSection& operator=(const cDIBSection&) = delete;

    // Makes this instance a copy of the picture at the picture's own size. A null picture or
    // one that cannot be held leaves the instance empty; the JPEG writer then fails on it.
    void CreateFromPicture(const QImage& picThis);
    // Frees what the instance holds and creates an empty (black) section of the given size;
    // false when it cannot be made.
    bool Create(qint32 lWidth, qint32 lHeight);
    // Fills the description and makes the section's memory; false when none was made.
    bool CreateDIB(qint32 lWidth, qint32 lHeight);
    // The row stride: 3 x width rounded up to a multiple of 4. A width whose rows or image
    // size leave the 32-bit range fails with Overflow.
    qint32 BytesPerScanLine() const;
    qint32 Width() const { return m_info.biWidth; }
    qint32 Height() const { return m_info.biHeight; }
    // Copies the source rectangle (left, top, width, height) of `src` into the section at
    // (0, 0); a negative width or height stands for the section's own. The plain source copy is
    // the only raster operation the program uses.
    void LoadPictureBlt(const QImage& src, qint32 lSrcLeft, qint32 lSrcTop, qint32 lSrcWidth, qint32 lSrcHeight);
    // First byte of the pixel rows; null when the instance is empty.
    const uchar* DIBSectionBitsPtr() const { return m_bits.isEmpty() ? nullptr : reinterpret_cast<const uchar*>(m_bits.constData()); }
    // Empties the instance (its memory is kept for the next section); the description keeps
    // the last size.
    void ClearUp();

    bool isEmpty() const { return m_bits.isEmpty(); }
    const DibInfo& bmpInfo() const { return m_info; }
    // How many sections are alive in the program (an instance holds at most one).
    static int liveSections() { return s_live; }

private:
    DibInfo m_info;
    QByteArray m_bits;
    static inline int s_live = 0;
};

}  // namespace tw
