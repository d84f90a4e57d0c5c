/*
 * Records fiscal operations in three places: the operations log, the note log dataset (NTL) and a
 * text file for SAT messages. Note log rows are either written at once or, while a TNFeLogLote
 * lives, queued in g_linhasPendentes and written together. The batch counter and the queue are
 * globals of this unit without locking, so the calls that share them must not run at the same
 * time.
 */
#include "bibfiscal_log.h"

#include "bibfiscal_dm.h"
#include "dm.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_log.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"

#include <QFile>
#include <QRegularExpression>

#include <vector>

namespace {

const QString kTraceBibLog = QStringLiteral("BIBFISCALLOG");

QString traceBibLog(int linha)
{
    return kTraceBibLog + QString::number(linha);
}

// A security code never lands in a log: what follows "CSC: " on a line of
// the text becomes asterisks.
QString bibLogSemCSC(const QString &texto)
{
    static const QRegularExpression csc(QStringLiteral("(CSC: *)([^\\r\\n]+)"));
    QString saida = texto;
    QRegularExpressionMatchIterator it = csc.globalMatch(texto);
    QList<QRegularExpressionMatch> achados;
    // The matches are kept last first, so a replacement never shifts the position of one still to
    // be done. The mask is as long as the code it covers: "CSC: AB12" becomes "CSC: ****".
    while (it.hasNext())
        achados.prepend(it.next());
    for (const QRegularExpressionMatch &m : achados)
        saida.replace(m.capturedStart(2), m.capturedLength(2), QString(m.capturedLength(2), QLatin1Char('*')));
    return saida;
}

// One note-log row waiting for its batch to be written.
struct TLinhaNotaLog
{
    // 0 stands for no note.
    int nota;
    QString passo;
    QString texto;
    QDate data;
    QTime hora;
};

// How many TNFeLogLote objects are alive; above zero, NFeRADU_Log queues its rows instead of
// writing them.
int g_lotesLog = 0;
std::vector<TLinhaNotaLog> g_linhasPendentes;

// The dataset only ever holds rows this routine appended: no stored row is
// read for a log line, and the rows of a run do not pile up.
void bibLogPrepararNTL(TDM &dm)
{
    // The condition is there to open the dataset without stored rows, which holds while their
    // codes stay at or below 99999999. A dataset that is open and empty is used as it is, which
    // saves a query.
    if (!dm.NTL.Active() || !dm.NTL.IsEmpty())
        dm.DataCase.OpenDataSetSQL(QStringLiteral("NTL"), QStringLiteral("WHERE NTL_CODIGO > 99999999"), 10);
}

void bibLogGravarLinha(TDM &dm, const TLinhaNotaLog &l)
{
    dm.NTL.Append();
    try {
        dm.NTL.FieldByName(QStringLiteral("NTL_DATA")).setAsDate(l.data);
        dm.NTL.FieldByName(QStringLiteral("NTL_HORA")).setAsTime(l.hora);
        dm.NTL.FieldByName(QStringLiteral("NTL_OPERA")).setAsString(l.passo);
        dm.NTL.FieldByName(QStringLiteral("NTL_LOG")).setAsString(l.texto);
        if (l.nota != 0)
            dm.NTL.FieldByName(QStringLiteral("NTF_CODIGO")).setAsInteger(l.nota);
        VXDBManager()->PostDataSet(&dm.NTL);
    } catch (...) {
        // Drops the half-filled row, so that the next Append does not start with this one still
        // pending.
        dm.NTL.Cancel();
        throw;
    }
}

} // namespace

void AddLog(const QString &tipo, const QString &passo, const QString &extra)
{
    TraceExec(QStringLiteral("AddLog"), traceBibLog(1));
    TDM &dm = BibFiscalDM();
    QString operacao;
    QString detalhes;
    // This test must come before the general "NOTA" one: a voiding is described by the row of NIN,
    // and the branch below would describe the current note of NTF instead.
    if (tipo == QLatin1String("NOTA") && passo == QLatin1String("INUTILIZA")) {
        const int modelo = BibFiscalInteiro(dm.NIN, "NIN_MODELO");
        if (modelo == 55)
            operacao = QStringLiteral("NF-E - INUTILIZAÇÃO");
        else if (modelo == 65)
            operacao = QStringLiteral("NFC-E - INUTILIZAÇÃO");
        else
            return;
        detalhes = QStringLiteral("SÉRIE: ") + BibFiscalTexto(dm.NIN, "NIN_SERIE") + QStringLiteral(", FAIXA DE ") +
                   BibFiscalTexto(dm.NIN, "NIN_INICIO") + QStringLiteral(" ATÉ ") + BibFiscalTexto(dm.NIN, "NIN_FINAL") +
                   QStringLiteral(", JUSTIFICATIVA: ") + BibFiscalTexto(dm.NIN, "NIN_JUSTIFICA") + extra;
    } else if (tipo == QLatin1String("NOTA")) {
        // The model is compared as text here, so surrounding blanks are removed first.
        const QString modelo = BibFiscalTexto(dm.NTF, "NTF_MODELO").trimmed();
        QString sigla;
        if (modelo == QLatin1String("55"))
            sigla = QStringLiteral("NF-E");
        else if (modelo == QLatin1String("65"))
            sigla = QStringLiteral("NFC-E");
        else
            return;
        operacao = sigla + QStringLiteral(" - ") + passo;
        detalhes = sigla + QStringLiteral(" Nº: ") + BibFiscalTexto(dm.NTF, "NTF_NUMERO") + QStringLiteral(", SÉRIE: ") +
                   BibFiscalTexto(dm.NTF, "NTF_SERIE") + QStringLiteral(", CLIENTE: ") + BibFiscalTexto(dm.NTF, "CON_NOME") +
                   extra;
    } else if (tipo == QLatin1String("SAT")) {
        operacao = QStringLiteral("SAT - ") + passo;
        detalhes = QStringLiteral("SAT Nº ") + BibFiscalTexto(dm.SAT, "SAT_INTER_NCFE") + QStringLiteral(" DA VENDA Nº: ") +
                   BibFiscalTexto(dm.SAT, "VEN_CODIGO") + QStringLiteral(", CLIENTE: ") + BibFiscalTexto(dm.SAT, "CON_NOME") +
                   extra;
    } else {
        return;
    }
    LogAdd(dm.DataCase.UserConected, operacao, detalhes);
}

void NFeRADU_Log(int nota, const QString &passo, const QString &texto)
{
    TraceExec(QStringLiteral("NFeRADU_Log"), traceBibLog(2));
    // An existing "nfelog.txt" is deleted on each call, before the row is queued or written.
    const QString antigo = GetDirConfig(QStringLiteral("nfelog.txt"));
    if (QFile::exists(antigo))
        QFile::remove(antigo);
    // The text is masked and the time is taken before the choice between queue and dataset, so a
    // queued row holds no readable code and keeps the moment of its step.
    TLinhaNotaLog linha{nota, passo, bibLogSemCSC(texto), rtl::Date(), rtl::Time()};
    if (g_lotesLog > 0) {
        g_linhasPendentes.push_back(std::move(linha));
        return;
    }
    TDM &dm = BibFiscalDM();
    bibLogPrepararNTL(dm);
    bibLogGravarLinha(dm, linha);
}

TNFeLogLote::TNFeLogLote()
{
    ++g_lotesLog;
}

TNFeLogLote::~TNFeLogLote()
{
    // With two nested batches the inner one brings the counter from 2 to 1 and returns; the outer
    // one brings it to 0 and writes the rows of both.
    if (--g_lotesLog > 0)
        return;
    // A destructor may run while another exception is unwinding the stack, and an error leaving it
    // then would end the program.
    try {
        NFeRADU_LogGravar();
    } catch (...) {
        // The error that ended the run is the one to be seen.
    }
    // Rows that could not be written are discarded here, otherwise they would be written with
    // those of the next batch.
    g_linhasPendentes.clear();
}

void NFeRADU_LogGravar()
{
    TraceExec(QStringLiteral("NFeRADU_LogGravar"), traceBibLog(4));
    if (g_linhasPendentes.empty())
        return;
    TDM &dm = BibFiscalDM();
    // Preparing the dataset may reopen it, so it is done once before the loop and not between the
    // rows.
    bibLogPrepararNTL(dm);
    vxdb::UnitOfWork trabalho(dm.DBTrans);
    for (const TLinhaNotaLog &l : g_linhasPendentes)
        bibLogGravarLinha(dm, l);
    trabalho.CommitRetaining();
    // The queue is emptied only after the commit; an error in any row leaves it whole for another
    // attempt.
    g_linhasPendentes.clear();
}

void WriteLogSATMSG(const QString &mensagem)
{
    TraceExec(QStringLiteral("WriteLogSATMSG"), traceBibLog(3));
    try {
        WriteLogText(mensagem, GetDirConfig(QStringLiteral("satlogmsg.txt")), 1000000);
    } catch (const std::exception &e) {
        MsgErro(QStringLiteral("Erro ao gravar log"), vxtrataerros::messageOf(e));
    }
}
