#include "fixturas.h"

#include <algorithm>
#include <vector>

namespace teste {

namespace {

void colocar(QString &linha, const TPosicao &p)
{
    const qsizetype fim = p.Inicio - 1 + p.Texto.size();
    if (linha.size() < fim)
        linha += QString(fim - linha.size(), QLatin1Char(' '));
    linha.replace(p.Inicio - 1, p.Texto.size(), p.Texto);
}

} // namespace

QString LinhaDeTabela(std::span<const TCampoCNAB> campos,
                      std::initializer_list<std::pair<int, QString>> valores,
                      std::initializer_list<TPosicao> posicoes)
{
    int fontes = 0;
    for (const TCampoCNAB &c : campos)
        fontes = std::max(fontes, c.Fonte + 1);
    std::vector<QString> v(static_cast<size_t>(fontes));
    for (const auto &[fonte, texto] : valores)
        if (fonte >= 0 && fonte < fontes)
            v[static_cast<size_t>(fonte)] = texto;
    QString linha = cnab::MontarRegistro(campos, v);
    for (const TPosicao &p : posicoes)
        colocar(linha, p);
    return linha;
}

QString LinhaDePosicoes(int tamanho, std::initializer_list<TPosicao> posicoes)
{
    QString linha(tamanho, QLatin1Char(' '));
    for (const TPosicao &p : posicoes)
        colocar(linha, p);
    return linha;
}

} // namespace teste
