/*
 * Keeps a renderer and its boleto component pointing at each other, and refuses to print without a
 * component or titles.
 */
#include "raduboleto_fc.h"

#include "raduboleto.h"

TRADuBoletoFCClass::~TRADuBoletoFCClass()
{
    setRADuBoleto(nullptr);
}

void TRADuBoletoFCClass::setRADuBoleto(TRADuBoleto *boleto)
{
    if (boleto == m_boleto)
        return;
    TRADuBoleto *anterior = m_boleto;
    // Stored before the calls below, which may come back here: the equality test above then ends
    // the recursion.
    m_boleto = boleto;
    if (anterior && anterior->m_fc == this)
        anterior->setRADuBoletoFC(nullptr);
    if (m_boleto && m_boleto->m_fc != this)
        m_boleto->setRADuBoletoFC(this);
}

void TRADuBoletoFCClass::Imprimir()
{
    if (!m_boleto)
        throw ERADuBoletoException(QStringLiteral("Componente não está associado a RADuBoleto"));
    if (m_boleto->ListadeBoletos().Count() == 0)
        throw ERADuBoletoException(QStringLiteral("Lista de Boletos está vazia"));
}
