/*
 * Picks the price a product sells for on a given day, reads null fields as empty text and writes
 * whole text files for the exporters.
 */
#include "exportacao_comum.h"

#include "vx_textfile.h"

#include "platform/db/vxdb.h"

namespace exportacao {

bool EmPromocao(const QDate &fimPromocao, const QDate &hoje)
{
    // The end date itself still counts: a promotion ending on the 10th holds on the 10th and is
    // over on the 11th.
    return fimPromocao.isValid() && hoje <= fimPromocao;
}

rtl::Currency PrecoVigente(const vxdb::DataSet &pro, const QDate &hoje)
{
    // The null test comes first, so a product without an end date never reaches AsDate and gets
    // PRO_VALOR1.
    const vxdb::Field &fim = pro.FieldByName(QStringLiteral("PRO_DATAPROMO"));
    if (!fim.IsNull() && EmPromocao(fim.AsDate(), hoje))
        return pro.FieldByName(QStringLiteral("PRO_VALORPROMO")).AsCurrency();
    return pro.FieldByName(QStringLiteral("PRO_VALOR1")).AsCurrency();
}

void GravarLinhas(const QString &arquivo, const QStringList &linhas)
{
    vxtextfile::saveBytes(arquivo,
                          vxtextfile::encode(vxtextfile::joinLines(linhas), vxtextfile::Encoding::Ansi));
}

QString Texto(const vxdb::DataSet &ds, const char *campo)
{
    const vxdb::Field &f = ds.FieldByName(QString::fromLatin1(campo));
    return f.IsNull() ? QString() : f.AsString();
}

} // namespace exportacao
