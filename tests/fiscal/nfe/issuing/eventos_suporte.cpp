/*
 * Scripts the fake web service's replies to event and number-voiding requests, and the answers to
 * the dialogs around them. The request handlers copy the identifying fields out of the body they
 * receive and take the status from members read at request time, so a test may change those
 * members after SetUp. autorizar supplies a note to act on and responder feeds the dialogs; the
 * stored requests, the log lines and dialogos then hold what a test can check.
 */
#include "eventos_suporte.h"

#include "testutil.h"
#include "vx_dialog_form.h"
#include "vx_lib.h"

#include "tests/db/fbtestdb.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace eventosteste {

// Matches an element that holds plain text only, with or without attributes; one with child
// elements is passed over. The name must be followed by a space or ">", so asking for "mod" does
// not stop at "<modFrete>".
QString elemento(const QString &xml, const QString &nome)
{
    const QRegularExpression re(u("<") + nome + u("(?:\\s[^>]*)?>([^<]*)</") + nome + u(">"));
    const QRegularExpressionMatch m = re.match(xml);
    return m.hasMatch() ? m.captured(1) : QString();
}

void EventosTest::SetUp()
{
    // Must come first: the lines below already use servico.
    EmissaoTest::SetUp();
    // The national event service (manifests, EPEC) on the fake as well.
    QFile tabela(pasta.filePath(u("DIReVUdUvizeduz.ini")));
    ASSERT_TRUE(tabela.open(QIODevice::Append));
    // The leading line break keeps the section header on a line of its own, whatever the file
    // ended with.
    tabela.write((u("\r\n[NFe_AN_H]\r\nRecepcaoEvento_1.00=") +
                  servico->url(QString::fromUtf8(fiscalteste::caminhoNFe(u("RecepcaoEventoAN")))) + u("\r\n"))
                     .toLatin1());
    tabela.close();

    // Gives one result per request, taken from the first matching fields in the body. A missing
    // nSeqEvento becomes 0.
    const auto evento = [this](const fiscalteste::Requisicao &r) {
        const QString corpo = QString::fromUtf8(r.corpo);
        operacoesteste::ResultadoEvento res;
        res.chNFe = elemento(corpo, u("chNFe"));
        res.tpEvento = elemento(corpo, u("tpEvento"));
        res.nSeqEvento = elemento(corpo, u("nSeqEvento")).toInt();
        res.cStat = cStatEvento;
        return fiscalteste::roteiroNFe4(u("NFeRecepcaoEvento4"),
                                        operacoesteste::retEnvEvento(cStatLote, {res}));
    };
    servico->rota(fiscalteste::caminhoNFe(u("RecepcaoEvento")), evento);
    servico->rota(fiscalteste::caminhoNFe(u("RecepcaoEventoAN")), evento);
    servico->rota(fiscalteste::caminhoNFe(u("NfeInutilizacao")), [this](const fiscalteste::Requisicao &r) {
        if (inutilizacao.cStat == 0) {
            fiscalteste::Roteiro falha;
            falha.status = 500;
            return falha;
        }
        // Works on a copy, so values from one request never leak into the member the test
        // configured; fields not overwritten below keep the test's values.
        operacoesteste::RespostaInutilizacao resp = inutilizacao;
        const QString corpo = QString::fromUtf8(r.corpo);
        resp.CNPJ = elemento(corpo, u("CNPJ"));
        resp.ano = elemento(corpo, u("ano"));
        resp.mod = elemento(corpo, u("mod")).toInt();
        resp.serie = elemento(corpo, u("serie")).toInt();
        resp.nNFIni = elemento(corpo, u("nNFIni")).toInt();
        resp.nNFFin = elemento(corpo, u("nNFFin")).toInt();
        resp.cUF = elemento(corpo, u("cUF")).toInt();
        return fiscalteste::roteiroNFe4(u("NFeInutilizacao4"), operacoesteste::retInutNFe(resp));
    });
}

QStringList EventosTest::eventosRecebidos() const
{
    QStringList corpos;
    // The substring also matches a path with "RecepcaoEventoAN", so state and national events come
    // back in one list.
    for (const fiscalteste::Requisicao &r : servico->requisicoes())
        if (r.caminho.contains("RecepcaoEvento"))
            corpos << QString::fromUtf8(r.corpo);
    return corpos;
}

int EventosTest::inutilizacoesRecebidas() const
{
    int n = 0;
    for (const fiscalteste::Requisicao &r : servico->requisicoes())
        n += r.caminho.contains("NfeInutilizacao") ? 1 : 0;
    return n;
}

QString EventosTest::autorizar(int codigo)
{
    // The dialogs of the issuing are dropped afterwards, leaving dialogos to what the test does
    // next. A bad key is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    emitir(codigo, true, false, true);
    dialogos.clear();
    const QString chave = coluna(codigo, "NTF_CHAVE");
    EXPECT_EQ(chave.size(), 44) << validacaotest::txt(coluna(codigo, "NTF_STATUS"));
    posicionarNota(codigo);
    return chave;
}

QStringList EventosTest::linhasEvento(int codigo)
{
    fbtest::Database db(path);
    const QString onde = codigo == 0 ? u("NTF_CODIGO IS NULL") : u("NTF_CODIGO = %1").arg(codigo);
    QStringList linhas;
    for (const QStringList &r :
         db.rows(u("SELECT NTL_LOG FROM NOTASLOG WHERE NTL_OPERA = 'ENVIAR EVENTO' AND ") + onde +
                 u(" ORDER BY NTL_CODIGO")))
        linhas << r.value(0);
    return linhas;
}

// Builds the column lists from Firebird's system tables, so new columns are copied without a
// change here. The first column by position is taken as the table's key.
void EventosTest::copiarNFCe(int codigo)
{
    fbtest::Database db(path);
    for (const char *tabela : {"NOTASFISCAIS", "NOTASITENS", "NOTASFORMAS"}) {
        QStringList colunas;
        for (const QStringList &r :
             db.rows(u("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                       "ORDER BY RDB$FIELD_POSITION")
                         .arg(u(tabela))))
            colunas << r.value(0);
        const QString chave = colunas.first();
        QStringList valores;
        // NTF_CODIGO takes the new code; any other key is shifted by 100 per code above 908, so
        // for 910 an item with key 5 becomes 205. Code 908 itself would give a shift of 0 and
        // repeat the existing keys.
        for (const QString &c : colunas)
            valores << (c == QLatin1String("NTF_CODIGO") ? QString::number(codigo)
                        : c == chave ? c + u(" + ") + QString::number((codigo - 908) * 100)
                                     : c);
        mudar(u("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE NTF_CODIGO = 908")
                  .arg(u(tabela), colunas.join(u(", ")), valores.join(u(", "))));
    }
}

// The handlers capture this, so the fixture must outlive their use.
void EventosTest::responder(ui::ModalAnswers &respostas)
{
    respostas.add(u("TFrmDialog"), [this](QDialog &d) {
        auto &f = static_cast<TFrmDialog &>(d);
        dialogos << f.windowTitle() + u(": ") + f.LblMens->text();
        return f.windowTitle() == QLatin1String("Nota Cancelada") ? respostaVendas : respostaPergunta;
    });
    respostas.add(u("TFormValue"), [this](QDialog &d) {
        auto &f = static_cast<TFormValue &>(d);
        // Each input form consumes one text, in order of appearance; once the list is empty, forms
        // get an empty text and are still confirmed.
        const QString texto = textos.isEmpty() ? QString() : textos.takeFirst();
        dialogos << f.windowTitle() + u(" < ") + texto;
        if (auto *e = qobject_cast<QLineEdit *>(f.Input))
            e->setText(texto);
        // Only "S" ticks the box; any other text, even none, clears it.
        if (auto *c = qobject_cast<QCheckBox *>(f.Input))
            c->setChecked(texto == QLatin1String("S"));
        // "<cancelar>" is a marker that closes the form with Cancel, and it is recorded in
        // dialogos like any other text.
        return texto == QLatin1String("<cancelar>") ? int(ui::mrCancel) : int(ui::mrOk);
    });
}

} // namespace eventosteste
