#pragma once
// The CF-e extract laid out on a report engine: the paper roll's width, the
// blank space after the extract and the logo box, with the margins of a
// receipt roll.
#include "radusatextratoclass.h"

class TRADuSATExtratoReportClass : public TRADuSATExtratoClass
{
  public:
    // Margins: bottom 4, top 2, left 2 and right 2 millimetres.
    explicit TRADuSATExtratoReportClass(QObject *AOwner = nullptr);

    // Width of the roll in report units (pixels at 96 per inch).
    int LarguraBobina = 302;
    // Height of the blank space after the extract.
    int EspacoFinal = 0;
    int LogoWidth = 77;
    int LogoHeigth = 50;
    bool LogoStretch = false;
    bool LogoAutoSize = true;
    bool LogoCenter = true;
    bool LogoVisible = true;
};
