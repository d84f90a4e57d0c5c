#pragma once
// What the tests of the manifest screen's commands share: the store's
// service table sending every call to the fake, and readers of the
// manifest's log, of its archive rows and of its columns.
#include "mdfe_fixture.h"

#include "bibmdfe_emissao.h"
#include "dm.h"
#include "mdfews_fixture.h"
#include "radudfeutil.h"
#include "servico_falso.h"

#include "tests/db/fbtestdb.h"

#include <QDir>

namespace mdfeemissao {

class MdfeOperacoes : public MdfeTest
{
  protected:
    void SetUp() override
    {
        MdfeTest::SetUp();
        if (HasFatalFailure())
            return;
        tabelaServicos(u("PR"), u("H"));
    }

    // "operation|text" of the manifest's log, in the order written.
    QStringList logs(const char *uuid = kCompleto)
    {
        fbtest::Database db(path);
        QStringList r;
        for (const auto &l : db.rows(u("SELECT MDL_OPERA, MDL_LOG FROM MDFE_LOG WHERE MDF_UUID = '") +
                                     u(uuid) + u("' ORDER BY RDB$RECORD_VERSION, RDB$DB_KEY")))
            r << l.value(0) + u("|") + l.value(1);
        return r;
    }
    // "operation|status|key|protocol" of the manifest's archive rows, in order.
    QStringList arquivo(const char *uuid = kCompleto)
    {
        fbtest::Database db(path);
        QStringList r;
        for (const auto &l : db.rows(u("SELECT XML_OPERA, XML_STATUS, XML_CHAVE, XML_PROTOCOLO FROM XMLS "
                                       "WHERE XML_ID = 'MDFE_") +
                                     u(uuid) + u("' ORDER BY RDB$RECORD_VERSION, RDB$DB_KEY")))
            r << l.value(0) + u("|") + l.value(1) + u("|") + l.value(2) + u("|") + l.value(3);
        return r;
    }
    // The XML of the last archive row of the manifest with that status.
    QString xmlArquivado(const QString &status, const char *uuid = kCompleto)
    {
        fbtest::Database db(path);
        QString xml;
        for (const auto &l : db.rows(u("SELECT XML_STATUS, XML_DADOS FROM XMLS WHERE XML_ID = 'MDFE_") +
                                     u(uuid) + u("' ORDER BY RDB$RECORD_VERSION, RDB$DB_KEY")))
            if (l.value(0) == status)
                xml = l.value(1);
        return xml;
    }
    QString col(const char *campo, const char *uuid = kCompleto) { return coluna(uuid, u(campo)); }

    // The access key the complete manifest gets, for another number or code.
    static QString chaveDe(int numero, int codigo)
    {
        return GerarChaveAcesso(41, u("11222333000181"), 1, QDateTime(QDate(2026, 12, 14), QTime(8, 30)),
                                numero, 1, codigo, 58);
    }

    // Generates the complete manifest and empties its key again: the row is
    // ready for a send whose key the test knows.
    QString chaveGerada()
    {
        selecionar(kCompleto);
        MDFeRADU_GerarXML();
        const QString chave = col("MDF_ENVIO_CHAVE");
        exec(u("UPDATE MDFE SET MDF_ENVIO_CHAVE = NULL, MDF_INT_STATUS = NULL WHERE MDF_UUID = '") +
             u(kCompleto) + u("'"));
        selecionar(kCompleto);
        dialogos.clear();
        return chave;
    }

    // Replaces the synchronous send's answers.
    void rotaSincrona(const fiscalteste::Roteiro &r)
    {
        mdfewsteste::servico().rota(fiscalteste::caminhoMDFe(u("MDFeRecepcaoSinc")), r);
    }

    QStringList arquivosErro() const
    {
        return QDir(pasta.filePath(u("MDFE/2026-12/ERROTRANSMISSAO"))).entryList(QDir::Files);
    }
};

} // namespace mdfeemissao
