// Settling a Banco do Brasil return file in the cash book through the return
// window, on the store database.
#include "centralfixture.h"
#include "vx_boletoretorno.h"

#include "bancomercantil.h"
#include "dm_boletocentral.h"
#include "fixturas.h"
#include "radubancobrasil.h"
#include "raduboleto_codigos.h"
#include "vx_boleto.h"

#include "platform/rtl/cp1252.h"
#include "platform/ui/exceptionhook.h"
#include "platform/ui/modal.h"
#include "testutil.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

#include <functional>
#include <string>

using namespace centralteste;

namespace {

// One title of the return: its occurrence code, nosso número, document number and amounts in cents.
struct TTituloRetorno
{
    // SetUp fills these members by position, so the first three stay in the order occurrence,
    // nosso número, document. The amounts after them then fall back to their defaults.
    QString Ocorrencia;
    QString NossoNumero;
    // Not always equal to the nosso número: the title with number 99 and document 18 still settles
    // entry 18, so the document serves as a second way to find it.
    QString Documento;
    // Digits with the last two as cents: 10000 is R$ 100,00. The defaults are chosen so that the
    // two ways of valuing a payment differ: 9800 received gives 98,00, while 10000 - 500 + 150
    // gives 96,50.
    QString Valor = QStringLiteral("10000");
    QString Desconto = QStringLiteral("500");
    QString Juros = QStringLiteral("150");
    QString Recebido = QStringLiteral("9800");
};

// A CNAB 400 return of convênio 1234567 (agency 1234-5, account 12345-6),
// written with the reader's own position tables; occurrence on 16/03/2026,
// credit on 17/03/2026, due 10/03/2026.
QByteArray RetornoBB(const QList<TTituloRetorno> &titulos)
{
    using namespace bancobrasil;
    // One entry per record, header first, then the titles, then the trailer. The line breaks are
    // added only at the end.
    QStringList linhas;
    linhas << teste::LinhaDeTabela(RegistrosRetorno().Header400, {{bbh4Agencia, "1234"},
                                                                  {bbh4AgenciaDigito, "5"},
                                                                  {bbh4Conta, "12345"},
                                                                  {bbh4ContaDigito, "6"},
                                                                  {bbh4Convenio6, "000000"},
                                                                  {bbh4Nome, "LOJA DE INFORMATICA LTDA"},
                                                                  {bbh4Banco, "1"},
                                                                  {bbh4Data, "170326"},
                                                                  {bbh4NumeroArquivo, "15"},
                                                                  {bbh4Convenio7, "1234567"},
                                                                  {bbh4Sequencia, "1"}});
    // The header took number 1, so the pre-increment below gives the first title number 2. With
    // eight titles the details run from 2 to 9 and the trailer gets 10, written as 000010.
    int sequencia = 1;
    for (const TTituloRetorno &t : titulos)
        linhas << teste::LinhaDeTabela(DetalheRetorno400Convenio7(),
                                       {{bbd4Tipo, "7"},
                                        {bbd4Carteira, "17"},
                                        {bbd4Ocorrencia, t.Ocorrencia},
                                        {bbd4DataOcorrencia, "160326"},
                                        {bbd4Vencimento, "100326"},
                                        {bbd4DataCredito, "170326"},
                                        {bbd4SeuNumero, t.Documento},
                                        {bbd4NumeroDocumento, t.Documento},
                                        {bbd4NossoNumero, t.NossoNumero},
                                        {bbd4Valor, t.Valor},
                                        {bbd4Desconto, t.Desconto},
                                        {bbd4Juros, t.Juros},
                                        {bbd4Recebido, t.Recebido},
                                        {bbd4Sequencia, QString::number(++sequencia)}});
    // The trailer is laid out by plain positions: the 9 in position 1 marks the record type, and
    // the zero-padded sequence fills positions 395 to 400. Without this record the window would
    // ask about an incomplete file.
    linhas << teste::LinhaDePosicoes(
        400, {{1, QStringLiteral("9")},
              {395, QString::number(sequencia + 1).rightJustified(6, QLatin1Char('0'))}});
    // Records are cut by byte position, so the text goes out in a single-byte code page. The last
    // record ends in CR LF like the others.
    return rtl::toCp1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The window's file dialog gets this file.
void AbrirArquivo(ui::ModalAnswers &respostas, const QString &arquivo)
{
    // The answer runs later, while the window waits on the dialog, so the path is captured by
    // value. The cast holds because the answer is registered under the class name QFileDialog.
    respostas.add(QStringLiteral("QFileDialog"), [arquivo](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        // This is the object name of the file name box inside Qt's own dialog. Setting its text
        // gives the exact path; selectFile serves when no such child is found.
        if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(arquivo);
        else
            fd.selectFile(arquivo);
        return int(QDialog::Accepted);
    });
}

// Presses a key as the clerk would. The tests drive the window through its function keys, not by
// calling its methods.
void Tecla(TFrmRecebeRetorno &f, int tecla)
{
    // The key goes to the control that has the focus, as it would from the keyboard, and to the
    // window itself when none has it.
    QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, static_cast<Qt::Key>(tecla));
}

// The grid's texts of a column, top to bottom.
QStringList Coluna(const TFrmRecebeRetorno &f, int coluna)
{
    // Reads the display role, so dates and amounts come back as the clerk sees them, such as
    // 17/03/2026 or R$ 98,00, and the tests compare formatted text.
    QStringList c;
    for (int i = 0; i < f.Grade->model()->rowCount(); ++i)
        c << f.Grade->model()->index(i, coluna).data().toString();
    return c;
}

// In the mask an N keeps the character at its position and an A drops it, in either letter case;
// zeros at the front of what is left are then removed.
TEST(DecodeNumero, MantemAsPosicoesNEDescartaOsZerosDaFrente)
{
    struct Caso
    {
        const char *numero, *mascara, *esperado;
    };
    // Worked cases: 1200567 under AANNNNN loses 12, leaving 00567, then 567. NANANAN picks every
    // other character of 1020304, giving 1234. 12345 is shorter than its ten-character mask, so it
    // is kept whole. A number of zeros alone ends up empty, and letters under an N are kept.
    const Caso casos[] = {
        {"1200567", "AANNNNN", "567"},        {"0900001234", "AANNNNNNNN", "1234"},
        {"0900001234", "aannnnnnnn", "1234"}, {"12345", "AANNNNNNNN", "12345"},
        {"A1B2C3", "NNNNNN", "A1B2C3"},       {"0000", "NNNN", ""},
        {"1020304", "NANANAN", "1234"},       {"", "", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DecodeNumero(QString::fromLatin1(c.numero), QString::fromLatin1(c.mascara)),
                  QString::fromLatin1(c.esperado))
            << c.numero << " / " << c.mascara;
}

// Checks the payment test against the whole list of occurrence types, so a type added to that list
// counts as no payment here until it is also added to the table below.
TEST(OcorrenciaDePagamento, SoLiquidacoesBaixamOTitulo)
{
    // The full set of types that may settle an entry. A type moved in or out of this table changes
    // which lines of a return reach the cash book.
    const TRADuTipoOcorrencia pagamentos[] = {
        toRetornoLiquidado,
        toRetornoLiquidadoAposBaixaOuNaoRegistro,
        toRetornoLiquidadoEmCartorio,
        toRetornoLiquidadoParcialmente,
        toRetornoLiquidadoPorConta,
        toRetornoLiquidadoSaldoRestante,
        toRetornoLiquidadoSemRegistro,
        toRetornoLiquidadoOnLine,
        toRetornoBaixaLiquidadoEdital,
        toRetornoTituloPagoEmCheque,
        toRetornoTituloEmTransitoPagoCartorio,
        toRetornoBaixaCreditoCCAtravesSispag,
        toRetornoBaixaCreditoCCAtravesSispagSemTituloCorresp,
        toRetornoChequeCompensado,
    };
    // The loop visits only what TiposOcorrencia() lists. Counting the matches makes the test fail
    // if a payment type of the table is absent from that list, which the comparison alone would
    // not notice.
    int encontrados = 0;
    for (TRADuTipoOcorrencia tipo : TiposOcorrencia()) {
        const bool esperado =
            std::find(std::begin(pagamentos), std::end(pagamentos), tipo) != std::end(pagamentos);
        EXPECT_EQ(TipoOcorrenciaPagamento(tipo), esperado) << TipoOcorrenciaDescricao(tipo).toStdString();
        encontrados += esperado ? 1 : 0;
    }
    EXPECT_EQ(encontrados, static_cast<int>(std::size(pagamentos)));
    // Types that sound close to a settlement but must not settle: reversals, a write-off because
    // the title was already paid, a cheque still to clear. They are named one by one so that the
    // check does not depend on the table above.
    for (TRADuTipoOcorrencia tipo :
         {toRetornoRegistroConfirmado, toRetornoComandoRecusado, toRetornoEstornoPagamento,
          toRetornoBaixaOuLiquidacaoEstornada, toRetornoEstornoLiquidacaoOnLine,
          toRetornoBaixaPorTerSidoLiquidado, toRetornoChequePendenteCompensacao})
        EXPECT_FALSE(TipoOcorrenciaPagamento(tipo)) << TipoOcorrenciaDescricao(tipo).toStdString();
}

// Sets up seven cash book entries and a return file of eight titles that covers the possible
// outcomes. Each test may rewrite the file at the same path before it opens the window through
// Janela.
class RetornoTest : public CentralTest
{
  protected:
    void SetUp() override
    {
        CentralTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this one has to
        // stop by itself before it uses a database that may not be ready.
        if (HasFatalFailure())
            return;
        // Inserts an entry and returns its key. Without a date the entry is open, with
        // CAI_PAGAMENTO null; all of them belong to the fixture's configuration.
        auto entrada = [this](const QString &doc, const QDate &pago = QDate()) {
            TLancamento l;
            l.Documento = doc;
            l.Config = Config;
            l.Pagamento = pago;
            l.Impressao = QDate(2026, 3, 1);
            return lancamento(l);
        };
        pago12 = entrada(QStringLiteral("12"));
        confirmado13 = entrada(QStringLiteral("13"));
        rejeitado14 = entrada(QStringLiteral("14"));
        // Paid on 12/03/2026, before the return's dates, so a test can tell whether the file's
        // date replaced the old one.
        jaPago15 = entrada(QStringLiteral("15"), QDate(2026, 3, 12));
        porDocumento18 = entrada(QStringLiteral("18"));
        // The file carries 17, which does not match this text. The entry is reached only after a
        // test changes the number in the list to AB17.
        porTexto17 = entrada(QStringLiteral("AB17"));
        removido19 = entrada(QStringLiteral("19"));
        arquivo = dir->filePath(QStringLiteral("IEDCBR1703.ret"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Left as it is, the file settles four entries: 12, 15, 18 (through its document, as 99
        // matches nothing) and 19. Titles 13 and 14 carry occurrences that are no payment, and 17
        // and 77 find no entry. The local QFile closes when SetUp returns, so the bytes are on
        // disk before a test opens the window.
        f.write(RetornoBB({
            {QStringLiteral("06"), QStringLiteral("12"), QStringLiteral("12")},
            {QStringLiteral("02"), QStringLiteral("13"), QStringLiteral("13")},
            {QStringLiteral("03"), QStringLiteral("14"), QStringLiteral("14")},
            {QStringLiteral("06"), QStringLiteral("15"), QStringLiteral("15")},
            {QStringLiteral("06"), QStringLiteral("99"), QStringLiteral("18")},
            {QStringLiteral("06"), QStringLiteral("17"), QStringLiteral("17")},
            {QStringLiteral("06"), QStringLiteral("19"), QStringLiteral("19")},
            {QStringLiteral("06"), QStringLiteral("77"), QStringLiteral("77")},
        }));
        dm->CAI.Open();
    }

    // Shows the window through the data module's command, runs `agir` on it.
    void Janela(const std::function<void(TFrmRecebeRetorno &)> &agir)
    {
        // The answers must be registered before the command runs: the windows are modal, and
        // BoletoCentral returns only after the last one has closed.
        ui::ModalAnswers respostas;
        // Messages are added to the list, not replaced, so a test that opens the window twice
        // clears it in between.
        coletar(respostas, mensagens);
        AbrirArquivo(respostas, arquivo);
        respostas.add(QStringLiteral("Remover Boleto"), 1);
        // Registered only when a test has set it, so an unexpected question about the trailer is
        // not quietly accepted.
        if (respostaSemTrailer)
            respostas.add(QStringLiteral("Arquivo de Retorno"), respostaSemTrailer);
        // The action runs while the window is open, and the value returned ends it. A window that
        // closed itself, as after a settlement, keeps its own result; one still open is cancelled
        // so that the call can return.
        respostas.add(QStringLiteral("TFrmRecebeRetorno"), [&](QDialog &d) {
            auto &f = static_cast<TFrmRecebeRetorno &>(d);
            agir(f);
            return f.ModalResult() != ui::mrNone ? f.ModalResult() : ui::mrCancel;
        });
        BoletoCentral(*dm, QStringLiteral("RETORNO"));
        janelas = respostas.opened();
    }

    // Both helpers read the stored row as text, not the window: a null shows as <null>, a date as
    // 2026-03-17, an amount as 98.00.
    QString pagamento(int chave) { return coluna(chave, QStringLiteral("CAI_PAGAMENTO")); }
    QString credito(int chave) { return coluna(chave, QStringLiteral("CAI_CREDITO")); }

    // Keys of the CAIXA entries, not document numbers. The digits in each name are the document's,
    // and the word before them tells the entry's part in the first test.
    int pago12 = 0, confirmado13 = 0, rejeitado14 = 0, jaPago15 = 0, porDocumento18 = 0, porTexto17 = 0,
        removido19 = 0;
    QString arquivo;
    QStringList mensagens;
    QList<ui::OpenedWindow> janelas;
    // The answer to the question on a file without its trailer; unset, the
    // question (not expected) goes unanswered and counts as "NÃO".
    ui::ModalAnswer respostaSemTrailer;
};

// Follows the default path from file to cash book, with one number corrected by hand and one line
// removed, then runs the same file again to show that settling is repeatable.
TEST_F(RetornoTest, BaixaOsPagamentosEOsBaixaDeNovoNoMesmoArquivo)
{
    QStringList numeros, pagamentos, valores, detalhes;
    Janela([&](TFrmRecebeRetorno &f) {
        Tecla(f, Qt::Key_F4);
        EXPECT_EQ(f.EdtArquivo->text(), arquivo);
        EXPECT_EQ(f.BOL.FieldCount(), 14);
        EXPECT_EQ(f.Grade->model()->rowCount(), 8) << "every title is listed";
        // Columns are addressed by position: 3 is the payment date, 4 the value and 5 the number
        // cut by the mask. Moving a grid column breaks these reads.
        numeros = Coluna(f, 5);
        pagamentos = Coluna(f, 3);
        valores = Coluna(f, 4);
        detalhes << f.MmDetalhes->toPlainText();
        apptest::saveScreen(&f, QStringLiteral("boleto_retorno"));
        // A text the bank kept in the number is looked up as text.
        f.BOL.setRecNo(6);
        f.BOL.Edit();
        f.BOL.FieldByName(QStringLiteral("BOL_NOSSONUMERO")).setAsString(QStringLiteral("AB17"));
        f.BOL.Post();
        // The seventh line leaves the list, and its entry stays open.
        f.Grade->setCurrentIndex(f.Grade->model()->index(6, 0));
        Tecla(f, Qt::Key_F5);
        EXPECT_EQ(f.Grade->model()->rowCount(), 7);
        Tecla(f, Qt::Key_F2);
    });
    EXPECT_EQ(numeros, (QStringList{"12", "13", "14", "15", "99", "17", "19", "77"}));
    EXPECT_EQ(pagamentos.value(0), QStringLiteral("17/03/2026")) << "the credit date by default";
    EXPECT_EQ(valores.value(0), QStringLiteral("R$ 98,00")) << "the amount received by default";
    // A fatal check, because the next step reads the first element.
    ASSERT_EQ(detalhes.size(), 1);
    // The file's 10000, 500, 150 and 9800 appear as 100,00, 5,00, 1,50 and 98,00; amounts the file
    // does not carry show as zero. The document number keeps the trailing spaces of its
    // fixed-width field.
    const QString esperado = QStringLiteral(
        "VALOR DOCUMENTO: R$ 100,00\nVALOR DESCONTO: R$ 5,00\nVALOR ABATIMENTO: R$ 0,00\n"
        "VALOR MORA/JUROS: R$ 1,50\nRECEBIDO: R$ 98,00\nDESPESA COBRANÇA: R$ 0,00\nIOF: R$ 0,00\n"
        "OUTRAS DESPESAS: R$ 0,00\nOUTROS CRÉDITOS: R$ 0,00\nVALOR PAGO: R$ 0,00\n"
        "DESCONTO POR DIA DE ANTECIPAÇÃO: R$ 0,00\nNÚMERO DOCUMENTO: 12        ");
    EXPECT_EQ(detalhes[0], esperado);

    // Only the count: the lines not settled (no payment occurrence, not
    // found) are not told apart.
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Processo concluído: Processo concluído, foi confirmado o "
                                                    "pagamento de 4 título(s)!")});
    // An entry already paid is settled again with the file's date and value.
    for (int chave : {pago12, jaPago15, porDocumento18, porTexto17}) {
        EXPECT_EQ(pagamento(chave), QStringLiteral("2026-03-17")) << chave;
        EXPECT_EQ(credito(chave), QStringLiteral("98.00")) << chave;
    }
    for (int chave : {confirmado13, rejeitado14, removido19}) {
        EXPECT_EQ(pagamento(chave), QStringLiteral("<null>")) << chave;
        EXPECT_EQ(credito(chave), QStringLiteral("100.00")) << chave;
    }

    // The same file again (the same line removed) settles the same entries
    // again, with the same values, and counts them again.
    exec(QStringLiteral("UPDATE CAIXA SET CAI_CREDITO = 1 WHERE CAI_CODIGO = %1").arg(pago12));
    mensagens.clear();
    Janela([&](TFrmRecebeRetorno &f) {
        Tecla(f, Qt::Key_F4);
        // Record numbers count from 1 and grid rows from 0: record 6 is the title with number 17,
        // while row 6 below is the seventh title, number 19.
        f.BOL.setRecNo(6);
        f.BOL.Edit();
        f.BOL.FieldByName(QStringLiteral("BOL_NOSSONUMERO")).setAsString(QStringLiteral("AB17"));
        f.BOL.Post();
        f.Grade->setCurrentIndex(f.Grade->model()->index(6, 0));
        Tecla(f, Qt::Key_F5);
        Tecla(f, Qt::Key_F2);
    });
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Processo concluído: Processo concluído, foi confirmado o "
                                                    "pagamento de 4 título(s)!")});
    // The credit was set to 1 between the runs, so 98.00 can only come from the second run writing
    // the value again.
    EXPECT_EQ(credito(pago12), QStringLiteral("98.00"));
    EXPECT_EQ(pagamento(removido19), QStringLiteral("<null>"));
}

// Shows that the occurrence is judged by the bank's own meaning: with this account codes 23 and 06
// settle, while 16 and 31 do not, which leaves two payments out of four titles.
TEST_F(RetornoTest, MercantilLiquidadoPorDebitoEmContaBaixaNoCaixa)
{
    // The configuration becomes the Mercantil account of the harness's files.
    exec(QStringLiteral("UPDATE CONFIGBOLETO SET CFB_CONTA_BANCO = '389', CFB_CONTA_CODIGO = '12345', "
                        "CFB_CONTA_CODIGODV = '', CFB_CONTA_MODALIDADE = '01', CFB_TITULO_CARTEIRA = '01' "
                        "WHERE CFB_CODIGO = %1")
             .arg(Config));
    // The same path as the file from SetUp, since that is the one the dialog answer picks; its
    // content is replaced.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(teste::ArquivoDeRetorno({
        teste::HeaderMercantil400(),
        teste::DetalheMercantil400(QStringLiteral("000012"), QStringLiteral("23")),
        teste::DetalheMercantil400(QStringLiteral("000013"), QStringLiteral("16")),
        teste::DetalheMercantil400(QStringLiteral("000014"), QStringLiteral("31")),
        teste::DetalheMercantil400(QStringLiteral("000018"), QStringLiteral("06")),
        teste::TrailerMercantil400(),
    }));
    // This QFile stays in scope while the window reads the path, so it has to be closed here for
    // the buffered bytes to reach the disk.
    f.close();
    QStringList numeros;
    Janela([&](TFrmRecebeRetorno &f) {
        Tecla(f, Qt::Key_F4);
        numeros = Coluna(f, 5);
        Tecla(f, Qt::Key_F2);
    });
    // A nosso número of another length than the mask is taken whole; its
    // digits still find the entry.
    EXPECT_EQ(numeros, (QStringList{"000012", "000013", "000014", "000018"}));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Processo concluído: Processo concluído, foi confirmado o "
                                                    "pagamento de 2 título(s)!")});
    // Entry 12 came with code 23 and entry 18 with 06; both take the credit date and the received
    // amount of the harness's record.
    for (int chave : {pago12, porDocumento18}) {
        EXPECT_EQ(pagamento(chave), QStringLiteral("2026-03-17")) << chave;
        EXPECT_EQ(credito(chave), QStringLiteral("123.45")) << chave;
    }
    // A cheque still to clear and a write-off free of payment leave the entry open.
    for (int chave : {confirmado13, rejeitado14}) {
        EXPECT_EQ(pagamento(chave), QStringLiteral("<null>")) << chave;
        EXPECT_EQ(credito(chave), QStringLiteral("100.00")) << chave;
    }
}

// Two entries share one document number, and a title of that number must change exactly one of
// them.
TEST_F(RetornoTest, UmNumeroDeVariosLancamentosBaixaOPrimeiroEncontrado)
{
    // A split copied number 15 to a second entry, still open; the first is paid.
    TLancamento resto;
    resto.Documento = QStringLiteral("15");
    resto.Config = Config;
    resto.Impressao = QDate(2026, 3, 1);
    // Like the entry of SetUp but without a payment date, so the two can be told apart by that
    // column after a run.
    const int aberto15 = lancamento(resto);
    const auto processar = [&] {
        mensagens.clear();
        Janela([&](TFrmRecebeRetorno &f) {
            Tecla(f, Qt::Key_F4);
            Tecla(f, Qt::Key_F2);
        });
    };
    // The lookup's first row takes the file's date and value; the other
    // entry of the number is left as it was, on every run.
    const auto conferir = [&] {
        // The test does not assume which row the lookup returns first. It recognises the settled
        // one by the file's date, which neither entry had before.
        const bool primeiroOPago = pagamento(jaPago15) == QStringLiteral("2026-03-17");
        const int baixado = primeiroOPago ? jaPago15 : aberto15;
        const int outro = primeiroOPago ? aberto15 : jaPago15;
        EXPECT_EQ(pagamento(baixado), QStringLiteral("2026-03-17"));
        EXPECT_EQ(credito(baixado), QStringLiteral("98.00"));
        // The untouched entry must keep its own starting state: null for the open one, 12/03/2026
        // for the one already paid.
        EXPECT_EQ(pagamento(outro), primeiroOPago ? QStringLiteral("<null>") : QStringLiteral("2026-03-12"));
        EXPECT_EQ(credito(outro), QStringLiteral("100.00"));
        // Four titles counted, not five: number 15 counts once although it has two entries; the
        // others are 12, 18 and 19.
        EXPECT_EQ(mensagens, QStringList{QStringLiteral("Processo concluído: Processo concluído, foi "
                                                        "confirmado o pagamento de 4 título(s)!")});
    };
    processar();
    conferir();
    // Run again to catch a lookup that moves on to the other entry: had each run settled a
    // different one, the entry expected to be untouched would now carry the file's date.
    processar();
    conferir();
}

// A file that ends without its trailer: a bank that sends none, or a
// download or copy cut after a whole line. Before anything is listed the
// clerk is told so, with the last line read, and asked whether to go on:
// "NÃO" lists and settles nothing; "SIM" reads the titles up to the cut and
// settles them. In both layouts, on the Mercantil account of the harness.
TEST_F(RetornoTest, ArquivoSemTrailerPerguntaAntesDeListarEBaixar)
{
    exec(QStringLiteral("UPDATE CONFIGBOLETO SET CFB_CONTA_BANCO = '389', CFB_CONTA_CODIGO = '12345', "
                        "CFB_CONTA_CODIGODV = '', CFB_CONTA_MODALIDADE = '01', CFB_TITULO_CARTEIRA = '01' "
                        "WHERE CFB_CODIGO = %1")
             .arg(Config));
    // A title is a list of records because the layouts differ: one detail record in CNAB 400, a T
    // and a U segment in CNAB 240. The trailers are a list for the same reason.
    struct TLayoutSemTrailer
    {
        const char *Nome;
        QString Header;
        QStringList Titulo12, Titulo18, Trailers;
    };
    const TLayoutSemTrailer layouts[] = {
        {"CNAB 400",
         teste::HeaderMercantil400(),
         {teste::DetalheMercantil400(QStringLiteral("000012"), QStringLiteral("06"))},
         {teste::DetalheMercantil400(QStringLiteral("000018"), QStringLiteral("06"))},
         {teste::TrailerMercantil400()}},
        {"CNAB 240",
         teste::HeaderMercantil240(),
         {teste::SegmentoTMercantil240(QStringLiteral("000012"), QStringLiteral("06")),
          teste::SegmentoUMercantil240()},
         {teste::SegmentoTMercantil240(QStringLiteral("000018"), QStringLiteral("06")),
          teste::SegmentoUMercantil240()},
         teste::TrailersMercantil240()},
    };
    for (const TLayoutSemTrailer &l : layouts) {
        SCOPED_TRACE(l.Nome);
        // Opens both entries again and restores their credit, since the previous layout left them
        // settled.
        exec(QStringLiteral(
                 "UPDATE CAIXA SET CAI_PAGAMENTO = NULL, CAI_CREDITO = 100 WHERE CAI_CODIGO IN (%1, %2)")
                 .arg(pago12)
                 .arg(porDocumento18));
        // The text expected for a given last line. The tests pass the number of records written,
        // so for both titles it is 3 in CNAB 400 and 5 in CNAB 240.
        const auto pergunta = [](qsizetype linha) {
            return QStringLiteral("O arquivo de retorno termina sem o registro trailer (última linha lida: %1) e "
                                  "pode estar incompleto.\nDeseja continuar mesmo assim?")
                .arg(linha);
        };
        QStringList perguntas;
        int resposta = 0;
        // The answer is a member but refers to locals of this round of the loop, so it must be set
        // anew in each round before Janela uses it. It records the question and returns whatever
        // answer is current.
        respostaSemTrailer = [&](QDialog &d) {
            perguntas << mensagemDe(d);
            // One picture is enough, so only the first question of the first layout is saved.
            if (perguntas.size() == 1 && std::string(l.Nome) == "CNAB 400")
                apptest::saveScreen(&d, QStringLiteral("retorno_sem_trailer"));
            return resposta;
        };
        // Processes the file of these lines with this answer; the lines listed.
        const auto processar = [&](const QStringList &linhas, int comResposta) {
            QFile arq(arquivo);
            EXPECT_TRUE(arq.open(QIODevice::WriteOnly | QIODevice::Truncate));
            arq.write(teste::ArquivoDeRetorno(linhas));
            arq.close();
            // Set before the window opens, because the answer reads it at the moment the question
            // appears: 1 stands for "SIM" and 2 for "NÃO".
            resposta = comResposta;
            perguntas.clear();
            mensagens.clear();
            // Starts at -1 so that a window that never opened is not mistaken for an empty list,
            // which gives 0.
            int listados = -1;
            Janela([&](TFrmRecebeRetorno &f) {
                Tecla(f, Qt::Key_F4);
                listados = f.Grade->model()->rowCount();
                Tecla(f, Qt::Key_F2);
                // F2 on an empty list only shows a message and leaves the window open, so Esc has
                // to close it. After a settlement the window already has its result.
                if (f.ModalResult() == ui::mrNone)
                    Tecla(f, Qt::Key_Escape);
            });
            return listados;
        };
        const auto concluido = [](int n) {
            return QStringList{QStringLiteral("Processo concluído: Processo concluído, foi confirmado o "
                                              "pagamento de %1 título(s)!")
                                   .arg(n)};
        };
        // Header and both titles, without the trailers; the last step below adds those.
        const QStringList inteiro = QStringList{l.Header} + l.Titulo12 + l.Titulo18;

        // The whole file but its trailers, refused: nothing listed, nothing settled.
        EXPECT_EQ(processar(inteiro, 2), 0);
        EXPECT_EQ(perguntas, QStringList{pergunta(inteiro.size())});
        // The message comes from F2 finding an empty list, so the refusal left no title behind to
        // settle.
        EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Nenhum boleto processado!")});
        for (int chave : {pago12, porDocumento18})
            EXPECT_EQ(pagamento(chave), QStringLiteral("<null>")) << chave;

        // Cut after the first title's records: on "SIM" that title alone is
        // listed and settled.
        const QStringList cortado = QStringList{l.Header} + l.Titulo12;
        EXPECT_EQ(processar(cortado, 1), 1);
        EXPECT_EQ(perguntas, QStringList{pergunta(cortado.size())});
        EXPECT_EQ(mensagens, concluido(1));
        EXPECT_EQ(pagamento(pago12), QStringLiteral("2026-03-17"));
        EXPECT_EQ(pagamento(porDocumento18), QStringLiteral("<null>"));

        // The whole file without its trailers on "SIM" reads both titles.
        EXPECT_EQ(processar(inteiro, 1), 2);
        // Entry 12 was settled by the shorter file and is settled and counted again here, hence
        // two titles.
        EXPECT_EQ(perguntas, QStringList{pergunta(inteiro.size())});
        EXPECT_EQ(mensagens, concluido(2));
        EXPECT_EQ(pagamento(porDocumento18), QStringLiteral("2026-03-17"));

        // With its trailers the file is read without a question.
        EXPECT_EQ(processar(inteiro + l.Trailers, 2), 2);
        // The answer given was "NÃO", which would have emptied the list had the question been
        // asked; two listed titles and no recorded question show that it was not.
        EXPECT_EQ(perguntas, QStringList());
        EXPECT_EQ(mensagens, concluido(2));
    }
}

// Covers the mask and the two choices: how they recompute the columns, how they reach the cash
// book, and how they are kept per configuration.
TEST_F(RetornoTest, AsEscolhasRecalculamAsColunasEFicamNoIniPorConfiguracao)
{
    QStringList numeros, pagamentos, valores;
    Janela([&](TFrmRecebeRetorno &f) {
        // The starting values of a configuration with nothing saved yet: the default mask, and
        // position 1 in both lists, meaning credit date and amount received.
        EXPECT_EQ(f.EdtTexto->text(), QStringLiteral("AANNNNNNNN"));
        EXPECT_EQ(f.CbPagamento->currentIndex(), 1);
        EXPECT_EQ(f.CbValor->currentIndex(), 1);
        Tecla(f, Qt::Key_F4);
        // Another text cuts the numbers again (F3), the other choices
        // recompute the payment date (F6) and the value (F7).
        f.EdtTexto->setText(QStringLiteral("NNNNNNNNNN"));
        Tecla(f, Qt::Key_F3);
        numeros = Coluna(f, 5);
        f.CbPagamento->setCurrentIndex(0);
        Tecla(f, Qt::Key_F6);
        f.CbValor->setCurrentIndex(0);
        Tecla(f, Qt::Key_F7);
        pagamentos = Coluna(f, 3);
        valores = Coluna(f, 4);
        EXPECT_EQ(f.BOL.RecNo(), 1) << "each apply ends on the first line";
        // "Pagamento" is the one column the user may change; the date typed there settles.
        QAbstractItemModel *m = f.Grade->model();
        for (int c = 0; c < m->columnCount(); ++c)
            EXPECT_EQ(bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable), c == 3) << c;
        // Changes the first line only. Entry 12 therefore settles on 20/03/2026, while 18 keeps
        // the occurrence date, 16/03/2026, chosen through F6.
        EXPECT_TRUE(m->setData(m->index(0, 3), QDate(2026, 3, 20)));
        EXPECT_EQ(Coluna(f, 3).value(0), QStringLiteral("20/03/2026"));
        // The default text again, and the settlement with the chosen date and value.
        f.EdtTexto->setText(QStringLiteral("AANNNNNNNN"));
        Tecla(f, Qt::Key_F2);
    });
    // All ten characters are kept this time, but the leading zeros still go, so the number reads
    // 12.
    EXPECT_EQ(numeros.value(0), QStringLiteral("12"));
    EXPECT_EQ(pagamentos.value(0), QStringLiteral("16/03/2026"));
    EXPECT_EQ(valores.value(0), QStringLiteral("R$ 96,50")) << "100.00 - 5.00 - 0 + 1.50";
    EXPECT_EQ(pagamento(pago12), QStringLiteral("2026-03-20"));
    EXPECT_EQ(pagamento(porDocumento18), QStringLiteral("2026-03-16"));
    EXPECT_EQ(credito(pago12), QStringLiteral("96.50"));

    // The choices were written on close, under this configuration's code.
    int pagamentoLido = -1, valorLido = -1;
    QString textoLido;
    Janela([&](TFrmRecebeRetorno &f) {
        // Read before the mask is overwritten below, so these are the values the first window left
        // behind.
        textoLido = f.EdtTexto->text();
        pagamentoLido = f.CbPagamento->currentIndex();
        valorLido = f.CbValor->currentIndex();
        f.EdtTexto->setText(QStringLiteral("AAANNNNNNN"));
        Tecla(f, Qt::Key_Escape);
    });
    EXPECT_EQ(textoLido, QStringLiteral("AANNNNNNNN"));
    EXPECT_EQ(pagamentoLido, 0);
    EXPECT_EQ(valorLido, 0);

    // Esc saved too; another configuration keeps its own settings.
    const int outra = config(QStringLiteral("OUTRA CONTA"));
    QStringList lidos;
    auto ler = [&](TFrmRecebeRetorno &f) {
        lidos << QStringLiteral("%1 %2 %3")
                     .arg(f.EdtTexto->text())
                     .arg(f.CbPagamento->currentIndex())
                     .arg(f.CbValor->currentIndex());
        Tecla(f, Qt::Key_Escape);
    };
    // The first account should show the mask saved with Esc and both lists at 0; the second has
    // never been used and should show the defaults.
    for (const QString &conta : {QStringLiteral("BANCO DO BRASIL"), QStringLiteral("OUTRA CONTA")}) {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Selecione a Conta"), [conta](QDialog &d) {
            auto *lista = d.findChild<QListWidget *>(QStringLiteral("LbConta"));
            QListWidgetItem *item = lista->findItems(conta, Qt::MatchExactly).value(0);
            lista->setCurrentItem(item);
            item->setSelected(true);
            QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F2);
            // F2 has already closed the choice with its own result, which is passed on unchanged.
            return d.result();
        });
        respostas.add(QStringLiteral("TFrmRecebeRetorno"), [&](QDialog &d) {
            ler(static_cast<TFrmRecebeRetorno &>(d));
            return 2;
        });
        BoletoCentral(*dm, QStringLiteral("RETORNO"));
    }
    EXPECT_EQ(lidos, (QStringList{"AAANNNNNNN 0 0", "AANNNNNNNN 1 1"})) << outra;
}

// Two ways a settlement does not finish: nothing to work on, and a database error after some
// entries have been written.
TEST_F(RetornoTest, ListaVaziaEErroDoBancoDeDadosNoMeioDaBaixa)
{
    // F2 and F5 on an empty list.
    Janela([&](TFrmRecebeRetorno &f) {
        Tecla(f, Qt::Key_F2);
        Tecla(f, Qt::Key_F5);
        Tecla(f, Qt::Key_Escape);
    });
    EXPECT_EQ(mensagens, (QStringList{"Erro: Nenhum boleto processado!", "Erro: Nenhum boleto na lista!"}));

    // A write that fails on the third payment stops there: the error goes on
    // to the window's handler, the two before it stay settled and the window
    // stays open.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_RETORNO 'lancamento bloqueado'"));
    exec(QStringLiteral("CREATE TRIGGER TESTE_RETORNO FOR CAIXA BEFORE UPDATE AS BEGIN "
                        "IF (NEW.CAI_DOCUMENTO = 'AB17') THEN EXCEPTION E_TESTE_RETORNO; END"));
    mensagens.clear();
    bool aberta = false;
    // Errors go into the same list as the messages, so one entry in it means that the error was
    // reported and no completion message followed.
    ui::unhandledErrorHandler() = [&](QObject *, const std::exception &e, const QString &, const QString &) {
        mensagens << QString::fromUtf8(e.what());
    };
    // The handler is global and refers to this test's data. The guard removes it on every way out,
    // including the return made by a failed ASSERT.
    const auto semHandler = qScopeGuard([] { ui::unhandledErrorHandler() = {}; });
    Janela([&](TFrmRecebeRetorno &f) {
        Tecla(f, Qt::Key_F4);
        f.BOL.setRecNo(6);
        f.BOL.Edit();
        f.BOL.FieldByName(QStringLiteral("BOL_NOSSONUMERO")).setAsString(QStringLiteral("AB17"));
        f.BOL.Post();
        Tecla(f, Qt::Key_F2);
        // Taken after F2 and before Esc, while the window can still show whether the error closed
        // it.
        aberta = f.isVisible() && f.ModalResult() == ui::mrNone;
        Tecla(f, Qt::Key_Escape);
    });
    EXPECT_TRUE(aberta) << "the window stays open after the error";
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("lancamento bloqueado"))) << mensagens[0].toStdString();
    EXPECT_FALSE(mensagens[0].contains(QStringLiteral("Processo concluído"))) << mensagens[0].toStdString();
    // In file order these three come before the sixth line, where the trigger refuses the update.
    // Their writes are not undone by the later error.
    for (int chave : {pago12, jaPago15, porDocumento18})
        EXPECT_EQ(pagamento(chave), QStringLiteral("2026-03-17")) << chave;
    EXPECT_EQ(pagamento(porTexto17), QStringLiteral("<null>"));
}

// Uses the base fixture, since both cases end before the window opens and need neither entries nor
// a file.
TEST_F(CentralTest, RetornoSemConfiguracaoOuCancelado)
{
    QStringList mensagens;
    exec(QStringLiteral("DELETE FROM CONFIGBOLETO"));
    {
        ui::ModalAnswers respostas;
        coletar(respostas, mensagens);
        BoletoCentral(*dm, QStringLiteral("RETORNO"));
    }
    // Two configurations are needed for the choice to appear; it is then cancelled with 2.
    config(QStringLiteral("A"));
    config(QStringLiteral("B"));
    {
        ui::ModalAnswers respostas;
        coletar(respostas, mensagens);
        respostas.add(QStringLiteral("Selecione a Conta"), 2);
        BoletoCentral(*dm, QStringLiteral("RETORNO"));
    }
    // The list is not cleared between the two runs, so it holds one message from each, in order.
    EXPECT_EQ(mensagens,
              (QStringList{"Erro: Nenhum boleto foi configurado no sistema!", "Erro: Processo cancelado!"}));
}

} // namespace
