#include "bibmdfe_log.h"

#include "bibfiscal_dm.h"
#include "dm.h"
#include "mdfe_install.h"
#include "radumdfe.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_inifile.h"
#include "vx_log.h"
#include "vx_string.h"

#include "dfeutil.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"

void MDFeRADU_GravaLog(const QString &uuid, const QString &operacao, const QString &texto)
{
    TDM &dm = BibFiscalDM();
    // Reopened on a value no row holds: an empty buffer to append to, so no
    // stored row is read for a log line and the rows of a run do not pile up.
    if (!dm.MDL.Active() || dm.MDL.RecordCount() >= 2)
        dm.DataCase.OpenDataSetSQL(QStringLiteral("MDL"), QStringLiteral("WHERE MDL_UUID = :NENHUM"), 10,
                                   {{QStringLiteral("NENHUM"), QStringLiteral("1")}});
    QString linha = texto;
    if (mdfe::TRADuMDFe *c = dmmdfe::MDFe())
        linha = dfeutil::OcultarSegredos(linha, {c->Configuracoes().WebServices().ProxyPass()});
    dm.MDL.Append();
    try {
        dm.MDL.FieldByName(QStringLiteral("MDL_DATA")).setAsDate(rtl::Date());
        dm.MDL.FieldByName(QStringLiteral("MDL_HORA")).setAsTime(rtl::Time());
        dm.MDL.FieldByName(QStringLiteral("MDL_OPERA")).setAsString(operacao);
        // 8-bit text: a character the code page lacks is a "?" in the
        // buffer as it is in the stored row.
        dm.MDL.FieldByName(QStringLiteral("MDL_LOG")).setAsString(rtl::fromCp1252(rtl::toCp1252(linha)));
        if (!uuid.isEmpty())
            dm.MDL.FieldByName(QStringLiteral("MDF_UUID")).setAsString(uuid);
        VXDBManager()->PostDataSet(&dm.MDL);
    } catch (...) {
        dm.MDL.Cancel();
        throw;
    }
}

void MDFeRADU_AddLog(const QString &operacao, const QString &extra)
{
    TDM &dm = BibFiscalDM();
    LogAdd(dm.DataCase.UserConected, QStringLiteral("MDF-E - ") + operacao,
           QStringLiteral("MDF-E Nº: ") + BibFiscalTexto(dm.MDF, "MDF_NMDF") + QStringLiteral(", SÉRIE: ") +
               BibFiscalTexto(dm.MDF, "MDF_SERIE") + extra);
}

void MDFeRADU_ChaveCNPJ(const QString &chave, QString &texto)
{
    texto = ExtractNumbers(chave).mid(6, 14);
}

int MDFeRADU_ChaveUF(const QString &chave)
{
    bool ok = false;
    const int uf = ExtractNumbers(chave).left(2).toInt(&ok);
    return ok ? uf : 0;
}

int MDFeRADU_GetCodIBGE(const QString &cidade, const QString &uf, const QString &mensagem)
{
    const QString codigo = GetMunicipioIBGE(cidade, uf);
    if (codigo.trimmed().isEmpty())
        throw rtl::Exception(mensagem + QStringLiteral("\rCIDADE: ") + cidade + QStringLiteral("\rUF: ") +
                             uf);
    return codigo.trimmed().toInt();
}

int MDFeRADU_GetCodUF(const QString &uf, const QString &mensagem)
{
    const QString codigo = GetEstadoIBGE(uf);
    if (codigo.trimmed().isEmpty())
        throw rtl::Exception(mensagem + QStringLiteral("\rUF: ") + uf);
    return codigo.trimmed().toInt();
}
