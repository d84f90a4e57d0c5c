#include "numeracao_nota.h"

#include "bibfiscal_dm.h"
#include "dm.h"
#include "vx_database.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/exceptionhook.h"

#include <QRandomGenerator>
#include <QThread>

namespace {

// Reads of a row another workstation holds, before the error goes on.
constexpr int kTentativasNumeracao = 8;

// The note's row as read under lock.
struct TNotaTravada
{
    bool numerada = false;
    int numero = 0;
    QString modelo;
    QString serie;
    QDate emissao;
};

// A number drawn and not yet stored with its note.
struct TNumeroSorteado
{
    int numero = 0; // 0: none pending
    QString modelo;
    QString serie;
    QDate data;
};

TNotaTravada travarNota(TDM &dm, int codigo)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral("SELECT NTF_NUMERO, NTF_MODELO, NTF_SERIE, NTF_DATAEMITE FROM NOTASFISCAIS "
                            "WHERE NTF_CODIGO = :NOTA WITH LOCK"));
    q.ParamByName(QStringLiteral("NOTA")).setAsInteger(codigo);
    q.Open();
    if (q.IsEmpty())
        throw rtl::Exception(QStringLiteral("A nota fiscal %1 não foi encontrada!").arg(codigo));
    TNotaTravada n;
    n.numerada = !q.Fields(0).IsNull();
    n.numero = n.numerada ? q.Fields(0).AsInteger() : 0;
    n.modelo = q.Fields(1).AsString().trimmed();
    n.serie = q.Fields(2).AsString().trimmed();
    n.emissao = q.Fields(3).IsNull() ? QDate() : q.Fields(3).AsDate();
    q.Close();
    return n;
}

// One try: the row locked, its number read, and when it has none a number
// drawn and stored, all in one unit. What was drawn stays in sorteado until
// the unit committed, so the caller knows what a failure left behind.
int numerarNaUnidade(TDM &dm, int codigo, TNumeroSorteado &sorteado, bool &aninhada)
{
    vxdb::UnitOfWork trabalho(dm.DBTrans);
    aninhada = trabalho.Nested();
    const TNotaTravada nota = travarNota(dm, codigo);
    if (nota.numerada) {
        trabalho.CommitRetaining();
        return nota.numero;
    }
    sorteado.modelo = nota.modelo;
    sorteado.serie = nota.serie;
    sorteado.data = nota.emissao.isValid() ? nota.emissao : rtl::Date();
    sorteado.numero = VXDBManager()->GenID(NFeGeradorNumero(nota.modelo), 1);
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral("UPDATE NOTASFISCAIS SET NTF_NUMERO = :NUMERO WHERE NTF_CODIGO = :NOTA"));
    q.ParamByName(QStringLiteral("NUMERO")).setAsInteger(sorteado.numero);
    q.ParamByName(QStringLiteral("NOTA")).setAsInteger(codigo);
    q.ExecSQL();
    trabalho.CommitRetaining();
    const int numero = sorteado.numero;
    sorteado.numero = 0;
    return numero;
}

// The drawn number that no note keeps goes to the voiding list; the error
// that lost it goes on, naming the number.
[[noreturn]] void numeroNaoGravado(const TNumeroSorteado &s, const QString &erro)
{
    const QString numero = QStringLiteral("O número %1 (modelo %2, série %3) foi reservado para esta nota mas não "
                                          "ficou gravado nela")
                               .arg(s.numero)
                               .arg(s.modelo, s.serie);
    try {
        NFeNumeroPerdido(s.modelo, s.serie, s.data, s.numero);
    } catch (const std::exception &e) {
        throw rtl::Exception(erro + QStringLiteral("\r\r") + numero +
                             QStringLiteral(" e não pôde ser incluído na lista de inutilizações (") +
                             ui::errorMessage(e) +
                             QStringLiteral("). Cadastre a inutilização deste número pela lista de "
                                            "inutilizações."));
    }
    throw rtl::Exception(erro + QStringLiteral("\r\r") + numero +
                         QStringLiteral("; ele foi incluído na lista de inutilizações para ser inutilizado."));
}

// A short pause, longer at each try and never the same on two workstations,
// so the one that lost the row does not meet the winner again at once.
void numeracaoPausa(int tentativa)
{
    QThread::msleep(static_cast<unsigned long>(tentativa * 10 + QRandomGenerator::global()->bounded(40)));
}

} // namespace

QString NFeGeradorNumero(const QString &modelo)
{
    return modelo == QLatin1String("65") ? QStringLiteral("GEN_NOTASFISCAIS_NUMEROC")
                                         : QStringLiteral("GEN_NOTASFISCAIS_NUMERO");
}

int NFeRADU_NumerarNota()
{
    TDM &dm = BibFiscalDM();
    vxdb::DataSet &ntf = BibFiscalLinha(dm.NTF);
    const int codigo = ntf.FieldByName(QStringLiteral("NTF_CODIGO")).AsInteger();
    int numero = 0;
    for (int tentativa = 1;; ++tentativa) {
        TNumeroSorteado sorteado;
        bool aninhada = false;
        try {
            numero = numerarNaUnidade(dm, codigo, sorteado, aninhada);
            break;
        } catch (const vxdb::EDatabaseError &e) {
            if (sorteado.numero != 0)
                numeroNaoGravado(sorteado, e.message());
            // Another workstation holds or has just changed the row. Only a
            // unit of our own may be rolled back and run again.
            if (aninhada || !vxdb::IsLockConflict(e) || tentativa == kTentativasNumeracao)
                throw;
        } catch (const std::exception &e) {
            if (sorteado.numero != 0)
                numeroNaoGravado(sorteado, ui::errorMessage(e));
            throw;
        }
        numeracaoPausa(tentativa);
    }
    // The dataset may still show the row as it was before another
    // workstation numbered it: it shows the stored number from now on.
    if (ntf.State() == vxdb::DataSetState::Browse)
        dm.NTF.Refresh();
    else
        ntf.FieldByName(QStringLiteral("NTF_NUMERO")).setAsInteger(numero);
    return numero;
}

void NFeNumeroPerdido(const QString &modelo, const QString &serie, const QDate &data, int numero)
{
    TDM &dm = BibFiscalDM();
    vxdb::UnitOfWork trabalho(dm.DBTrans);
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral(
        "INSERT INTO NOTASINUTILIZA (NIN_CODIGO, NIN_ANO, NIN_MODELO, NIN_SERIE, NIN_INICIO, NIN_FINAL, "
        "NIN_JUSTIFICA, NIN_EXECUTADO) VALUES (GEN_ID(GEN_NOTASINUTILIZA_ID, 1), :ANO, :MODELO, :SERIE, "
        ":INICIO, :FINAL, :JUSTIFICA, 1)"));
    q.ParamByName(QStringLiteral("ANO")).setAsInteger(data.year() % 100);
    q.ParamByName(QStringLiteral("MODELO")).setAsInteger(modelo.toInt());
    q.ParamByName(QStringLiteral("SERIE")).setAsInteger(serie.toInt());
    q.ParamByName(QStringLiteral("INICIO")).setAsInteger(numero);
    q.ParamByName(QStringLiteral("FINAL")).setAsInteger(numero);
    q.ParamByName(QStringLiteral("JUSTIFICA"))
        .setAsString(QStringLiteral("Numeração não utilizada: falha ao gravar o número na nota fiscal."));
    q.ExecSQL();
    trabalho.CommitRetaining();
}
