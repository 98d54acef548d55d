#include "files/DibSection.h"

#include "core/RunError.h"

#include <QImage>
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace tw {

namespace {
qint32 strideOf(qint32 width)
{
    const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
    if (qint64(width) * 3 > INT32_MAX || stride > INT32_MAX)
        throw RunError(RunError::Overflow);
    return qint32(stride);
}
}  // namespace

qint32 cDIBSection::BytesPerScanLine() const { return strideOf(m_info.biWidth); }

bool cDIBSection::CreateDIB(qint32 lWidth, qint32 lHeight)
{
    m_info = DibInfo{};
    m_info.biSize = 40;
    m_info.biWidth = lWidth;
    m_info.biHeight = lHeight;
    m_info.biPlanes = 1;
    m_info.biBitCount = 24;
    m_info.biCompression = 0;
    const qint64 size = qint64(lHeight) * BytesPerScanLine();
    if (size > INT32_MAX || size < INT32_MIN)
        throw RunError(RunError::Overflow);
    m_info.biSizeImage = qint32(size);
    if (lWidth <= 0 || lHeight <= 0)
        return false;
    try {
        // The memory of the last section is used again when it is large enough.
        m_bits.resize(qsizetype(size));
        std::memset(m_bits.data(), 0, size_t(size));
    } catch (const std::bad_alloc&) {
        m_bits = QByteArray();
    }
    return !m_bits.isEmpty();
}

bool cDIBSection::Create(qint32 lWidth, qint32 lHeight)
{
    ClearUp();
    if (!CreateDIB(lWidth, lHeight))
        return false;
    ++s_live;
    return true;
}

void cDIBSection::ClearUp()
{
    if (!m_bits.isEmpty())
        --s_live;
    // Empty; the memory stays for the next section (the shared instance is filled and emptied
    // again for every snapshot).
    m_bits.resize(0);
}

void cDIBSection::CreateFromPicture(const QImage& picThis)
{
    if (picThis.isNull())
        return;
    if (!Create(picThis.width(), picThis.height()))
        return;
    LoadPictureBlt(picThis, 0, 0, -1, -1);
}

void cDIBSection::LoadPictureBlt(const QImage& src, qint32 lSrcLeft, qint32 lSrcTop, qint32 lSrcWidth,
                                 qint32 lSrcHeight)
{
    if (m_bits.isEmpty() || src.isNull())
        return;
    const qint32 w = lSrcWidth < 0 ? Width() : lSrcWidth;
    const qint32 h = lSrcHeight < 0 ? Height() : lSrcHeight;
    // The part of the rectangle that lies on both the source and the section.
    const int x0 = std::max(0, -lSrcLeft);
    const int y0 = std::max(0, -lSrcTop);
    const int x1 = int(std::min<qint64>({qint64(w), qint64(Width()), qint64(src.width()) - lSrcLeft}));
    const int y1 = int(std::min<qint64>({qint64(h), qint64(Height()), qint64(src.height()) - lSrcTop}));
    if (x1 <= x0 || y1 <= y0)
        return;
    QImage rgb = src;
    if (rgb.format() != QImage::Format_RGB32 && rgb.format() != QImage::Format_ARGB32)
        rgb = rgb.convertToFormat(QImage::Format_RGB32);
    const qint32 stride = BytesPerScanLine();
    uchar* base = reinterpret_cast<uchar*>(m_bits.data());
    for (int y = y0; y < y1; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(lSrcTop + y)) + lSrcLeft;
        // Bottom-up: the picture's row y lies at row Height - 1 - y in memory.
        uchar* out = base + qsizetype(Height() - 1 - y) * stride;
        for (int x = x0; x < x1; ++x) {
            const QRgb p = in[x];
            uchar* o = out + qsizetype(x) * 3;
            o[0] = uchar(qBlue(p));
            o[1] = uchar(qGreen(p));
            o[2] = uchar(qRed(p));
        }
    }
}

}  // namespace tw
