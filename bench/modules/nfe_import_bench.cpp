// A supplier's NF-e of 500 items (250 of them products the store knows by
// their GTIN, 250 new ones, three duplicates) imported as a purchase on the
// app tests' store: the XML file loaded into the import's component, the
// review list built, "IMPORTAR F2" with its questions answered (the payables
// booked from the duplicates), up to the committed purchase with its items,
// products, bar codes and payables. Each run works on a fresh copy of the
// store, made outside the timing (goal: at most 1 s on one core).
//
// Build and run: cmake --build build --target bench_modules_nfe_import &&
//                QT_QPA_PLATFORM=offscreen taskset -c 0 build/bin/bench_modules_nfe_import
#include "appfixture.h"
#include "dfenfe.h"
#include "dm.h"
#include "dmtemp.h"
#include "formauximportanfecompra.h"
#include "platform/ui/modal.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times the import in rounds that share one note file and one template database, while each round
// opens its own copy through new data modules. The note and the store's products meet only through
// gtinBench, which gives both sides the same code for the same index. The SQL helpers work on the
// global DM, so a round must have its TDM open before it adds the known products. Those products
// go in before the clock starts, and the row counts are read after it has been sampled for the
// last time.
constexpr int kItens = 500;
// Known product i takes the GTIN of item 2i, so this must stay at or below half of kItens; above
// that, some products would carry a GTIN the note does not have.
constexpr int kConhecidos = 250;
// The known products take codes 1000 to 1249, which must stay below the generator value set at the
// end of produtosConhecidos.
constexpr int kPrimeiroProduto = 1000;

// Pads the index to ten digits after the prefix 789, so every index gives a distinct code of 13
// digits: 42 becomes 7890000000042.
QString gtinBench(int i)
{
    return QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
}

// The note's XML as its supplier's program writes it.
QString notaBench()
{
    TRADuNFe nfe;
    nfe.Configuracoes().WebServices().setUF(QStringLiteral("SP"));
    NotaFiscal &nf = nfe.NotasFiscais().Add();
    TNFe &n = nf.NFe();
    n.InfNFe.versao = 4.00;
    n.Ide.cUF = 35;
    n.Ide.cNF = 10203040;
    n.Ide.natOp = QStringLiteral("VENDA");
    n.Ide.mod = 55;
    n.Ide.serie = 1;
    n.Ide.nNF = 9001;
    n.Ide.dEmi = QDateTime(QDate(2026, 12, 10), QTime(9, 30));
    n.Ide.tpNF = tnSaida;
    n.Ide.cMunFG = 3550308;
    n.Ide.tpAmb = taProducao;
    n.Emit.CNPJCPF = QStringLiteral("11222333000181");
    n.Emit.xNome = QStringLiteral("INFO DISTRIBUIDORA LTDA");
    n.Emit.xFant = QStringLiteral("INFO");
    n.Emit.enderEmit.xLgr = QStringLiteral("AV PAULISTA");
    n.Emit.enderEmit.nro = QStringLiteral("1000");
    n.Emit.enderEmit.xBairro = QStringLiteral("BELA VISTA");
    n.Emit.enderEmit.cMun = 3550308;
    n.Emit.enderEmit.xMun = QStringLiteral("SAO PAULO");
    n.Emit.enderEmit.UF = QStringLiteral("SP");
    n.Emit.enderEmit.CEP = 1310100;
    n.Emit.IE = QStringLiteral("110042490114");
    n.Dest.CNPJCPF = QStringLiteral("11444777000161");
    n.Dest.xNome = QStringLiteral("LOJA TESTE");
    rtl::Currency total;
    for (int i = 0; i < kItens; ++i) {
        TDetCollectionItem *d = n.Det.New();
        TProd &p = d->Prod;
        p.nItem = i + 1;
        p.cProd = QString::number(i + 1);
        p.cEAN = gtinBench(i);
        p.cEANTrib = p.cEAN;
        p.xProd = QStringLiteral("PRODUTO DE TESTE %1").arg(i);
        p.NCM = QStringLiteral("84716053");
        p.CFOP = QStringLiteral("5102");
        p.uCom = QStringLiteral("UN");
        p.uTrib = p.uCom;
        // Quantities cycle through 1 to 7 and prices through 10 to 22, so the lines differ but are
        // the same in every run. Item index 20 has quantity 7 at price 17, so its vProd is 119.
        p.qCom = rtl::Currency(double(1 + i % 7));
        p.qTrib = p.qCom;
        p.vUnCom = 10.0 + i % 13;
        p.vUnTrib = p.vUnCom;
        p.vProd = rtl::Currency(p.qCom.toDouble() * p.vUnCom);
        d->Imposto.IPI.CST = ipi50;
        d->Imposto.IPI.vIPI = rtl::Currency(1.0);
        // Each line adds its IPI of 1 as well as its product value, so index 20 adds 120. The
        // duplicates and the payment below are both taken from this sum and therefore agree with
        // each other.
        total += p.vProd + d->Imposto.IPI.vIPI;
    }
    n.Total.ICMSTot.vProd = total;
    n.Total.ICMSTot.vNF = total;
    // Divides the raw integer, which drops any remainder. The third duplicate takes what is left,
    // so the three add up to the total exactly: a raw total of 100 gives 33, 33 and 34.
    const rtl::Currency parcela = rtl::Currency::fromRaw(total.raw() / 3);
    for (int i = 0; i < 3; ++i) {
        TDupCollectionItem *dup = n.Cobr.Dup.New();
        dup->nDup = QString::number(i + 1);
        // Due on the 10th of January, February and March 2027. The month is 1 + i, so this form
        // holds for at most twelve duplicates.
        dup->dVenc = QDateTime(QDate(2027, 1 + i, 10), QTime());
        dup->vDup = i < 2 ? parcela : total - parcela - parcela;
    }
    TpagCollectionItem *pag = n.pag.New();
    pag->tPag = tpag15;
    pag->vPag = total;
    return nf.GerarXML();
}

// Runs one statement without parameters and commits it on the current DM's transaction, so a TDM
// must exist with its database open.
void executarBench(const QString &sql)
{
    TDM &dm = *DM;
    vxdb::UnitOfWork work(dm.DBTrans);
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(sql);
    q.ExecSQL();
    work.CommitRetaining();
}

// Prepares both inserts once and rebinds them for each product, with one commit for all the rows.
void produtosConhecidos()
{
    TDM &dm = *DM;
    vxdb::UnitOfWork work(dm.DBTrans);
    vxdb::Query pro(&dm.BaseDados, &dm.DBTrans);
    // PRO_CODBARRAS gets an internal code such as INT1000, not a GTIN. For these products the
    // note's GTIN stands only in PRODUTOSCOD, so that table is what can link them to the note's
    // items.
    pro.setSQL(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_UNIDADE, "
                              "PRO_ATIVO, PRO_ESTOQUE, PRO_CUSTO, PRO_QTDELOTE, PRO_VALOR1, NFA_CODIGO) VALUES "
                              "(:CODIGO, :NOME, :GTIN, 1, 'UN', 0, 5, 9, 1, 20, 1)"));
    vxdb::Query prc(&dm.BaseDados, &dm.DBTrans);
    prc.setSQL(QStringLiteral("INSERT INTO PRODUTOSCOD (PRC_UUID, PRO_CODIGO, PRC_GTIN, PRC_GTINTRIB) VALUES "
                              "(:UUID, :CODIGO, :GTIN, :GTIN2)"));
    for (int i = 0; i < kConhecidos; ++i) {
        const int codigo = kPrimeiroProduto + i;
        pro.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        pro.ParamByName(QStringLiteral("NOME")).setAsString(QStringLiteral("CADASTRADO %1").arg(i));
        pro.ParamByName(QStringLiteral("GTIN")).setAsString(QStringLiteral("INT%1").arg(codigo));
        pro.ExecSQL();
        // The product code fills the last twelve digits, which makes a distinct text of 36
        // characters for each row: code 1000 ends in 000000001000.
        prc.ParamByName(QStringLiteral("UUID"))
            .setAsString(QStringLiteral("00000000-0000-0000-0000-%1").arg(codigo, 12, 10, QLatin1Char('0')));
        prc.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        // Every other item of the note is a known product.
        prc.ParamByName(QStringLiteral("GTIN")).setAsString(gtinBench(i * 2));
        // Both GTIN columns get the same value, as cEAN and cEANTrib do in the note. Product i = 3
        // gets the code of index 6, which is the note's item 7; the items with an odd index stay
        // unknown.
        prc.ParamByName(QStringLiteral("GTIN2")).setAsString(gtinBench(i * 2));
        prc.ExecSQL();
    }
    work.CommitRetaining();
    // Moves the product generator past the codes inserted by hand, so that a code drawn from it
    // later cannot repeat one of 1000 to 1249.
    executarBench(QStringLiteral("SET GENERATOR GEN_PRODUTOS_ID TO 2000"));
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform when it is constructed. It replaces
    // any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
    caixa_configurar(apptest::cashBookConfig());

    const QString modelo = pasta.filePath(QStringLiteral("MODELO.FDB"));
    // The template is made once and only copied afterwards. With forced writes Firebird writes its
    // pages through to the disk, so the measured commit includes that cost.
    const QString erros = apptest::makeStoreDatabase(modelo, /*forcedWrites=*/true);
    if (!erros.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(erros));
        return 1;
    }
    const QString arquivoXML = pasta.filePath(QStringLiteral("nota.xml"));
    {
        // The inner block closes the file, and so flushes it, before the first round reads it.
        QFile f(arquivoXML);
        f.open(QIODevice::WriteOnly);
        f.write(notaBench().toUtf8());
    }

    constexpr int kRodadas = 3;
    std::vector<double> tempos;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        // A new name per round is needed because QFile::copy does not overwrite an existing file.
        const QString caminho = pasta.filePath(QStringLiteral("DB%1.FDB").arg(rodada));
        QFile::copy(modelo, caminho);
        auto dm = std::make_unique<TDM>();
        dm->BaseDados.setDatabaseName(caminho);
        dm->BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        dm->BaseDados.Open();
        dm->AttachManager();
        auto temp = std::make_unique<TDMTemp>();
        temp->DataModuleCreate();
        // Needs the open database, since it works through DM, and belongs to the setup that is not
        // timed.
        produtosConhecidos();

        // The answers are in place before the clock starts, so the import's questions do not wait
        // for a person.
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Importar Nota"), ui::mrOk);
        respostas.add(QStringLiteral("Lançamento financeiro"), ui::mrCancel);
        respostas.add(QStringLiteral("Concluído"), ui::mrOk);

        QElapsedTimer relogio;
        relogio.start();
        // Declared before the window that is built on it, so it is destroyed after the window.
        TRADuNFe importacao;
        importacao.NotasFiscais().LoadFromFile(arquivoXML);
        TFrmAuxImportaNFECompra janela(importacao);
        // The three readings all count from the same start and are cumulative. The printed stages
        // are their differences: readings of 40, 100 and 400 ms print as 40, 60 and 300.
        const double carga = double(relogio.nsecsElapsed()) / 1e6;
        // The form's handlers are called directly and the window is never shown, so the time holds
        // their work without waiting for events.
        janela.FormShow();
        const double lista = double(relogio.nsecsElapsed()) / 1e6;
        janela.BtnImportarClick();
        const double ms = double(relogio.nsecsElapsed()) / 1e6;
        std::printf("  arquivo e janela %.1f ms, lista %.1f ms, gravação %.1f ms\n", carga, lista - carga, ms - lista);
        tempos.push_back(ms);

        vxdb::Query q(&dm->BaseDados, &dm->DBTrans);
        // RDB$DATABASE has a single row, so the three counts come back as one record. They are
        // printed beside the time to show what the round wrote; the program does not stop on them.
        q.setSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM COMPRASITENS), (SELECT COUNT(*) FROM PRODUTOS), "
                                "(SELECT COUNT(*) FROM CAIXA WHERE CAI_ID STARTING WITH 'COP') FROM RDB$DATABASE"));
        q.Open();
        std::printf("rodada %d: %.1f ms (itens %d, produtos %d, parcelas %d, janela %d)\n", rodada + 1, ms,
                    q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), janela.ModalResult());
        q.Close();
        temp.reset();
        dm.reset();
    }
    // Sorting puts the best time first and the median in the middle. With three rounds the index
    // is 3 / 2 = 1, the second of the three; an even number of rounds would give the upper of the
    // two middle values.
    std::sort(tempos.begin(), tempos.end());
    std::printf("500 itens, do arquivo à compra gravada: mediana %.1f ms, melhor %.1f ms (meta: 1000 ms)\n",
                tempos[tempos.size() / 2], tempos.front());
    return 0;
}
