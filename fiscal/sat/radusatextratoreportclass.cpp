/*
 * Runs after the base constructor, so these margins replace its values.
 */
#include "radusatextratoreportclass.h"

TRADuSATExtratoReportClass::TRADuSATExtratoReportClass(QObject *AOwner) : TRADuSATExtratoClass(AOwner)
{
    setMargemInferior(4);
    setMargemSuperior(2);
    setMargemEsquerda(2);
    setMargemDireita(2);
}
