// The after-report handler of the case grids, the labels and the delivery
// commands of the pending-deliveries grid, on the store fixture.
#include "appfixture.h"
#include "bibglobal.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "platform/report/output.h"
#include "platform/ui/modal.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"
#include "vx_trataerros.h"
#include "testutil.h"

#include <QComboBox>
#include <QDir>
#include <QSettings>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Drives the after-report handler with a case name, a report position and a template name, then
// compares what came out as plain text. The fixture swaps the print routines and screens for
// recorders that append to impressoes, while the text of error and confirmation dialogs goes to
// textos, so nothing is printed. A test opens the grid's dataset first, because the handler works
// on the current record, and clears the two lists between calls. Label tests read the rows left in
// DMTemp->ETI, delivery tests query the tables, and the statement test reads the text of a saved
// PDF.
const char *const kRotinasRel[] = {
    "ImprimirVenda", "ImprimirVendaFiado", "ImprimirVendaTicket", "ImprimirVendaPagto", "ImprimirParcelamento",
    "ImprimirVendaCusto", "RlCupomPromo", "ImprimirFatura", "ImprimirDuplicata", "ImprimirVendaProd",
    "ImprimirVendaProdEtiq", "recibo_imprimir", "ImprimirRecibo", "ImprimirReciboCaixa", "ImprimirCompra",
    "ImprimirVale", "NFeRADU_Danfe", "ImprimirOSChamado", "ImprimirLoca", "ImprimirRMA", "RLCartaoCliente",
    "ImprimirFichaCliente", "ImprimirReciboCesta", "etiqueta_imprimirstart", "etiqueta_imprimiraddval",
    "etiqueta_imprimirend", "ImprimirRomCarga"};

// Each test starts with empty recorders and its own settings folder. The recorders hold a pointer
// to the fixture object, so what SetUp registers has to be taken out again in TearDown, before the
// object goes away.
class RelatoriosTest : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function. Without this
        // test the code below would go on with a store that was not set up.
        if (HasFatalFailure())
            return;
        attachQueryModule();
        ASSERT_TRUE(pasta.isValid());
        // The program path lies in the temporary folder, so the impressao.ini that a test writes
        // there is the one read, and no settings of the machine running the tests interfere.
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        // The module is created only when none exists. If one is already there, temp stays null
        // and the reset in TearDown leaves that module alone.
        if (!DMTemp) {
            temp = std::make_unique<TDMTemp>();
            temp->DataModuleCreate();
        }
        // Errors shown through this hook are kept as "title: message", the same form that
        // mensagens gives to dialogs, so both kinds can be compared in one list.
        vxtrataerros::setErrorDialog([this](const QString &t, const QString &m) { textos << t + ": " + m; });
        for (const char *nome : kRotinasRel)
            entrypoints::RegisterPrint(QLatin1String(nome), [this, nome](const QVariantList &args) {
                // The arguments become one line of text: a string list is joined with '|',
                // anything else is converted with toString, and commas separate the arguments. A
                // call with 1, true, false, false and 2 reads
                // "ImprimirVenda(1,true,false,false,2)".
                QStringList a;
                for (const QVariant &v : args)
                    a << (v.typeId() == QMetaType::QStringList ? v.toStringList().join('|') : v.toString());
                impressoes << QLatin1String(nome) + "(" + a.join(',') + ")";
            });
        // These entry points take a map of named values in place of a list. A QVariantMap is
        // walked in key order, so the recorded text does not depend on the order in which the
        // caller filled it: Nome comes before Tipo.
        for (const char *nome : {"TDM.ExecuteDocumento", "TFrmAux_Etiquetas"})
            entrypoints::RegisterCall(QLatin1String(nome), [this, nome](QVariantMap &v) {
                QStringList a;
                for (auto it = v.cbegin(); it != v.cend(); ++it)
                    a << it.key() + "=" + it.value().toString();
                impressoes << QLatin1String(nome) + "(" + a.join(',') + ")";
                // Written into the caller's map as the screen's answer, and only after the text
                // has been built, so ModalResult does not show up in the expected strings.
                v[QStringLiteral("ModalResult")] = 1;
            });
        // The delivery commands are started by name through RunCommand, so they must be registered
        // before a test body runs.
        TDM::RegistrarComandosEntregas();
    }
    void TearDown() override
    {
        for (const char *nome : kRotinasRel)
            entrypoints::Unregister(QLatin1String(nome));
        entrypoints::Unregister(QStringLiteral("TDM.ExecuteDocumento"));
        // StockLabelsAndPromotionalPrices removes this name itself, so after that test the call
        // runs for a name that is no longer registered.
        entrypoints::Unregister(QStringLiteral("TFrmAux_Etiquetas"));
        vxtrataerros::setErrorDialog(nullptr);
        vxinifile::setProgramPath(QString());
        // The temporary module is destroyed before the base class takes down the store, the
        // reverse of the order in which SetUp built them.
        temp.reset();
        StoreTest::TearDown();
    }

    // Opens the dataset of a case on the rows matching the condition. The handler takes its record
    // from there, so this comes before each check that needs a different record; a condition that
    // matches nothing gives the empty-grid behaviour.
    void abrir(const char *caso, const QString &condicao)
    {
        dm->DataCase.OpenDataSetSQL(QLatin1String(caso), condicao, 0);
    }
    // Answers the three message windows the handler and the delivery commands can raise and
    // records their text as "title: text". Only the confirmation "Cancelar Entrega" gets the
    // chosen answer, where 1 accepts and 2 declines; the others are closed with 1. The answers
    // belong to the object passed in, so it has to outlive the call being tested.
    void mensagens(ui::ModalAnswers &r, int resposta = 1)
    {
        for (const char *t : {"Erro", "Cancelar Entrega", "Concluído"})
            r.add(QString::fromUtf8(t), [this, resposta](QDialog &d) {
                // The label is looked up by object name. A window without it is still recorded,
                // with nothing after the colon.
                auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                textos << d.windowTitle() + ": " + (l ? l->text() : QString());
                return d.windowTitle() == QLatin1String("Cancelar Entrega") ? resposta : 1;
            });
    }
    // Turns the label table into "name=price" lines, one for each row, so the number of labels and
    // their price are checked together. The walk moves the cursor of ETI to the end.
    QStringList linhasETI()
    {
        QStringList r;
        vxdb::DataSet &eti = DMTemp->ETI;
        for (eti.First(); !eti.Eof(); eti.Next())
            r << eti.FieldByName("PRO_NOME").AsString() + "=" + eti.FieldByName("PRO_VALOR").AsString();
        return r;
    }

    // Removed from disk with everything in it when the fixture object is destroyed.
    QTemporaryDir pasta;
    std::unique_ptr<TDMTemp> temp;
    // Calls to print routines and screens in the order they arrived. Tests clear it before a step
    // whose complete output they compare.
    QStringList impressoes;
    // Texts of errors and message windows in order of appearance. An empty list at the end of a
    // step proves that nothing was refused.
    QStringList textos;
};

TEST_F(RelatoriosTest, EachCaseAndIndexReachesItsRoutine)
{
    ui::ModalAnswers r;
    mensagens(r);
    QSettings ini(pasta.filePath("impressao.ini"), QSettings::IniFormat);
    // This setting affects the last argument of report 0 of the sale: with 1 stored here it is 2,
    // while the sweep in the next test, which writes no setting, gets 1 for the same report.
    ini.setValue("GERAL/VIASCUPOMVENDA", 1);
    // QSettings may hold values back in memory, so they are forced to disk before the handler
    // looks for them.
    ini.sync();
    // The amounts open up reports that would otherwise be refused. The ticket of 50 exceeds the
    // total of 40 by 10, which is the 10 in "ImprimirVendaTicket(2,10)", and the amount in
    // instalments lets positions 5 and 6 through.
    exec("UPDATE VENDAS SET VEN_TICKET = 50, VEN_TOTAL = 40, VEN_PARCELADO = 40, VEN_PAGO = 0 WHERE VEN_CODIGO = 1");
    // Two cash entries for the receipt checks further down: 900 has only a credit of 30, while 901
    // has a credit and a debit of 10 each.
    exec("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CON_CODIGO, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO, CAI_PLANO) "
         "VALUES (900, CURRENT_DATE, 2, 'VENDA 1', 30, 0, 'BANCO')");
    exec("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CON_CODIGO, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO, CAI_PLANO) "
         "VALUES (901, CURRENT_DATE, 2, 'TROCO', 10, 10, 'BANCO')");
    abrir("VEN", "WHERE VEN_CODIGO = 1");
    abrir("FUN", "WHERE FUN_CODIGO = 1");
    abrir("CON", "WHERE CON_CODIGO = 2");
    // Sets the last fixed position of the sales menu. With 11, position 12 is the first one that
    // runs a document template.
    dm->UltimoRelatorioVenda = 11;
    struct Caso
    {
        const char *caso;
        int indice;
        const char *esperado;
    };
    // Positions sampled from three grids. For templates the interesting part is the Tipo given to
    // the document routine, which differs by grid and contains accents, hence the UTF-8 conversion
    // in the comparison.
    const Caso casos[] = {
        {"VEN", 0, "ImprimirVenda(1,true,false,false,2)"},
        {"VEN", 1, "ImprimirVenda(1,true,true,false,1)"},
        {"VEN", 3, "ImprimirVendaTicket(2,10)"},
        {"VEN", 5, "ImprimirParcelamento(VEN1,1,CAR_A4)"},
        {"VEN", 6, "ImprimirParcelamento(VEN1,1,BOL)"},
        {"VEN", 11, "ImprimirDuplicata(1,1)"},
        {"VEN", 12, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=VENDA)"},
        {"CON", 0, "RLCartaoCliente(2,1)"},
        {"CON", 1, "RLCartaoCliente(2,2)"},
        {"CON", 5, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=CONTATO)"},
        {"FUN", 2, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=FUNCIONÁRIO)"},
    };
    for (const Caso &c : casos) {
        // Cleared on each round so that the joined list must equal exactly one call; a routine
        // called twice or a second routine would make the text differ.
        impressoes.clear();
        dm->DataCaseAfterReport(QLatin1String(c.caso), c.indice, QStringLiteral("Modelo"));
        EXPECT_EQ(impressoes.join(" "), QString::fromUtf8(c.esperado)) << c.caso << " " << c.indice;
    }
    // A document template of every other kind, each grid on a record of its own.
    exec("INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, CURRENT_DATE, 3, 1)");
    exec("INSERT INTO CONTRATOS (CRT_CODIGO, CON_CODIGO, CRT_VENCIMENTO) VALUES (1, 2, CURRENT_DATE)");
    exec("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, OSE_HORA, CON_CODIGO, FUN_CODIGO) "
         "VALUES (1, CURRENT_DATE, CURRENT_TIME, 2, 1)");
    exec("INSERT INTO RMA (RMA_CODIGO, RMA_DATA, CON_CODIGO_CLIENTE, CON_CODIGO_FORNECEDOR, PRO_CODIGO, RMA_QTDE) "
         "VALUES (1, CURRENT_DATE, 2, 3, 10, 2)");
    exec("INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, CURRENT_DATE, 2, 1)");
    // Each position is the lowest one that runs a template in its grid: 8 for cash entries, after
    // the fixed reports 0 to 7, but 0 for contracts, which have no fixed report.
    const Caso modelos[] = {
        {"CAI", 8, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=CAIXA)"},
        {"COP", 3, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=COMPRA)"},
        {"CRT", 0, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=CONTRATO)"},
        {"OSE", 16, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=ORDEMSERV)"},
        {"RMA", 1, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=RMA)"},
        {"LOC", 9, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=LOCAÇÃO)"},
    };
    abrir("CAI", "WHERE CAI_CODIGO = 900");
    for (const Caso &c : modelos) {
        // The cash grid already stands on entry 900. The other records were inserted with code 1,
        // and their key column is the case name followed by _CODIGO, as in COP_CODIGO.
        if (QLatin1String(c.caso) != QLatin1String("CAI"))
            abrir(c.caso, QStringLiteral("WHERE %1_CODIGO = 1").arg(QLatin1String(c.caso)));
        impressoes.clear();
        dm->DataCaseAfterReport(QLatin1String(c.caso), c.indice, QStringLiteral("Modelo"));
        EXPECT_EQ(impressoes.join(" "), QString::fromUtf8(c.esperado)) << c.caso << " " << c.indice;
    }
    // None of the calls so far may have raised an error or a question.
    EXPECT_TRUE(textos.isEmpty()) << textos.join("\n").toStdString();

    // Production off: the first template sits at 12.
    dm->UltimoRelatorioVenda = -1;
    impressoes.clear();
    dm->DataCaseAfterReport("VEN", 12, "Modelo");
    EXPECT_EQ(impressoes.join(" "), "TDM.ExecuteDocumento(Nome=Modelo,Tipo=VENDA)");

    // Receipts: money received is signed by the company, equal credit and
    // debit count as a payment signed by the contact (and refused by index 1).
    abrir("CAI", "WHERE CAI_CODIGO = 900");
    impressoes.clear();
    dm->DataCaseAfterReport("CAI", 0, QString());
    ASSERT_EQ(impressoes.size(), 1);
    EXPECT_TRUE(impressoes[0].startsWith("recibo_imprimir(")) << impressoes[0].toStdString();
    // The amount is the credit less the debit: 30 less 0 gives 30 here, and 10 less 10 gives the 0
    // expected for entry 901 below.
    EXPECT_TRUE(impressoes[0].contains(",30,VENDA 1,")) << impressoes[0].toStdString();
    abrir("CAI", "WHERE CAI_CODIGO = 901");
    impressoes.clear();
    dm->DataCaseAfterReport("CAI", 0, QString());
    ASSERT_EQ(impressoes.size(), 1);
    EXPECT_TRUE(impressoes[0].contains(",0,TROCO,")) << impressoes[0].toStdString();
    impressoes.clear();
    textos.clear();
    dm->DataCaseAfterReport("CAI", 1, QString());
    EXPECT_TRUE(impressoes.isEmpty());
    EXPECT_EQ(textos.join(""), "Erro: Neste formato não é possível impressão de recibo para fornecedores!");
}

// Every report of every case, on an empty grid and on a selected record:
// what reaches the print routines, the calls, the refusals and the windows.
TEST_F(RelatoriosTest, EveryReportOfEveryCaseReachesTheSameRoutine)
{
    // The sweep reaches routines that the other tests do not touch, so recorders for them are
    // added here on top of those from SetUp.
    for (const char *nome :
         {"ImprimirAgendaEncomenda", "ImprimirDanfeNFCe", "ImprimirExtratoSAT", "ImprimirLocaFiado",
          "ImprimirLocaPagto", "ImprimirLocaTicket", "ImprimirOSComprovante", "ImprimirOSCusto", "ImprimirOSFiado",
          "ImprimirOSFinal", "ImprimirOSOrcamento", "ImprimirOSPagto", "ImprimirOSTicket", "ImprimirOSVisita",
          "ImprimirReceitaProduto", "ImprimirRomEntrega", "ImprimirRomEtiqueta", "MDFeRADU_Damdfe",
          "MDFeRADU_ImprimirCancelamento", "MDFeRADU_ImprimirEncerramento", "NFSeRADU_DANFSE",
          "NFeRADU_CartaCorrecao_Imprimer", "NFeRADU_Inutiliza_Imprime", "SATRADU_Imprimir", "radu_imprimirdamdfe",
          "radu_imprimirdanfe"})
        entrypoints::RegisterPrint(QLatin1String(nome), [this, nome](const QVariantList &args) {
            QStringList a;
            for (const QVariant &v : args)
                a << v.toString();
            impressoes << QLatin1String(nome) + "(" + a.join(',') + ")";
        });
    // These two record their map and write no answer back into it.
    for (const char *nome : {"TFrmAux_Receita", "TDM.BoletoCentral"})
        entrypoints::RegisterCall(QLatin1String(nome), [this, nome](QVariantMap &v) {
            QStringList a;
            for (auto it = v.cbegin(); it != v.cend(); ++it)
                a << it.key() + "=" + it.value().toString();
            impressoes << QLatin1String(nome) + "(" + a.join(',') + ")";
        });
    // The records below are given code 1, because the sweep looks for that code unless registro
    // says otherwise. Sale and service order carry the same amounts, a ticket of 50 on a total of
    // 40, so both ticket reports show a difference of 10.
    exec("UPDATE VENDAS SET VEN_TICKET = 50, VEN_TOTAL = 40, VEN_PARCELADO = 40, VEN_PAGO = 0 WHERE VEN_CODIGO = 1");
    exec("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CON_CODIGO, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO, CAI_PLANO) "
         "VALUES (1, CURRENT_DATE, 2, 'VENDA 1', 30, 0, 'BANCO')");
    exec("INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, CURRENT_DATE, 3, 1)");
    exec("INSERT INTO CONTRATOS (CRT_CODIGO, CON_CODIGO, CRT_VENCIMENTO) VALUES (1, 2, CURRENT_DATE)");
    exec("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, OSE_HORA, CON_CODIGO, FUN_CODIGO, OSE_TICKET, OSE_TOTAL, "
         "OSE_PARCELADO, OSE_PAGO) VALUES (1, CURRENT_DATE, CURRENT_TIME, 2, 1, 50, 40, 40, 0)");
    exec("INSERT INTO RMA (RMA_CODIGO, RMA_DATA, CON_CODIGO_CLIENTE, CON_CODIGO_FORNECEDOR, PRO_CODIGO, RMA_QTDE) "
         "VALUES (1, CURRENT_DATE, 2, 3, 10, 2)");
    // Inserted without a ticket or instalments on purpose: this is the record on which positions 2
    // and 4 to 6 must be refused, while the other rental reports go through.
    exec("INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, CURRENT_DATE, 2, 1)");
    // The content of XML_DADOS is what the handler must pass on, so a recognisable fragment is
    // stored and expected back as "ImprimirDanfeNFCe(<NFe/>)".
    exec("INSERT INTO XMLS (XML_UUID, XML_TIPO, XML_OPERA, XML_DADOS) VALUES ('A1', 'NFC-e', 'GERAR', '<NFe/>')");
    dm->UltimoRelatorioVenda = 11;
    // The order matters, since the two tables of expected results are compared as one text and
    // must list the cases in the same sequence. XYZ is no known case and has no row in either
    // table, so it must stay silent at every position.
    const char *const casos[] = {"NFS", "XML", "MDF", "SAT", "CON", "FUN", "PRO", "CAI", "CAIREC", "VEN", "COP",
                                 "VAL", "NTF", "CRT", "OSE", "RMA", "ROM", "LOC", "COR", "AGP", "NIN", "NTC",
                                 "XYZ"};
    // The dataset of the case and its record: CAIREC is the cash grid's.
    auto tabela = [](const QString &caso) {
        const QString t = caso.toUpper();
        return t == QLatin1String("CAIREC") ? QStringLiteral("CAI") : t;
    };
    // Code of the record to open: customer 2, product 10, and 1 for the rest.
    auto registro = [](const QString &t) {
        static const QMap<QString, int> codigos{{"CON", 2}, {"PRO", 10}};
        return codigos.value(t, 1);
    };
    // Calls the handler for every case at positions -1 to 18 and returns one line for each
    // position that produced something, such as "VEN 3 ImprimirVendaTicket(2,10)". Positions
    // without output are left out, so a report missing from the expected tables is asserted to do
    // nothing.
    auto percorrer = [&](bool vazio) {
        QStringList visto;
        for (const char *caso : casos) {
            const QString t = tabela(QLatin1String(caso));
            for (int i = -1; i <= 18; ++i) {
                // The manifests and the archive are keyed by UUID: their only row.
                const QString condicao = vazio ? QStringLiteral("WHERE 1 = 0")
                                         : t == "XML" || t == "MDF"
                                             ? QString()
                                             : QStringLiteral("WHERE %1_CODIGO = %2").arg(t).arg(registro(t));
                // A case may have no dataset of its own, and then there is nothing to open. The
                // others are opened again for every position, so that one report cannot pass a
                // moved cursor or a changed record on to the next.
                if (dm->DataSetByName(t))
                    abrir(t.toLatin1().constData(), condicao);
                impressoes.clear();
                textos.clear();
                // A new object for each position, so opened() lists only the windows of this
                // report.
                ui::ModalAnswers r;
                mensagens(r);
                // Declining the account question ends the statement report at once. That is why it
                // shows up as "[Conta]" alone, without the two questions about the period.
                r.add("Conta", 2);
                dm->DataCaseAfterReport(QLatin1String(caso), i, QStringLiteral("Modelo"));
                QStringList janelas;
                for (const ui::OpenedWindow &w : r.opened())
                    if (w.title != QLatin1String("Erro"))
                        janelas << "[" + w.title + "]";
                QString linha = (impressoes + textos + janelas).join(" ");
                // A label layout or message may span several lines. Joining them with '/' keeps
                // one report on one line, which the comparison relies on.
                linha.replace(QLatin1Char('\n'), QLatin1Char('/'));
                // The date of the run is replaced by a marker that the expected table also
                // contains, so the table holds on any day.
                linha.replace(QDate::currentDate().toString(Qt::ISODate), QLatin1String("{hoje}"));
                if (!linha.isEmpty())
                    visto << QStringLiteral("%1 %2 %3").arg(QLatin1String(caso)).arg(i).arg(linha);
            }
        }
        return visto;
    };
    // What each case shows for a range of its reports: on an empty grid first,
    // then on the record each grid opens.
    struct Visto
    {
        const char *caso;
        // Both ends are included: {"CON", 5, 18, ...} stands for fourteen positions with the same
        // result.
        int de, ate;
        const char *visto;
    };
    // Results with no record selected. Some grids refuse, while others still call their routine
    // with code 0 or run the template. Purchases, RMA and ROM refuse even at position -1, which
    // shows that they look for a record before they look at the position; sales refuse only from 0
    // on.
    const Visto vazios[] = {
        {"NFS", 0, 0, "NFSeRADU_DANFSE(0)"},
        {"XML", 0, 0, "Erro: Nenhum xml selecionado!"},
        {"MDF", 0, 0, "MDFeRADU_Damdfe(0)"},
        {"MDF", 1, 1, "MDFeRADU_ImprimirCancelamento(0)"},
        {"MDF", 2, 2, "MDFeRADU_ImprimirEncerramento(0)"},
        {"SAT", 0, 0, "SATRADU_Imprimir(0,false)"},
        {"SAT", 1, 1, "SATRADU_Imprimir(0,true)"},
        {"CON", 0, 0, "RLCartaoCliente(0,1)"},
        {"CON", 1, 1, "RLCartaoCliente(0,2)"},
        {"CON", 3, 3, "ImprimirFichaCliente(0)"},
        {"CON", 4, 4, "{etiqueta} etiqueta_imprimirend(false)"},
        {"CON", 5, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=CONTATO)"},
        {"FUN", 0, 18, "Erro: Não há ninguém selecionado para emitir o relatório!"},
        {"PRO", 0, 0, "TFrmAux_Etiquetas(Personalizada=false,PularModelo=false)"},
        {"PRO", 1, 1, "TFrmAux_Etiquetas(Personalizada=true,PularModelo=true)"},
        {"PRO", 2, 18, "Erro: Nenhum produto selecionado!"},
        {"CAI", 0, 1, "Erro: Nenhum cliente/fornecedor selecionado para o movimento!"},
        {"CAI", 2, 3, "Erro: Nenhum movimento selecionado!"},
        {"CAI", 4, 4, "TDM.BoletoCentral(EmailDestino=,GerarPDF=true,Modo=TODOS)"},
        {"CAI", 5, 5, "ImprimirReciboCaixa(0)"},
        {"CAI", 6, 6, "ImprimirDuplicata(0,5)"},
        {"CAI", 7, 7, "[Conta]"},
        {"CAI", 8, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=CAIXA)"},
        {"CAIREC", 0, 1, "Erro: Nenhum cliente/fornecedor selecionado para o movimento!"},
        {"CAIREC", 2, 3, "Erro: Nenhum movimento selecionado!"},
        {"CAIREC", 4, 4, "TDM.BoletoCentral(EmailDestino=,GerarPDF=true,Modo=TODOS)"},
        {"CAIREC", 5, 5, "ImprimirReciboCaixa(0)"},
        {"CAIREC", 6, 6, "ImprimirDuplicata(0,5)"},
        {"CAIREC", 7, 7, "[Conta]"},
        {"CAIREC", 8, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=CAIXA)"},
        {"VEN", 0, 18, "Erro: Nenhuma venda selecionada!"},
        {"COP", -1, 18, "Erro: Nenhuma compra selecionada!"},
        {"VAL", 0, 0, "ImprimirVale(0,,true,0,0)"},
        {"NTF", 0, 0, "ImprimirDuplicata(0,4)"},
        {"NTF", 1, 1, "NFeRADU_Danfe(0,false)"},
        {"NTF", 2, 2, "NFeRADU_Danfe(0,true)"},
        {"CRT", 0, 18, "Erro: Nenhum contrato selecionado!"},
        {"OSE", 0, 18, "Erro: Nenhuma O.S selecionada!"},
        {"RMA", -1, 18, "Erro: Nenhuma rma selecionada!"},
        {"ROM", -1, 18, "Erro: Nenhum romaneio selecionado!"},
        {"LOC", 0, 18, "Erro: Nenhuma locação selecionada!"},
        {"COR", 0, 0, "{etiqueta} etiqueta_imprimirend(false)"},
        {"AGP", 0, 0, "Erro: Nenhuma agenda/encomenda selecionada!"},
        {"NIN", 0, 0, "NFeRADU_Inutiliza_Imprime(0)"},
        {"NTC", 0, 0, "NFeRADU_CartaCorrecao_Imprimer(0)"},
    };
    // Results with a record selected, where one exists. ROM and AGP are refused as on the empty
    // grid, because no row was inserted for them. Positions 3 to 7 of the product are refused
    // since product 10 is not a composite one, and the rental's refusals come from the amounts it
    // lacks.
    const Visto cheios[] = {
        {"NFS", 0, 0, "NFSeRADU_DANFSE(0)"},
        {"XML", 0, 0, "ImprimirDanfeNFCe(<NFe/>)"},
        {"MDF", 0, 0, "MDFeRADU_Damdfe(0)"},
        {"MDF", 1, 1, "MDFeRADU_ImprimirCancelamento(0)"},
        {"MDF", 2, 2, "MDFeRADU_ImprimirEncerramento(0)"},
        {"SAT", 0, 0, "SATRADU_Imprimir(0,false)"},
        {"SAT", 1, 1, "SATRADU_Imprimir(0,true)"},
        {"CON", 0, 0, "RLCartaoCliente(2,1)"},
        {"CON", 1, 1, "RLCartaoCliente(2,2)"},
        {"CON", 3, 3, "ImprimirFichaCliente(2)"},
        {"CON", 4, 4, "{etiqueta} etiqueta_imprimiraddval(DETALHES0=MARIA CLIENTE|DETALHES1=|DETALHES2=, s/n/SP|DETALHES3=|DETALHES4=|DETALHES5=) etiqueta_imprimirend(false)"},
        {"CON", 5, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=CONTATO)"},
        {"FUN", 0, 0, "ImprimirReciboCesta(1,{mes},{ano})"},
        {"FUN", 1, 1, "ImprimirReciboCesta(1,{mes-1},{ano-1})"},
        {"FUN", 2, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=FUNCIONÁRIO)"},
        {"PRO", 0, 0, "TFrmAux_Etiquetas(Personalizada=false,PularModelo=false)"},
        {"PRO", 1, 1, "TFrmAux_Etiquetas(Personalizada=true,PularModelo=true)"},
        {"PRO", 3, 7, "Erro: O produto não é composto e você não pode definir receita !"},
        {"PRO", 9, 10, "TFrmAux_Etiquetas(Personalizada=false,PularModelo=false)"},
        {"CAI", 0, 0, "recibo_imprimir(LOJA TESTE,,CAMPINAS/SP,30,VENDA 1,MARIA CLIENTE,{hoje},1,1)"},
        {"CAI", 1, 1, "ImprimirRecibo(MARIA CLIENTE,VENDA 1,30,{hoje},1)"},
        {"CAI", 2, 2, "TDM.BoletoCentral(EmailDestino=,GerarPDF=false,Modo=EMITIR)"},
        {"CAI", 3, 3, "TDM.BoletoCentral(EmailDestino=,GerarPDF=false,Modo=TODOS)"},
        {"CAI", 4, 4, "TDM.BoletoCentral(EmailDestino=,GerarPDF=true,Modo=TODOS)"},
        {"CAI", 5, 5, "ImprimirReciboCaixa(1)"},
        {"CAI", 6, 6, "ImprimirDuplicata(1,5)"},
        {"CAI", 7, 7, "[Conta]"},
        {"CAI", 8, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=CAIXA)"},
        {"CAIREC", 0, 0, "recibo_imprimir(LOJA TESTE,,CAMPINAS/SP,30,VENDA 1,MARIA CLIENTE,{hoje},1,1)"},
        {"CAIREC", 1, 1, "ImprimirRecibo(MARIA CLIENTE,VENDA 1,30,{hoje},1)"},
        {"CAIREC", 2, 2, "TDM.BoletoCentral(EmailDestino=,GerarPDF=false,Modo=EMITIR)"},
        {"CAIREC", 3, 3, "TDM.BoletoCentral(EmailDestino=,GerarPDF=false,Modo=TODOS)"},
        {"CAIREC", 4, 4, "TDM.BoletoCentral(EmailDestino=,GerarPDF=true,Modo=TODOS)"},
        {"CAIREC", 5, 5, "ImprimirReciboCaixa(1)"},
        {"CAIREC", 6, 6, "ImprimirDuplicata(1,5)"},
        {"CAIREC", 7, 7, "[Conta]"},
        {"CAIREC", 8, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=CAIXA)"},
        {"VEN", 0, 0, "ImprimirVenda(1,true,false,false,1)"},
        {"VEN", 1, 1, "ImprimirVenda(1,true,true,false,1)"},
        {"VEN", 2, 2, "ImprimirVendaFiado(2,1,VENDA)"},
        {"VEN", 3, 3, "ImprimirVendaTicket(2,10)"},
        {"VEN", 4, 4, "ImprimirVendaPagto(1)"},
        {"VEN", 5, 5, "ImprimirParcelamento(VEN1,1,CAR_A4)"},
        {"VEN", 6, 6, "ImprimirParcelamento(VEN1,1,BOL)"},
        {"VEN", 7, 7, "ImprimirParcelamento(VEN1,1,PRO)"},
        {"VEN", 8, 8, "ImprimirVendaCusto(1)"},
        {"VEN", 9, 9, "RlCupomPromo(1,V)"},
        {"VEN", 10, 10, "ImprimirFatura(1,1)"},
        {"VEN", 11, 11, "ImprimirDuplicata(1,1)"},
        {"VEN", 12, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=VENDA)"},
        {"COP", 0, 0, "ImprimirCompra(1)"},
        {"COP", 1, 2, "TFrmAux_Etiquetas(Personalizada=false,PularModelo=false)"},
        {"COP", 3, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=COMPRA)"},
        {"VAL", 0, 0, "ImprimirVale(1,MOUSE,true,0,40)"},
        {"NTF", 0, 0, "ImprimirDuplicata(0,4)"},
        {"NTF", 1, 1, "NFeRADU_Danfe(0,false)"},
        {"NTF", 2, 2, "NFeRADU_Danfe(0,true)"},
        {"CRT", 0, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=CONTRATO)"},
        {"OSE", 0, 0, "ImprimirOSChamado(1,true)"},
        {"OSE", 1, 1, "ImprimirOSVisita(1,true)"},
        {"OSE", 2, 2, "ImprimirOSOrcamento(1)"},
        {"OSE", 3, 3, "ImprimirOSComprovante(1)"},
        {"OSE", 4, 4, "ImprimirOSFinal(1,true)"},
        {"OSE", 5, 5, "ImprimirOSFiado(2,1)"},
        {"OSE", 6, 6, "ImprimirOSTicket(2,10)"},
        {"OSE", 7, 7, "ImprimirOSPagto(1)"},
        {"OSE", 8, 8, "ImprimirParcelamento(OSE1,1,CAR_A4)"},
        {"OSE", 9, 9, "ImprimirParcelamento(OSE1,1,BOL)"},
        {"OSE", 10, 10, "ImprimirParcelamento(OSE1,1,PRO)"},
        {"OSE", 11, 11, "ImprimirOSCusto(1)"},
        {"OSE", 12, 12, "RlCupomPromo(1,S)"},
        {"OSE", 13, 13, "ImprimirFatura(1,2)"},
        {"OSE", 14, 14, "ImprimirDuplicata(1,2)"},
        {"OSE", 15, 15, "[Etiquetas]"},
        {"OSE", 16, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=ORDEMSERV)"},
        {"RMA", 0, 0, "ImprimirRMA(1)"},
        {"RMA", 1, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=RMA)"},
        {"ROM", -1, 18, "Erro: Nenhum romaneio selecionado!"},
        {"LOC", 0, 0, "ImprimirLoca(1)"},
        {"LOC", 1, 1, "ImprimirLocaFiado(2,1)"},
        {"LOC", 2, 2, "Erro: O valor pago em ticket não é superior ao da locação!"},
        {"LOC", 3, 3, "ImprimirLocaPagto(1)"},
        {"LOC", 4, 6, "Erro: A locação não está fechada ou não foi parcelada!"},
        {"LOC", 7, 7, "ImprimirFatura(1,3)"},
        {"LOC", 8, 8, "ImprimirDuplicata(1,3)"},
        {"LOC", 9, 18, "TDM.ExecuteDocumento(Nome=Modelo,Tipo=LOCAÇÃO)"},
        {"COR", 0, 0, "{etiqueta} etiqueta_imprimirend(false)"},
        {"AGP", 0, 0, "Erro: Nenhuma agenda/encomenda selecionada!"},
        {"NIN", 0, 0, "NFeRADU_Inutiliza_Imprime(0)"},
        {"NTC", 0, 0, "NFeRADU_CartaCorrecao_Imprimer(0)"},
    };
    const QDate hoje = QDate::currentDate();
    // Expands a table into the text percorrer produces: each range becomes one line per position
    // and the markers are filled in. {hoje} is left as it is, because the sweep writes the same
    // marker.
    auto esperado = [&](const auto &tabela) {
        QStringList r;
        for (const Visto &v : tabela)
            for (int i = v.de; i <= v.ate; ++i) {
                QString t = QString::fromUtf8(v.visto);
                // The layout is the same for every address label, so the tables name it by a
                // marker. The slashes between the fields are the line breaks that the sweep
                // replaced.
                t.replace("{etiqueta}", "etiqueta_imprimirstart([9][N][E][DETALHES0]/[8][N][E][DETALHES1]/"
                                        "[8][N][E][DETALHES2]/[8][N][E][DETALHES3]/[8][N][E][DETALHES4]/"
                                        "[8][N][E][DETALHES5],0,true)");
                t.replace("{mes}", QString::number(hoje.month())).replace("{ano}", QString::number(hoje.year()));
                // The year goes with the previous month and is not simply last year: in January
                // the markers give 12 and the year before, in March they give 2 and the current
                // year.
                t.replace("{mes-1}", QString::number(hoje.addMonths(-1).month()))
                    .replace("{ano-1}", QString::number(hoje.addMonths(-1).year()));
                r << QStringLiteral("%1 %2 %3").arg(QLatin1String(v.caso)).arg(i).arg(t);
            }
        // One multi-line string, so that a failure is reported by the test library as a
        // line-by-line difference and names the case and position that changed.
        return r.join('\n').toStdString();
    };
    EXPECT_EQ(percorrer(true).join('\n').toStdString(), esperado(vazios));
    EXPECT_EQ(percorrer(false).join('\n').toStdString(), esperado(cheios));

    // The case is found whatever the case of its letters; the sale's positions
    // 12 and 13 print production papers when the grid counts them as fixed.
    abrir("VEN", "WHERE VEN_CODIGO = 1");
    dm->UltimoRelatorioVenda = 13;
    impressoes.clear();
    // One position from each zone: 4 is an ordinary report, 12 and 13 are the production papers,
    // and 14 is the first template now that the fixed part ends at 13.
    for (int i : {4, 12, 13, 14})
        dm->DataCaseAfterReport(QStringLiteral("ven"), i, QStringLiteral("Modelo"));
    // What position 12 prints depends on TemProducao: the production sheet when it holds,
    // otherwise the same label routine as position 13. The expected text asks the same function,
    // so the test passes under both settings.
    EXPECT_EQ(impressoes.join(" "), QStringLiteral("ImprimirVendaPagto(1) %1(1,false) ImprimirVendaProdEtiq(1,false) "
                                                   "TDM.ExecuteDocumento(Nome=Modelo,Tipo=VENDA)")
                                        .arg(TemProducao() ? "ImprimirVendaProd" : "ImprimirVendaProdEtiq"));
}

// At position -1 no report is run, which leaves only the check for a selected record. The sale is
// called last and must add no message.
TEST_F(RelatoriosTest, EmptyGridsOfPurchasesRmaAndManifestsAreRefusedSalesNot)
{
    ui::ModalAnswers r;
    mensagens(r);
    abrir("VEN", "WHERE VEN_CODIGO = -1");
    abrir("COP", "WHERE COP_CODIGO = -1");
    abrir("RMA", "WHERE RMA_CODIGO = -1");
    abrir("ROM", "WHERE ROM_CODIGO = -1");
    for (const char *c : {"COP", "RMA", "ROM", "VEN"})
        dm->DataCaseAfterReport(QLatin1String(c), -1, QString());
    // The whole list is compared, so the order of the messages and the silence of the sale are
    // checked together.
    EXPECT_EQ(textos, (QStringList{"Erro: Nenhuma compra selecionada!", "Erro: Nenhuma rma selecionada!",
                                   "Erro: Nenhum romaneio selecionado!"}));
    EXPECT_TRUE(impressoes.isEmpty());
}

// Position 9 makes one label for each whole unit in stock and position 0 makes a single label
// whatever the stock. The price is the promotional one only while the promotion has not expired.
TEST_F(RelatoriosTest, StockLabelsAndPromotionalPrices)
{
    ui::ModalAnswers r;
    mensagens(r);
    // A stock of 2.7 must give two labels, where rounding would give three. The promotion ends
    // today and still counts, so the price is 35.
    exec("UPDATE PRODUTOS SET PRO_ESTOQUE = 2.7, PRO_VALORPROMO = 35, PRO_DATAPROMO = CURRENT_DATE "
         "WHERE PRO_CODIGO = 10");
    // Half a unit gives no label at all. The promotion ended yesterday, so the label from position
    // 0 must show the normal price of 25 and not 20.
    exec("UPDATE PRODUTOS SET PRO_ESTOQUE = 0.5, PRO_VALORPROMO = 20, PRO_DATAPROMO = CURRENT_DATE - 1 "
         "WHERE PRO_CODIGO = 14");
    abrir("PRO", "WHERE PRO_CODIGO = 10");
    dm->DataCaseAfterReport("PRO", 9, QString());
    EXPECT_EQ(linhasETI(), (QStringList{"MOUSE=35", "MOUSE=35"}));
    abrir("PRO", "WHERE PRO_CODIGO = 14");
    dm->DataCaseAfterReport("PRO", 9, QString());
    EXPECT_TRUE(linhasETI().isEmpty());
    dm->DataCaseAfterReport("PRO", 0, QString());
    EXPECT_EQ(linhasETI(), QStringList{"PENDRIVE=25"});
    // linhasETI has just run to the end of a table with one row, and that row is still the current
    // record, so the field can be read without moving back.
    EXPECT_EQ(DMTemp->ETI.FieldByName("PRO_VALORNORMAL").AsString(), "25");
    EXPECT_TRUE(impressoes.last().startsWith("TFrmAux_Etiquetas(")) << impressoes.last().toStdString();

    // Until the label screen lands, the rows wait for it behind the placeholder.
    entrypoints::Unregister(QStringLiteral("TFrmAux_Etiquetas"));
    bool placeholder = false;
    // Without a registered screen the handler falls back to a window of this title. Its object
    // name shows that it is the placeholder and not a real label screen.
    r.add(QString::fromUtf8("Impressão de Etiquetas"), [&](QDialog &d) {
        placeholder = d.objectName() == QLatin1String("FrmIndisponivel");
        apptest::saveScreen(&d, QStringLiteral("etiquetas_placeholder"));
        return 1;
    });
    dm->DataCaseAfterReport("PRO", 0, QString());
    EXPECT_TRUE(placeholder);
    // The label rows are filled in before the screen is asked for, so they are there even though
    // only the placeholder opened.
    EXPECT_EQ(linhasETI(), QStringList{"PENDRIVE=25"});
}

// Position 2 of a purchase makes as many labels as units bought, and a half goes to the nearest
// even number.
TEST_F(RelatoriosTest, PurchaseLabelsRoundHalvesToEven)
{
    ui::ModalAnswers r;
    mensagens(r);
    exec("INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, CURRENT_DATE, 3, 1)");
    // The two quantities are chosen to tell the rules apart: 2.5 becomes 2 and 3.5 becomes 4.
    // Rounding halves up would give 3 and 4, and cutting off would give 2 and 3.
    exec("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE) VALUES (1, 1, 10, 2.5)");
    exec("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE) VALUES (2, 1, 14, 3.5)");
    abrir("COP", "WHERE COP_CODIGO = 1");
    dm->DataCaseAfterReport("COP", 2, QString());
    EXPECT_TRUE(textos.isEmpty()) << textos.join("\n").toStdString();
    EXPECT_EQ(linhasETI(), (QStringList{"MOUSE=40", "MOUSE=40", "PENDRIVE=25", "PENDRIVE=25", "PENDRIVE=25",
                                        "PENDRIVE=25"}));
    // The handler opens the purchase items to build the labels and must leave them closed again.
    EXPECT_FALSE(dm->COI.Active());
    dm->DataCaseAfterReport("COP", 1, QString());
    // Position 1 takes no account of the quantities: two purchase lines give two rows, against the
    // six of position 2.
    EXPECT_EQ(linhasETI().size(), 2);
}

// First the text of an address label, then its way to the label printer.
TEST_F(RelatoriosTest, AddressLabels)
{
    ui::ModalAnswers r;
    mensagens(r);
    // Line feed comes first and carriage return second. The comparison is exact, so the order
    // matters.
    const QString sep = "\n\r";
    // Parts left empty disappear together with their line. A missing house number is written as
    // "s/n", and the name is followed by a blank line, hence the two separators.
    EXPECT_EQ(TDM::EtiquetaCorrespondencia("ANA", "RUA A", "", "", "", "", "", "01000-000"),
              "ANA" + sep + sep + "RUA A, s/n" + sep + "CEP: 01000-000");
    // With everything but the postcode filled in, number and complement join the street line, city
    // and state share a line, and no "CEP" line is written.
    EXPECT_EQ(TDM::EtiquetaCorrespondencia("ANA", "RUA A", "10", "AP 2", "CENTRO", "SAO PAULO", "SP", ""),
              "ANA" + sep + sep + "RUA A, 10, AP 2" + sep + "CENTRO" + sep + "SAO PAULO/SP");

    // A dataset in memory with a single text field is enough, since EtiquetaEndereco is told which
    // dataset and which field to read.
    vxdb::MemDataSet ds;
    ds.AddFieldDef("TXT", vxdb::FieldType::String, 500);
    ds.Open();
    ds.Append();
    // Eight lines, which must arrive as eight separate values, DETALHES0 to DETALHES7.
    ds.FieldByName("TXT").setAsString("L0\nL1\nL2\nL3\nL4\nL5\nL6\nL7");
    ds.Post();
    dm->EtiquetaEndereco(ds, "TXT");
    // One label takes three calls in a fixed order: start with the layout, add the values, end.
    // The assertion is fatal because the lines below index into the list.
    ASSERT_EQ(impressoes.size(), 3);
    EXPECT_TRUE(impressoes[0].startsWith("etiqueta_imprimirstart([9][N][E][DETALHES0]"));
    EXPECT_EQ(impressoes[1], "etiqueta_imprimiraddval(DETALHES0=L0|DETALHES1=L1|DETALHES2=L2|DETALHES3=L3|"
                             "DETALHES4=L4|DETALHES5=L5|DETALHES6=L6|DETALHES7=L7)");
    EXPECT_EQ(impressoes[2], "etiqueta_imprimirend(false)");
}

// Two commands undo deliveries: the first for the selected item alone, the second for every item
// of the sale it belongs to. Sale 1 therefore gets a second item, and both items are entered as
// fully delivered.
TEST_F(RelatoriosTest, CancellingDeliveries)
{
    exec("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
         "VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE) VALUES (2, 1, 14, 1, 1, 25, 0, 0, 0)");
    exec("INSERT INTO ENTREGUE (ENG_CODIGO, VEI_CODIGO, VEN_CODIGO, CON_CODIGO, PRO_CODIGO, ENG_DATA, ENG_QTDE) "
         "VALUES (2, 2, 1, 2, 14, CURRENT_DATE, 1)");
    exec("INSERT INTO ENTREGAR (VEI_CODIGO, VEN_CODIGO, CON_CODIGO, PRO_CODIGO, ENT_DATA, ENT_TIPO, FUN_CODIGO, "
         "ENT_DATASAIDA, ENT_QTDE, ENT_ENTREGUE) VALUES (1, 1, 2, 10, CURRENT_DATE, 1, 1, CURRENT_DATE, 2, 2)");
    exec("INSERT INTO ENTREGAR (VEI_CODIGO, VEN_CODIGO, CON_CODIGO, PRO_CODIGO, ENT_DATA, ENT_TIPO, FUN_CODIGO, "
         "ENT_DATASAIDA, ENT_QTDE, ENT_ENTREGUE) VALUES (2, 1, 2, 14, CURRENT_DATE, 1, 1, CURRENT_DATE, 1, 1)");

    // Empty list.
    DMQuery->QENT.Close();
    // No item has code -1, so the list is open but empty, and the command must stop with a
    // message.
    DMQuery->QENT.setSQL("SELECT * FROM VW_ENTREGAR WHERE VEI_CODIGO = -1");
    DMQuery->QENT.Open();
    {
        // The block limits the life of the answers to one command, so the next one can be given
        // others.
        ui::ModalAnswers r;
        mensagens(r);
        entrypoints::RunCommand("CancelarEntregacolocanovamenteparaentregar1Click", QString(), nullptr);
    }
    EXPECT_EQ(textos, QStringList{"Erro: Nenhuma entrega a realizar!"});

    DMQuery->QENT.Close();
    DMQuery->QENT.setSQL("SELECT * FROM VW_ENTREGAR");
    DMQuery->QENT.Open();
    // The command works on the current row of the list, so the cursor has to be placed on item 1
    // first.
    ASSERT_TRUE(DMQuery->QENT.Locate("VEI_CODIGO", 1));
    textos.clear();
    {
        ui::ModalAnswers r;
        mensagens(r);
        entrypoints::RunCommand("CancelarEntregacolocanovamenteparaentregar1Click", QString(), nullptr);
    }
    // Only the last text is compared, because the confirmation question was recorded before it.
    EXPECT_EQ(textos.last(), "Concluído: Cancelamento realizado com sucesso!");
    // The delivery record of item 1 is gone and its delivered quantity is back to 0, while item 2
    // of the same sale keeps both.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ENTREGUE WHERE VEI_CODIGO = 1"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ENTREGUE WHERE VEI_CODIGO = 2"), "1");
    // The cast drops the decimals of the quantity, so the result can be compared as a plain "0".
    EXPECT_EQ(value("SELECT CAST(ENT_ENTREGUE AS INTEGER) FROM ENTREGAR WHERE VEI_CODIGO = 1"), "0");
    EXPECT_EQ(value("SELECT CAST(ENT_ENTREGUE AS INTEGER) FROM ENTREGAR WHERE VEI_CODIGO = 2"), "1");
    // Cancelling a single item leaves FUN_CODIGO in place, unlike the command for the whole sale
    // further down, which clears it.
    EXPECT_EQ(value("SELECT FUN_CODIGO FROM ENTREGAR WHERE VEI_CODIGO = 1"), "1");
    // The list must still stand on the item that was cancelled once the command is done.
    EXPECT_EQ(DMQuery->QENT.FieldByName("VEI_CODIGO").AsInteger(), 1);

    // Answered no: nothing changes.
    {
        ui::ModalAnswers r;
        // Answer 2 declines the confirmation. The one delivery record left, that of item 2, must
        // survive.
        mensagens(r, 2);
        entrypoints::RunCommand("CancelarEntregadaVendaSelecionada1Click", QString(), nullptr);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM ENTREGUE WHERE VEN_CODIGO = 1"), "1");

    {
        ui::ModalAnswers r;
        mensagens(r);
        entrypoints::RunCommand("CancelarEntregadaVendaSelecionada1Click", QString(), nullptr);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM ENTREGUE WHERE VEN_CODIGO = 1"), "0");
    // Both items must be back in the state before dispatch: nothing delivered, no departure date
    // and no FUN_CODIGO.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ENTREGAR WHERE VEN_CODIGO = 1 AND FUN_CODIGO IS NULL "
                    "AND ENT_DATASAIDA IS NULL AND ENT_ENTREGUE = 0"),
              "2");
}

// Cancelling writes to two tables, which must change together or not at all.
TEST_F(RelatoriosTest, FailedCancellationLeavesBothTablesAsBefore)
{
    exec("INSERT INTO ENTREGAR (VEI_CODIGO, VEN_CODIGO, CON_CODIGO, PRO_CODIGO, ENT_DATA, ENT_TIPO, FUN_CODIGO, "
         "ENT_DATASAIDA, ENT_QTDE, ENT_ENTREGUE) VALUES (1, 1, 2, 10, CURRENT_DATE, 1, 1, CURRENT_DATE, 2, 2)");
    // The second statement fails: the first one must be undone with it.
    exec("CREATE EXCEPTION E_TESTE_ENTREGA 'falha'");
    // The trigger rejects every update of ENTREGAR. Removing the delivery record still works, so
    // the failure comes between the two changes, which is the moment under test.
    exec("CREATE TRIGGER T_TESTE_ENTREGA FOR ENTREGAR BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE_ENTREGA; END");
    DMQuery->QENT.Close();
    DMQuery->QENT.setSQL("SELECT * FROM VW_ENTREGAR");
    DMQuery->QENT.Open();
    ASSERT_TRUE(DMQuery->QENT.Locate("VEI_CODIGO", 1));
    ui::ModalAnswers r;
    mensagens(r);
    // Called directly on the module and not by name, and the exception has to reach the caller
    // instead of being swallowed.
    EXPECT_ANY_THROW(dm->CancelarEntregacolocanovamenteparaentregar1Click(nullptr));
    // The delivery record is there again and the quantity is still 2, so the removal was rolled
    // back along with the failed update.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ENTREGUE WHERE VEI_CODIGO = 1"), "1");
    EXPECT_EQ(value("SELECT CAST(ENT_ENTREGUE AS INTEGER) FROM ENTREGAR WHERE VEI_CODIGO = 1"), "2");
}

// Runs the account statement from the questions to the preview and checks the printed text,
// including the balance carried over from before the period.
TEST_F(RelatoriosTest, StatementOfAnAccountSavedAsPdf)
{
    // Forty days is longer than any month, so this entry always falls before the period and counts
    // only in the previous balance. The two entries that follow, 5 and 2 days old, always fall
    // inside it.
    exec("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_PAGAMENTO, CON_CODIGO, CAI_HISTORICO, CAI_CATEGORIA, "
         "CAI_CREDITO, CAI_DEBITO, CAI_PLANO) VALUES (910, CURRENT_DATE - 40, CURRENT_DATE - 40, 2, 'ABERTURA', "
         "'OUTROS', 100, 0, 'BANCO')");
    exec("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_PAGAMENTO, CON_CODIGO, CAI_HISTORICO, CAI_CATEGORIA, "
         "CAI_CREDITO, CAI_DEBITO, CAI_PLANO) VALUES (911, CURRENT_DATE - 5, CURRENT_DATE - 5, 2, 'VENDA 7', "
         "'VENDAS', 50, 0, 'BANCO')");
    exec("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_PAGAMENTO, CON_CODIGO, CAI_HISTORICO, CAI_CATEGORIA, "
         "CAI_CREDITO, CAI_DEBITO, CAI_PLANO) VALUES (912, CURRENT_DATE - 2, CURRENT_DATE - 2, 2, 'ALUGUEL', "
         "'DESPESAS', 0, 30, 'BANCO')");
    abrir("CAI", "WHERE CAI_CODIGO = 911");
    const QString pdf = testutil::buildPath(QStringLiteral("screens/extrato_financeiro.pdf"));
    // The folder for saved screens may not exist yet in a new build directory, and the PDF is
    // written into it.
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // The preview is given an invented printer, so the test does not depend on one being
    // installed.
    vxpreview::setPrinterList([] { return QStringList{QStringLiteral("Teste")}; });
    // Restores the real printer list however the test ends, including the early return of a failed
    // assertion.
    auto semLista = qScopeGuard([] { vxpreview::setPrinterList(nullptr); });
    ui::ModalAnswers r;
    mensagens(r);
    // Picks the account by its text, as a user would. The cast to a reference throws if the window
    // is of another type, so a changed dialog cannot go unnoticed.
    r.add("Conta", [](QDialog &d) {
        auto &f = dynamic_cast<TFormValue &>(d);
        if (auto *c = qobject_cast<QComboBox *>(f.Input))
            c->setCurrentIndex(c->findText("BANCO"));
        return 1;
    });
    // Both dates are accepted as offered. That makes the period line checked in the PDF a test of
    // the defaults: from one month ago until today.
    r.add("Período - Início", 1);
    r.add("Período - Fim", 1);
    // The checks inside the answer run only if the preview opens. This flag makes the test fail
    // when it does not.
    bool visto = false;
    r.add("TFrmPreviewFR", [&](QDialog &d) {
        auto *f = qobject_cast<TFrmPreviewFR *>(&d);
        // A non-fatal check, because the fatal kind returns without a value and cannot be used in
        // a function that has to return the answer.
        EXPECT_NE(f, nullptr);
        if (f) {
            // The prepared pages belong to the preview window, so they are saved while it is still
            // open.
            vxreport::savePdf(f->Prepared(), pdf);
            d.resize(1000, 700);
            apptest::saveScreen(&d, "extrato_financeiro_preview");
            visto = true;
        }
        return 2;
    });
    dm->DataCaseAfterReport("CAI", 7, QString());
    ASSERT_TRUE(visto) << textos.join("\n").toStdString();
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps the columns in place. The
    // program pdftotext must be installed on the machine.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Also false if the program could not be started, so a missing tool ends the test here and not
    // in a confusing text comparison.
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains("EXTRATO FINANCEIRO")) << texto.toStdString();
    const QDate hoje = QDate::currentDate();
    EXPECT_TRUE(texto.contains("conta BANCO, período de " + hoje.addMonths(-1).toString("dd/MM/yyyy") + " até " +
                               hoje.toString("dd/MM/yyyy")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("SALDO")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("SALDO ANTERIOR")) << texto.toStdString();
    // The closing balance: 100 carried over, plus 50 received, less 30 paid. Without the earlier
    // entry it would be 20,00.
    EXPECT_TRUE(texto.contains("120,00")) << texto.toStdString();
}

} // namespace
