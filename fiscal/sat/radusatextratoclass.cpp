#include "radusatextratoclass.h"

#include "radusat.h"

TRADuSATExtratoClass::TRADuSATExtratoClass(QObject *AOwner) : TRADuDFeReport(AOwner) {}

TRADuSATExtratoClass::~TRADuSATExtratoClass()
{
    if (m_sat && m_sat->Extrato() == this)
        m_sat->setExtrato(nullptr);
}

void TRADuSATExtratoClass::setRADuSAT(TRADuSAT *valor)
{
    if (valor == m_sat.data())
        return;
    TRADuSAT *anterior = m_sat.data();
    m_sat = valor;
    if (anterior && anterior->Extrato() == this)
        anterior->setExtrato(nullptr);
    if (valor && valor->Extrato() != this)
        valor->setExtrato(this);
}

TRADuSAT *TRADuSATExtratoClass::RADuSAT() const
{
    return m_sat.data();
}
