#pragma once
// Sheet documents assembled at run time: a document starts with the company
// header (title, subtitle, condition), takes labels, texts, barcodes and
// signature lines at pixel positions in bands of its own, and ends in the
// report preview. One document at a time, from montarel_start to montarel_end;
// the first element call of a document asks for a new band (the header band
// takes no elements). Alignments: 0 left, 1 right, 2 centre.
#include "vx_relmontado_form.h"

#include <QString>

void montarel_start(const QString &titulo, const QString &subtitulo, bool meiaFolha, const QString &condicao,
                    bool paisagem);
void montarel_setlinespace(int pixels);
void montarel_setfont(const QString &nome, int tamanho, bool negrito, bool italico);
// Width 0 (or one past the band's edge) reaches the band's right edge.
void montarel_createlabel(const QString &texto, bool novaBanda, int left, int width, int top, bool bordaInferior,
                          bool bordaSuperior, int alinhamento);
// Several lines, split at the text's line breaks; auto size grows it to its lines.
void montarel_creatememo(const QString &texto, bool novaBanda, bool autoSize, int left, int width, int top,
                         bool bordaInferior, bool bordaSuperior, int alinhamento);
// A Code 39 at left and top (the line spacing is not added), moved left when it
// would pass the band's right edge; the code printed under it when asked.
void montarel_createbarcode(const QString &texto, bool novaBanda, int left, int top, int altura, bool mostraTexto);
// A signature line with the name centred under it and an optional second line.
void montarel_createassina(const QString &nome, bool novaBanda, int left, int width, int top, bool centralizado,
                           bool bordaInferior, bool bordaSuperior, const QString &segundaLinha);
// Closes the document, offers the recipient to the preview's e-mail and shows
// the preview. The preview prints no footer text, so "sem rodapé" leaves
// nothing out.
void montarel_end(bool semRodape, const QString &emailDestino);

// The document being assembled, or null.
TFrmMontado *MontadoAtual();
