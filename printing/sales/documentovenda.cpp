/*
 * Reopens datasets on one record and closes them when the Posicionador is destroyed, and holds the
 * receipt opening, receipt closing and register lookup used by the print routines. A caller keeps
 * one Posicionador on its stack, so an early return or an exception still closes what was
 * registered. The receipt helpers read DM->REG, which the caller must have opened first.
 */
#include "documentovenda.h"

#include "dm.h"
#include "impressaoini.h"
#include "perfiscupom.h"
#include "vx_dadosbase.h"
#include "vx_database.h"
#include "vx_relcupom.h"

#include <algorithm>

namespace documentovenda {

vxdb::Field &campo(vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QString::fromLatin1(nome));
}

QString texto(vxdb::DataSet &ds, const char *nome)
{
    return campo(ds, nome).AsString();
}

Posicionador::~Posicionador()
{
    // Closes in reverse order of registration, so a dataset opened from another one's values goes
    // before it.
    for (auto it = m_fechar.rbegin(); it != m_fechar.rend(); ++it)
        (*it)->Close();
}

bool Posicionador::posiciona(vxdb::DataSet &ds, const QString &caso, const QString &condicao, int codigo,
                             const QString &chave)
{
    if (ds.Active() && !ds.IsEmpty() && ds.FieldByName(chave).AsInteger() == codigo)
        return false;
    // Closed at the end from now on, also when the opening fails.
    fecharAoFim(ds);
    DM->DataCase.OpenDataSetSQL(caso, condicao, 0, QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    return true;
}

void Posicionador::fecharAoFim(vxdb::DataSet &ds)
{
    // A dataset registered twice, directly and again through posiciona, must be closed once.
    if (std::find(m_fechar.begin(), m_fechar.end(), &ds) == m_fechar.end())
        m_fechar.push_back(&ds);
}

void InicioCupomEmpresa()
{
    vxdb::DataSet &reg = DM->REG;
    CupomStart();
    cupom_cab(texto(reg, "REG_NOME"), texto(reg, "REG_LINHA1"), texto(reg, "REG_LINHA2"),
              texto(reg, "REG_LINHA3"), dados_logotipo,
              LerImpressao(QStringLiteral("GERAL"), QStringLiteral("CUPOMLOGO"), 0) == 1);
}

void FimCupom()
{
    cupom_end(LerImpressao(QStringLiteral("CUPOM_TODOS"), QStringLiteral("PREVIEW"), 1) == 0, false,
              QString());
}

QString CaixaResponsavel(int caixa, int funcionario)
{
    if (caixa == 0)
        return QString();
    TDM &dm = *DM;
    QString base = VXDBManager()->GetMemorySQL(QStringLiteral("PDV"));
    // Without a remembered select the dataset's own SQL serves. Either text gets the WHERE
    // appended, so it must not end in a WHERE or ORDER BY of its own.
    if (base.trimmed().isEmpty())
        base = dm.PDV.SelectSQL();
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(base + QStringLiteral(" WHERE PDV.PDV_CODIGO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(caixa);
    q.Open();
    if (q.Eof() || q.FieldByName(QStringLiteral("FUN_CODIGO")).AsInteger() == funcionario)
        return QString();
    return q.FieldByName(QStringLiteral("FUN_NOME")).AsString();
}

} // namespace documentovenda
