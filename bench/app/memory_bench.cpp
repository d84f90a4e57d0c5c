// The program's peak memory on a big store: 100,000 products, 50,000
// customers, 100,000 sales of two items each and a year of cash-book entries.
// The program starts as its entry does (connection, login, catalogue, main
// window with its alerts), and the peak resident size of the process (VmHWM
// of /proc/self/status) is read; then the ten largest lists of the store are
// opened one after the other through the catalogue, each shown and painted
// with its totals line, its dataset left open as a user who went through them
// all leaves them; the peak is read again after each. Goal: at most 300 MB at
// the end. Prints the figures and the error of a list that fails, and exits 1
// above the goal or when a list failed (an error, or no rows fetched).
//
// Build and run: cmake --build build --target bench_app_memory &&
//                QT_QPA_PLATFORM=offscreen build/bin/bench_app_memory
#include "app_install.h"
#include "bench/memoria_processo.h"
#include "benchstore.h"

#include "bibglobal.h"
#include "dm.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "frmprincipal.h"
#include "platform/db/vxdb.h"
#include "platform/ui/modal.h"
#include "vx_comparedatabase_form.h"
#include "vx_datacase.h"
#include "vx_database.h"
#include "vx_form_grid.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_usercontrol_formlogin.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kVendas = 100000;
constexpr int kItensPorVenda = 2;
constexpr double kMetaMB = 300;

// The largest lists of the store: its sales and their items, products and
// their bar codes, customers and the cash book with its payables and receivables.
const char *const kListas[] = {"VEN", "VEI", "VCU", "PRO", "PRC", "CON", "CAI", "CAIREC", "CAIPAG", "POSEST"};

// Peak resident size of this process so far, and resident size now, in MB.
double picoMB()
{
    return benchmemoria::memoriaMB("VmHWM:");
}

double residenteMB()
{
    return benchmemoria::memoriaMB("VmRSS:");
}

// The sales, over the last year, two items each and every product bar code.
void acrescentarVendas(const QString &banco)
{
    benchstore::Run(
        banco,
        {QStringLiteral(
             "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
             "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_STATUS, VEN_PAGO, "
             "VEN_TOTAL, VEN_DINHEIRO, VEN_FIADO) VALUES (:I, DATEADD(-MOD(:I, 365) DAY TO CURRENT_DATE), "
             "TIME '10:00:00', 1 + MOD(:I * 7, 50000), 1, 'CONCLUÍDA', 0, 10 + MOD(:I, 500), "
             "10 + MOD(:I, 500), 0); J = 0; WHILE (J < %2) DO BEGIN "
             "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
             "VEI_DESCONTO, VEI_ACRESCIMO, VEI_CUSTO, VEI_COMISSAO, VEI_ESTOQUE) VALUES (:I * %2 + :J, :I, "
             "1 + MOD(:I * 7 + :J * 331, 100000), 1, 1 + MOD(:I + :J, 3), 5 + MOD(:I * 13 + :J, 200), 0, 0, "
             "2, 0, 0); J = J + 1; END I = I + 1; END END")
             .arg(kVendas)
             .arg(kItensPorVenda),
         QStringLiteral("SET GENERATOR GEN_VENDAS_ID TO %1").arg(kVendas),
         QStringLiteral("INSERT INTO PRODUTOSCOD (PRC_UUID, PRO_CODIGO, PRC_GTIN, PRC_GTINTRIB, PRC_DATA, "
                        "PRC_CONVERTEQTRIB) SELECT UUID_TO_CHAR(GEN_UUID()), PRO_CODIGO, PRO_CODBARRAS, "
                        "PRO_CODBARRAS, CURRENT_DATE, 1 FROM PRODUTOS")});
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    IdentificarPrograma();
    vxusercontrol::InstallUserWindows();
    compare_installprogresswindow();
    InstallAppEntryPoints();

    QTemporaryDir pasta;
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
    QDir().mkpath(pasta.filePath(QStringLiteral("Dados")));
    const QString banco = pasta.filePath(QStringLiteral("Dados/DBEMPRESA.FDB"));
    QElapsedTimer carga;
    carga.start();
    benchstore::Sizes tamanhos;
    tamanhos.cashEntries = 36500;
    QString erro = benchstore::Make(banco, tamanhos);
    if (erro.isEmpty()) {
        try {
            acrescentarVendas(banco);
        } catch (const rtl::Exception &e) {
            erro = QString::fromUtf8(e.what());
        }
    }
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "store: %s\n", qPrintable(erro));
        return 1;
    }
    std::printf("store of %d products, %d customers, %d sales of %d items and %d cash-book entries made in "
                "%lld s\n",
                tamanhos.products, tamanhos.customers, kVendas, kItensPorVenda, tamanhos.cashEntries,
                static_cast<long long>(carga.elapsed() / 1000));
    const double antes = picoMB();
    std::printf("before the start: peak %.1f MB\n", antes);

    int erros = 0;
    int listasFalhas = 0;
    auto janela = std::make_unique<TFrmPrincipal>();
    auto query = std::make_unique<TDMQuery>();
    auto dm = std::make_unique<TDM>();
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Login"), [](QDialog &d) {
            auto &f = dynamic_cast<TFrmUsuLogin &>(d);
            f.EdtUsuario->setText(QStringLiteral("ZUV"));
            f.EdtSenha->setText(QStringLiteral("ZUV"));
            f.EdtSenha->setFocus();
            return ui::answerKey(Qt::Key_Return)(d);
        });
        if (dm->DataModuleCreate() != 0) {
            std::fprintf(stderr, "the start-up failed\n");
            return 1;
        }
    }
    auto temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();
    janela->resize(1280, 800);
    janela->show();
    QApplication::processEvents();
    // Errors are printed, not shown (the start connects them to its message window).
    vxtrataerros::setErrorDialog([&erros](const QString &title, const QString &message) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(message));
        ++erros;
    });
    const double inicio = picoMB();
    std::printf("after the start: peak %.1f MB, resident %.1f MB\n", inicio, residenteMB());

    // The user may open every list.
    for (TModuleList &m : ModuleList)
        m.Allowed = true;

    TVXDataCase &dc = dm->DataCase;
    double pico = inicio;
    for (const char *id : kListas) {
        const QString form = QLatin1String(id);
        int linhas = -1;
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
            QCoreApplication::processEvents();
            d.grab();
            if (TFormMetric *fm = dc.GetFormMetric(form); fm && fm->DataSource)
                linhas = fm->DataSource->RecordCount();
            return ui::mrCancel;
        });
        const int errosAntes = erros;
        QElapsedTimer relogio;
        relogio.start();
        try {
            // As the menu opens a list: the case's statement with its own order, then the window.
            dc.OpenDataSetSQL(form, QString(), 0);
            dc.ExecuteGrid(form);
        } catch (const rtl::Exception &e) {
            std::fprintf(stderr, "%s: %s\n", id, e.what());
            ++erros;
        }
        if (linhas < 0 || erros > errosAntes)
            ++listasFalhas;
        pico = picoMB();
        std::printf("list %-7s %7d rows fetched, %6lld ms: peak %.1f MB, resident %.1f MB\n", id, linhas,
                    static_cast<long long>(relogio.elapsed()), pico, residenteMB());
    }
    std::printf("peak memory: %.1f MB after the start, %.1f MB after the %zu lists (goal: %.0f MB at most); "
                "%d errors, %d lists failed\n",
                inicio, pico, std::size(kListas), kMetaMB, erros, listasFalhas);

    janela->hide();
    temp.reset();
    dm->DataModuleDestroy();
    dm.reset();
    query.reset();
    janela.reset();
    trataerros_end();
    QApplication::processEvents();
    vxinifile::setProgramPath(QString());
    return pico <= kMetaMB && listasFalhas == 0 ? 0 : 1;
}
