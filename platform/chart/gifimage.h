#pragma once
// GIF (89a) images for the chart window's "Imagem GIF": Qt reads GIF but has
// no writer for it.
#include <QImage>
#include <QString>

class QIODevice;

namespace vxchart {

// Writes the image as a single-frame GIF: up to 256 colours, kept exactly when
// the image has no more, else its most used ones. False when the device or
// file cannot be written.
bool writeGif(const QImage &image, QIODevice *device);
bool saveGif(const QImage &image, const QString &fileName);

} // namespace vxchart
