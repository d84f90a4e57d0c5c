#pragma once
// Pictures the controls load on demand: the calendar of the date fields and
// the alert sign of the alert buttons. Each load replaces the picture of the
// one shared image, so callers copy it at once.
#include <QImage>

const QImage &GetImgCalendario();
const QImage &GetImgAlerta24();

namespace vxresource {
// The three pictures of the shared-images form, drawn once.
QImage calendario();
QImage alerta(int size);
} // namespace vxresource
