/*
 * Translates between the program's occurrence types or species and the codes written in bank
 * files, using tables the caller supplies. The occurrence functions delegate the search to
 * CodigoDaOcorrencia and OcorrenciaDoCodigo, while the species functions walk the rows here. With
 * two tables, the shared one is the fallback of the bank's own, and padrao comes last. Nothing is
 * kept between calls.
 */
#include "raduboleto_comandos.h"

namespace cnab {

QString ComandoDoTipo(std::span<const TCodigoOcorrenciaCNAB> tabela, TRADuTipoOcorrencia tipo, int digitos,
                      const QString &padrao)
{
    const QString codigo = CodigoDaOcorrencia(tabela, tipo, digitos);
    // An empty string from the lookup counts as no row; padrao then goes out as given, not fitted
    // to digitos.
    return codigo.isEmpty() ? padrao : codigo;
}

QString ComandoDoTipo(std::span<const TCodigoOcorrenciaCNAB> proprias,
                      std::span<const TCodigoOcorrenciaCNAB> comuns, TRADuTipoOcorrencia tipo, int digitos,
                      const QString &padrao)
{
    const QString codigo = CodigoDaOcorrencia(proprias, tipo, digitos);
    return codigo.isEmpty() ? ComandoDoTipo(comuns, tipo, digitos, padrao) : codigo;
}

TRADuTipoOcorrencia TipoDoComando(std::span<const TCodigoOcorrenciaCNAB> tabela, int codigo,
                                  TRADuTipoOcorrencia padrao)
{
    return OcorrenciaDoCodigo(tabela, codigo, padrao);
}

TRADuTipoOcorrencia TipoDoComando(std::span<const TCodigoOcorrenciaCNAB> proprias,
                                  std::span<const TCodigoOcorrenciaCNAB> comuns, int codigo,
                                  TRADuTipoOcorrencia padrao)
{
    // The inner search runs first, and its result becomes the default of the outer one.
    return OcorrenciaDoCodigo(proprias, codigo, OcorrenciaDoCodigo(comuns, codigo, padrao));
}

QString CodigoDaEspecie(std::span<const TEspecieCNAB> tabela, const QString &especie, const QString &padrao)
{
    for (const TEspecieCNAB &e : tabela)
        if (especie == QLatin1String(e.Sigla))
            return QString::fromLatin1(e.Codigo);
    return padrao;
}

QString EspecieDoCodigo(std::span<const TEspecieCNAB> tabela, qint64 codigo, const QString &padrao)
{
    for (const TEspecieCNAB &e : tabela)
        if (Inteiro(QString::fromLatin1(e.Codigo), -1) == codigo)
            return QString::fromLatin1(e.Sigla);
    return padrao;
}

} // namespace cnab
