/*
 * Builds a complete store in a temporary folder and prints sale and purchase receipts from it.
 * Loja fills the database from SQL fixtures, replaces process-wide state such as the clock, the
 * program path and the printers, and then opens the data modules; its destructor undoes this. A
 * receipt follows one path: write the settings, print to a file in the folder, read the file and
 * remove it. As that state is shared by the process, only one Loja should be alive at a time.
 */
#include "vendas_teste.h"

#include "appfixture.h"
#include "imprimircompra.h"
#include "imprimirvenda.h"
#include "inicio.h"
#include "itensvendacupom.h"
#include "platform/rtl/dateutils.h"
#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_caixa.h"
#include "vx_inifile.h"
#include "vx_relcupom.h"

#include <QFile>

namespace vendasteste {

QStringList ImpressorasVenda::printerNames() const
{
    return {QStringLiteral("Laser"), QStringLiteral("Termica")};
}

QString ImpressorasVenda::defaultPrinter() const
{
    return QStringLiteral("Laser");
}

// The name is ignored, so both printers report the same details.
os::PrinterDetails ImpressorasVenda::details(const QString &) const
{
    return {QStringLiteral("ipp://localhost/ipp"), false, 800};
}

// On failure the constructor returns early with erro set and dm and temp still null, so callers
// must look at erro before using the store.
Loja::Loja(const QStringList &extras) : pasta(testutil::tempDir())
{
    const QString banco = pasta->filePath(QStringLiteral("DBEMPRESA.FDB"));
    erro = apptest::makeStoreDatabase(banco);
    if (!erro.isEmpty())
        return;
    // The fixture connection lives only inside this block and is closed before the data module
    // opens the same file. The sale rows go in first, so the extra fixtures can refer to them.
    try {
        fbtest::Database db(banco);
        for (const QString &arquivo : QStringList{QStringLiteral("printing/vendas/vendas.sql")} + extras)
            for (const QString &sql : apptest::statementsOf(testutil::fixture(arquivo)))
                db.execute(sql);
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
        return;
    }
    // The clock stands still at 18:00 on 5 March 2026, so dates taken from it print the same in
    // every run.
    rtl::setTestClock(QDateTime(QDate(2026, 3, 5), QTime(18, 0)));
    // The last part names a program inside the folder; this is what makes the folder the place of
    // impressao.ini.
    vxinifile::setProgramPath(pasta->filePath(QStringLiteral("tervalo")));
    vxinifile::setRetryDelay(0);
    // The printer system is registered by address, so this object has to stay where it is until
    // the destructor takes it out again; copying is disabled in the class.
    os::setPrinterSystem(&impressoras);
    dm = std::make_unique<TDM>();
    dm->BaseDados.setDatabaseName(banco);
    dm->BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    dm->BaseDados.Open();
    dm->AttachManager();
    inicio::formatosDePreco(*dm);
    caixa_configurar(apptest::cashBookConfig());
    temp = std::make_unique<TDMTemp>();
    // Its datasets open with their fields' money and display settings, as
    // the program starts them.
    temp->DataModuleCreate();
    dm->CFG.Open();
    dm->REG.Open();
    // Drops whatever receipt settings an earlier store or test left in the shared configuration.
    CupomConfig() = TCupomConfig();
    cupom_fontformatos(0);
}

Loja::~Loja()
{
    // Taken down in the reverse order of building, the temporary module before the main one. The
    // folder is the first member declared and so is destroyed last, after the database has been
    // let go. The destructor also runs when the constructor returned early; resetting the null
    // pointers then does nothing.
    temp.reset();
    dm.reset();
    os::setPrinterSystem(nullptr);
    vxinifile::setRetryDelay(1000);
    vxinifile::setProgramPath(QString());
    rtl::clearTestClock();
}

QString Loja::caminho(const QString &nome) const
{
    return pasta->filePath(nome);
}

void Loja::exec(const QString &sql)
{
    fbtest::Database db(pasta->filePath(QStringLiteral("DBEMPRESA.FDB")));
    db.execute(sql);
}

void Loja::ini(const QString &texto)
{
    // Opening for writing empties the file, so each call replaces all the settings instead of
    // adding to them.
    QFile f(caminho(QStringLiteral("impressao.ini")));
    if (f.open(QIODevice::WriteOnly))
        f.write(texto.toUtf8());
}

void Loja::iniTexto(int largura, const QString &extra, const QString &geral)
{
    // geral follows FORMATO directly, so its keys still belong to [GERAL]; extra comes last and
    // may open sections of its own. Only the middle text goes through arg, so percent signs in
    // geral or extra are left alone, and the width fills both places marked %1.
    ini(QStringLiteral("[RELATORIOS]\nVENDA=1\n[GERAL]\nFORMATO=3\n") + geral +
        QStringLiteral(
                       "[CUPOM_PADRAO]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=%1\nPORTA=%2\n"
                       "[CUPOM_COZINHA1]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=%1\nPORTA=%3\n")
            .arg(largura)
            .arg(caminho(QStringLiteral("cupom.prn")), caminho(QStringLiteral("cozinha.prn"))) +
        extra);
}

QByteArray Loja::recibo(const QString &arquivo)
{
    QFile f(caminho(arquivo));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = f.readAll();
    f.close();
    // Removing the file keeps a later call from returning this receipt again when nothing new was
    // printed; a missing file gives empty bytes.
    f.remove();
    return bytes;
}

void Loja::monta(int venda)
{
    dm->DataCase.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), 0,
                                QVariantMap{{QStringLiteral("CODIGO"), venda}});
    // The temporary VEN is closed and opened again before the lines are filled, so the rows of the
    // sale mounted before do not remain.
    temp->VEN.Close();
    temp->VEN.Open();
    MontaItensVendaCupom();
}

namespace {

// The blocks of one sale on a text receipt of that width, written to cupom.prn.
QByteArray blocos(Loja &l, int venda, int largura, const std::function<void()> &corpo,
                  const QString &geral = QString())
{
    l.iniTexto(largura, QString(), geral);
    l.monta(venda);
    // The blocks are called directly rather than through a whole document, so the shared
    // configuration is set here by hand, with the same width and file as in the ini text.
    TCupomConfig &c = CupomConfig();
    c = TCupomConfig();
    c.Modelo = 0;
    c.Largura = largura;
    c.Printer = l.caminho(QStringLiteral("cupom.prn"));
    cupom_fontformatos(0);
    cupom_start();
    corpo();
    cupom_end(false, false, QString());
    return l.recibo();
}

std::function<void()> itens(double total, double entrega)
{
    // The amounts are captured by value because the block runs later, inside blocos. For sale 903
    // they are a total of 105 and a delivery fee of 5.
    return [total, entrega] {
        ImprimirItensVendaCupom(rtl::Currency(total), rtl::Currency(entrega), rtl::Currency(), rtl::Currency());
    };
}

// The customer block and the blocks of three notes (NF-e, NFC-e, CF-e).
QByteArray clienteENotas(Loja &l, int largura)
{
    return blocos(l, 901, largura, [&l] {
        // blocos has already mounted sale 901 when this body runs; the customer is placed here,
        // just before the block that prints it.
        l.dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 2"), 0);
        ImprimirDadosClienteCupom(true);
        for (int nota : {931, 932, 933})
            ImprimirDadosNotaCupom(nota);
    }, QStringLiteral("MODELOVENDA=1\n"));
}

QByteArray venda(Loja &l, int codigo, bool cozinha = false)
{
    l.iniTexto(48);
    ImprimirVenda(codigo, false, false, cozinha, 1);
    // The file read has to follow the same flag as the print call, since the kitchen copy goes to
    // a port of its own.
    return l.recibo(cozinha ? QStringLiteral("cozinha.prn") : QStringLiteral("cupom.prn"));
}

QByteArray compra(Loja &l, int codigo)
{
    // Always asked: the answer keeps the receipt preselected by GERAL/FORMATO.
    l.iniTexto(48);
    ImprimirCompra(codigo);
    return l.recibo();
}

} // namespace

QList<ReciboVenda> recibosVenda()
{
    // Sales 901 and 902 each appear at two widths with the same amounts, so a difference between
    // those files comes from the layout alone.
    return {
        {QStringLiteral("itens_sem_desconto_48.prn"), [](Loja &l) { return blocos(l, 901, 48, itens(120, 0)); }},
        {QStringLiteral("itens_com_desconto_48.prn"), [](Loja &l) { return blocos(l, 902, 48, itens(106, 0)); }},
        {QStringLiteral("itens_taxa_entrega_48.prn"), [](Loja &l) { return blocos(l, 903, 48, itens(105, 5)); }},
        {QStringLiteral("itens_40_colunas.prn"), [](Loja &l) { return blocos(l, 902, 40, itens(106, 0)); }},
        {QStringLiteral("itens_29_colunas.prn"), [](Loja &l) { return blocos(l, 901, 29, itens(120, 0)); }},
        {QStringLiteral("cliente_e_notas_48.prn"), [](Loja &l) { return clienteENotas(l, 48); }},
        {QStringLiteral("cliente_e_notas_40.prn"), [](Loja &l) { return clienteENotas(l, 40); }},
        {QStringLiteral("cliente_e_notas_32.prn"), [](Loja &l) { return clienteENotas(l, 32); }},
        {QStringLiteral("venda_todas_formas.prn"), [](Loja &l) { return venda(l, 903); }},
        {QStringLiteral("venda_consumidor.prn"), [](Loja &l) { return venda(l, 904); }},
        {QStringLiteral("venda_cozinha.prn"), [](Loja &l) { return venda(l, 903, true); }},
        {QStringLiteral("compra.prn"), [](Loja &l) { return compra(l, 41); }},
        {QStringLiteral("cotacao.prn"), [](Loja &l) { return compra(l, 42); }},
    };
}

} // namespace vendasteste
