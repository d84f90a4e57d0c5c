/*
 * Rebuilds a record set from scratch, turns hook-supplied text into lines, and keeps running
 * totals for a list of codes set at construction.
 */
#include "raduspedbase.h"

void TRADuSPED::LimparRegistros()
{
    LiberarRegistros();
    Linhas().clear();
    CriarRegistros();
}

void TRADuSPED::gancho(const TWriteRegistroEvent &hook)
{
    if (!hook)
        return;
    QString texto;
    hook(texto);
    // A hook that leaves the text empty adds no line.
    if (!texto.isEmpty())
        AdicionarLinha(texto, true);
}

TContadoresEFD::TContadoresEFD(std::initializer_list<const char *> codigos)
{
    m_itens.reserve(codigos.size());
    for (const char *c : codigos)
        m_itens.emplace_back(QString::fromLatin1(c), 0);
}

bool TContadoresEFD::Somar(QAnyStringView codigo, int64_t quantidade)
{
    for (auto &[c, n] : m_itens)
        if (QAnyStringView::equal(c, codigo)) {
            n += quantidade;
            return true;
        }
    // An unlisted code is rejected, not added; Valor reports 0 for it.
    return false;
}

int64_t TContadoresEFD::Valor(QAnyStringView codigo) const
{
    for (const auto &[c, n] : m_itens)
        if (QAnyStringView::equal(c, codigo))
            return n;
    return 0;
}

void TContadoresEFD::Zerar()
{
    // Codes stay listed, so Somar still finds them.
    for (auto &item : m_itens)
        item.second = 0;
}
