// The SPED Fiscal file of a month over a large store: 30,000 products, 5,000
// participants, a month of NF-e notes with 20,000 items and their stock
// movements over a year of earlier movements, and 2,000 productions of the
// month (booked by the database's own production trigger). The store is made
// by this program from a fixed seed, so every run measures the same data.
//
// In each round it times the statements the window runs, each executed and
// fetched alone (the stock position through its case, as the window opens
// it), then the whole generation, from the click to the written file, with
// blocks 0, H and K and the productions, then the statements alone again.
// Goal: the generation takes at most 1.5 times the mean of the two timings of
// the statements alone. The plans of the statements are printed too.
//
// Then the same for the Sintegra file of the month, with the inventory
// records 74: its four statements alone (company, notes, items, inventory)
// before and after the whole generation. Goal: again at most 1.5 times them.
//
// Build and run: cmake --build build --target bench_sped && build/bin/bench_sped [FOLDER]
// With a folder, the last SPED and Sintegra files are copied there, so that two
// builds can be compared byte for byte.
#include "benchstore.h"
#include "catalogue.h"
#include "dm.h"
#include "dmquery.h"
#include "formauxsintegra.h"
#include "formauxsped.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_formmetrics.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include "platform/db/statementcount.h"
#include "platform/db/vxdb.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kProdutos = 30000;
constexpr int kParticipantes = 5000;
constexpr int kItensNotas = 20000;
constexpr int kMovimentosAno = 250000;
constexpr int kProducoes = 2000;
const QDate kInicio(2024, 5, 1);
const QDate kFim(2024, 5, 31);

void executarSql(vxdb::Database &db, vxdb::Transaction &tr, const QString &sql)
{
    vxdb::Query q(&db, &tr);
    q.setParamCheck(false);
    q.setSQL(sql);
    q.ExecSQL();
}

// The rows the window reads, on top of the benchmark store: product types,
// units and NCMs, barcodes, the year of movements, the month's notes and
// their movements, the recipes and the productions.
QString preencher(const QString &arquivo)
{
    try {
        vxdb::Database db;
        vxdb::Transaction tr;
        db.setDatabaseName(arquivo);
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        tr.setDefaultDatabase(&db);
        db.setDefaultTransaction(&tr);
        db.Open();
        executarSql(
            db, tr,
            QStringLiteral(
                "UPDATE OR INSERT INTO REGISTRO (REG_CODIGO, REG_NOME, REG_RAZAO, REG_CPF, REG_RG, REG_UF, "
                "REG_CIDADE, REG_CEP, REG_ENDERECO, REG_NUMERO, REG_BAIRRO, REG_TELEFONES, REG_EMAIL) "
                "VALUES (1, 'LOJA GRANDE', 'LOJA GRANDE LTDA', '11.222.333/0001-81', '9044016688', "
                "'PR', 'CURITIBA', '80020-310', 'RUA XV DE NOVEMBRO', '100', 'CENTRO', "
                "'(41) 3333-4444', 'fiscal@lojagrande.com.br') MATCHING (REG_CODIGO)"));
        // Six types (services and generic goods stay out of the file), eight units, real-looking NCMs.
        executarSql(
            db, tr,
            QStringLiteral(
                "UPDATE PRODUTOS SET PRO_TIPO = 1 + MOD(PRO_CODIGO, 6), "
                "PRO_UNIDADE = DECODE(MOD(PRO_CODIGO, 8), 0, 'UN', 1, 'PC', 2, 'CX', 3, 'KG', 4, 'M', "
                "5, 'CX 12', 6, 'CX 24', 'UN '), "
                "PRO_NCM = '8471.' || LPAD(MOD(PRO_CODIGO, 97), 2, '0') || '.' || "
                "LPAD(MOD(PRO_CODIGO, 89), 2, '0'), PRO_NFE_CEST = IIF(MOD(PRO_CODIGO, 3) = 0, "
                "'21.053.00', NULL)"));
        executarSql(
            db, tr,
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO PRODUTOSCOD (PRO_CODIGO, PRC_GTIN, PRC_GTINTRIB, PRC_DATA) VALUES (:I, "
                "'789' || LPAD(:I, 10, '0'), '789' || LPAD(:I, 10, '0'), DATE '2022-01-01' + MOD(:I, "
                "700)); "
                "IF (MOD(:I, 2) = 0) THEN INSERT INTO PRODUTOSCOD (PRO_CODIGO, PRC_GTIN, PRC_GTINTRIB, "
                "PRC_DATA) VALUES (:I, '780' || LPAD(:I, 10, '0'), '780' || LPAD(:I, 10, '0'), "
                "DATE '2023-06-01' + MOD(:I, 300)); I = I + 1; END END")
                .arg(kProdutos));
        tr.Commit();

        std::mt19937 sorte(20240501);
        auto produto = [&] { return std::uniform_int_distribution<int>(1, kProdutos)(sorte); };

        vxdb::Query mov(&db, &tr);
        mov.setSQL(QStringLiteral("INSERT INTO ESTOQUECONTA (ESC_CODIGO, PRO_CODIGO, ESC_DATA, ESC_TIPO, "
                                  "ESC_ID, ESC_ID2, ESC_QTDE, "
                                  "ESC_CUSTO, ESC_ACERTAR) VALUES (GEN_ID(GEN_ESTOQUECONTA_ID, 1), :P, :D, "
                                  ":T, :I, :I2, :Q, 10, 0)"));
        auto movimento = [&](int p, const QDate &d, int tipo, const QString &id, int qtde) {
            mov.ParamByName(QStringLiteral("P")).setAsInteger(p);
            mov.ParamByName(QStringLiteral("D")).setAsDate(d);
            mov.ParamByName(QStringLiteral("T")).setAsInteger(tipo);
            mov.ParamByName(QStringLiteral("I")).setAsString(id);
            mov.ParamByName(QStringLiteral("I2")).setAsString(id.mid(3));
            mov.ParamByName(QStringLiteral("Q")).setAsInteger(qtde);
            mov.ExecSQL();
        };
        // The year before the month: purchases and sales.
        const QDate anoAntes = kInicio.addYears(-1);
        const int dias = static_cast<int>(anoAntes.daysTo(kInicio));
        for (int i = 1; i <= kMovimentosAno; ++i) {
            const bool compra = i % 3 == 0;
            movimento(produto(), anoAntes.addDays(std::uniform_int_distribution<int>(0, dias - 1)(sorte)),
                      compra ? 1 : 3,
                      (compra ? QStringLiteral("ENT") : QStringLiteral("VEN")) + QString::number(i),
                      compra ? std::uniform_int_distribution<int>(5, 20)(sorte)
                             : -std::uniform_int_distribution<int>(1, 4)(sorte));
        }
        tr.Commit();

        // The month's NF-e notes, ten items each, and their movements.
        vxdb::Query nota(&db, &tr);
        // Authorised by the service (a protocol), as the Sintegra file declares them.
        nota.setSQL(
            QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_DATAEMITE, "
                           "NTF_DATASAIDA, CON_CODIGO, NTF_SAIDA, NTF_MODELO, NTF_SERIE, NTF_PROTOCOLO) "
                           "VALUES (:C, :C, :D, :D, :K, 'S', '55', '1', :PROT)"));
        vxdb::Query item(&db, &tr);
        item.setSQL(QStringLiteral("INSERT INTO NOTASITENS (NTI_CODIGO, NTF_CODIGO, PRO_CODIGO, NFA_CODIGO, "
                                   "NTI_QTDE, NTI_VALOR) VALUES (:C, :N, :P, 1, :Q, 25)"));
        const int itensPorNota = 10;
        for (int n = 1; n <= kItensNotas / itensPorNota; ++n) {
            const QDate d = kInicio.addDays(std::uniform_int_distribution<int>(0, 30)(sorte));
            nota.ParamByName(QStringLiteral("C")).setAsInteger(n);
            nota.ParamByName(QStringLiteral("D")).setAsDate(d);
            nota.ParamByName(QStringLiteral("PROT"))
                .setAsString(QStringLiteral("141240000%1").arg(n, 6, 10, QLatin1Char('0')));
            nota.ParamByName(QStringLiteral("K"))
                .setAsInteger(std::uniform_int_distribution<int>(1, kParticipantes)(sorte));
            nota.ExecSQL();
            for (int k = 1; k <= itensPorNota; ++k) {
                const int codigo = (n - 1) * itensPorNota + k;
                const int p = produto();
                const int q = std::uniform_int_distribution<int>(1, 3)(sorte);
                item.ParamByName(QStringLiteral("C")).setAsInteger(codigo);
                item.ParamByName(QStringLiteral("N")).setAsInteger(n);
                item.ParamByName(QStringLiteral("P")).setAsInteger(p);
                item.ParamByName(QStringLiteral("Q")).setAsInteger(q);
                item.ExecSQL();
                movimento(p, d, 3, QStringLiteral("NTF") + QString::number(codigo), -q);
            }
        }
        tr.Commit();

        // Recipes of the finished products (type 3 by the rule above) from
        // two raw materials (type 2), and the month's productions.
        vxdb::Query receita(&db, &tr);
        receita.setSQL(QStringLiteral("INSERT INTO MATERIAPRIMA (MAT_CODIGO, PRO_CODIGO, MAT_PRODUTO, "
                                      "MAT_QTDE) VALUES (:C, :P, :M, :Q)"));
        std::vector<int> acabados;
        int mat = 0;
        for (int p = 2; p <= kProdutos && static_cast<int>(acabados.size()) < 500; p += 6) {
            acabados.push_back(p);
            for (int m : {p - 1, p + 5 <= kProdutos ? p + 5 : p - 1}) {
                receita.ParamByName(QStringLiteral("C")).setAsInteger(++mat);
                receita.ParamByName(QStringLiteral("P")).setAsInteger(p);
                receita.ParamByName(QStringLiteral("M")).setAsInteger(m);
                receita.ParamByName(QStringLiteral("Q")).setAsInteger(1 + mat % 3);
                receita.ExecSQL();
            }
        }
        vxdb::Query producao(&db, &tr);
        producao.setSQL(
            QStringLiteral("INSERT INTO PRODUZIR (PRD_CODIGO, PRD_DATA, PRO_CODIGO, PRD_OK, PRD_QTDE) "
                           "VALUES (:C, :D, :P, 0, :Q)"));
        for (int c = 1; c <= kProducoes; ++c) {
            producao.ParamByName(QStringLiteral("C")).setAsInteger(c);
            producao.ParamByName(QStringLiteral("D"))
                .setAsDate(kInicio.addDays(std::uniform_int_distribution<int>(0, 30)(sorte)));
            producao.ParamByName(QStringLiteral("P"))
                .setAsInteger(acabados[static_cast<size_t>(
                    std::uniform_int_distribution<int>(0, static_cast<int>(acabados.size()) - 1)(sorte))]);
            producao.ParamByName(QStringLiteral("Q"))
                .setAsInteger(std::uniform_int_distribution<int>(1, 5)(sorte));
            producao.ExecSQL();
        }
        tr.Commit();
        db.Close();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QString planOf(const QString &database, const QString &sql)
{
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                QStringLiteral("-ch"), QStringLiteral("WIN1252"), database});
    if (!isql.waitForStarted())
        return QStringLiteral("(isql-fb not found)");
    isql.write(("SET PLANONLY ON;\n" + sql + ";\n").toLocal8Bit());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    return QString::fromLocal8Bit(isql.readAllStandardOutput() + isql.readAllStandardError()).trimmed();
}

// A statement executed and every row fetched; the rows.
int buscar(vxdb::Query &q)
{
    q.Open();
    int linhas = 0;
    for (; !q.Eof(); q.Next())
        ++linhas;
    q.Close();
    return linhas;
}

// The fastest of the rounds' generations against the fastest timing of the
// statements alone: on a shared machine whose speed changes between two
// measures, the fastest of each is the one least slowed by others.
struct Melhores {
    qint64 consultas = -1, geracao = -1;
    void add(qint64 antes, qint64 depois, qint64 gerada)
    {
        for (const qint64 ms : {antes, depois})
            consultas = consultas < 0 ? ms : std::min(consultas, ms);
        geracao = geracao < 0 ? gerada : std::min(geracao, gerada);
    }
    void print(const char *nome) const
    {
        std::printf("%s, fastest of the rounds: statements alone %lld ms, generation %lld ms; ratio %.2f\n", nome,
                    static_cast<long long>(consultas), static_cast<long long>(geracao),
                    consultas > 0 ? double(geracao) / double(consultas) : 0.0);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "could not create a temporary folder\n");
        return 1;
    }
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("bench")));
    // The municipality table the program ships beside itself.
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/municipios_ibge.ini"),
                pasta.filePath(QStringLiteral("municipios_ibge.ini")));
    const QString arquivo = pasta.filePath(QStringLiteral("LOJA.FDB"));

    QElapsedTimer carga;
    carga.start();
    benchstore::Sizes sizes;
    sizes.products = kProdutos;
    sizes.customers = kParticipantes;
    QString erro = benchstore::Make(arquivo, sizes);
    if (erro.isEmpty())
        erro = preencher(arquivo);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "the store was not made: %s\n", qPrintable(erro));
        return 1;
    }
    std::printf("store made in %lld ms: %d products, %d participants, %d movements in the year before, "
                "%d note items, %d productions\n",
                static_cast<long long>(carga.elapsed()), kProdutos, kParticipantes, kMovimentosAno,
                kItensNotas, kProducoes);
    std::printf("plan of the productions: %s\n",
                qPrintable(planOf(arquivo, formauxsped::SqlProducoes())));
    std::printf("plan of the barcodes: %s\n", qPrintable(planOf(arquivo, formauxsped::SqlCodigosBarras())));

    TDM dm;
    dm.BaseDados.setDatabaseName(arquivo);
    dm.BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    dm.BaseDados.Open();
    dm.AttachManager();
    TDMQuery consultas;
    consultas.Attach(&dm.BaseDados, &dm.DBTrans);
    appcatalogue::BindQueryCases(dm.DataCase, consultas);
    vxtrataerros::setErrorDialog([](const QString &title, const QString &message) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(message));
    });

    // Warm the engine's cache once, so both measures read from memory.
    formauxsped::LerPosicao(kFim);

    // The statements alone, timed just before and just after each generation:
    // the ratio is taken against their mean, so that a change in the shared
    // machine's speed between the two measures weighs on both alike.
    int posicoes = 0, codigos = 0, producoes = 0;
    const auto consultasSped = [&] {
        QElapsedTimer relogio;
        relogio.start();
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        q.setSQL(formauxsped::SqlEmpresa());
        buscar(q);
        dm.DataCase.OpenDataSetSQL(QStringLiteral("POSEST"), QStringLiteral("WHERE ESC_DATA <= :FIM"), 0,
                                   QVariantMap{{QStringLiteral("FIM"), kFim}});
        vxdb::DataSet *posicao = dm.DataCase.GetFormMetric(QStringLiteral("POSEST"))->DataSource;
        posicao->Last();
        posicoes = posicao->RecordCount();
        posicao->Close();
        q.setSQL(formauxsped::SqlCodigosBarras());
        codigos = buscar(q);
        q.setSQL(formauxsped::SqlProducoes());
        producoes = buscar(q);
        return relogio.elapsed();
    };
    Melhores melhores;
    for (int rodada = 1; rodada <= 3; ++rodada) {
        const qint64 antesMs = consultasSped();
        QElapsedTimer t;
        t.start();

        // The whole generation, from the click to the file.
        TFrmAuxSped f;
        f.EdtInicio->setValue(kInicio);
        f.EdtFim->setValue(kFim);
        f.CkBlocoH->setChecked(true);
        const QString saida = pasta.filePath(QStringLiteral("efd.txt"));
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("QFileDialog"), [&](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            fd.setDirectory(pasta.path());
            if (auto *nome = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nome->setText(QStringLiteral("efd.txt"));
            t.restart();
            return int(QDialog::Accepted);
        });
        qint64 geracaoMs = 0;
        respostas.add(QStringLiteral("Concluído"), [&](QDialog &) {
            geracaoMs = t.elapsed();
            return ui::mrOk;
        });
        const quint64 antes = vxdb::StatementsRun();
        f.BtnGerarClick();
        const quint64 statements = vxdb::StatementsRun() - antes;
        const qint64 depoisMs = consultasSped();
        const double consultasMs = double(antesMs + depoisMs) / 2.0;
        melhores.add(antesMs, depoisMs, geracaoMs);
        std::printf("run %d: statements alone %lld ms before and %lld ms after (position %d rows, barcodes %d, "
                    "production rows %d); "
                    "generation %lld ms with %llu statements, file of %lld bytes; ratio %.2f (goal <= 1.50)\n",
                    rodada, static_cast<long long>(antesMs), static_cast<long long>(depoisMs), posicoes, codigos,
                    producoes,
                    static_cast<long long>(geracaoMs), static_cast<unsigned long long>(statements),
                    static_cast<long long>(QFileInfo(saida).size()),
                    consultasMs > 0 ? double(geracaoMs) / double(consultasMs) : 0.0);
    }

    melhores.print("SPED");

    // The Sintegra file of the same month.
    const QDate inventario = kInicio.addDays(-1);
    int linhas[3] = {};
    const auto consultasSintegra = [&] {
        QElapsedTimer relogio;
        relogio.start();
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        q.setSQL(formauxsped::SqlEmpresa());
        buscar(q);
        const QString periodo[] = {formauxsintegra::SqlNotas(), formauxsintegra::SqlItens()};
        for (int i = 0; i < 2; ++i) {
            q.setSQL(periodo[i]);
            q.ParamByName(QStringLiteral("INICIO")).setAsDate(kInicio);
            q.ParamByName(QStringLiteral("FIM")).setAsDate(kFim);
            linhas[i] = buscar(q);
        }
        q.setSQL(formauxsintegra::SqlInventario());
        linhas[2] = buscar(q);
        return relogio.elapsed();
    };
    melhores = Melhores();
    for (int rodada = 1; rodada <= 3; ++rodada) {
        const qint64 antesMs = consultasSintegra();
        QElapsedTimer t;
        t.start();

        TFrmAuxSintegra f;
        f.EdtInicio->setValue(kInicio);
        f.EdtFim->setValue(kFim);
        f.EdtData74->setValue(inventario);
        f.CkReg74->setChecked(true);
        const QString saida = pasta.filePath(QStringLiteral("sintegra.txt"));
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("QFileDialog"), [&](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            fd.setDirectory(pasta.path());
            if (auto *nome = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nome->setText(QStringLiteral("sintegra.txt"));
            t.restart();
            return int(QDialog::Accepted);
        });
        qint64 geracaoMs = 0;
        respostas.add(QStringLiteral("Concluído"), [&](QDialog &) {
            geracaoMs = t.elapsed();
            return ui::mrOk;
        });
        const quint64 antes = vxdb::StatementsRun();
        f.BtnGerarClick();
        const quint64 statements = vxdb::StatementsRun() - antes;
        const qint64 depoisMs = consultasSintegra();
        const double consultasMs = double(antesMs + depoisMs) / 2.0;
        melhores.add(antesMs, depoisMs, geracaoMs);
        std::printf("sintegra run %d: statements alone %lld ms before and %lld ms after (notes %d, items %d, "
                    "inventory %d); generation %lld ms "
                    "with %llu statements, file of %lld bytes; ratio %.2f (goal <= 1.50)\n",
                    rodada, static_cast<long long>(antesMs), static_cast<long long>(depoisMs), linhas[0], linhas[1],
                    linhas[2],
                    static_cast<long long>(geracaoMs), static_cast<unsigned long long>(statements),
                    static_cast<long long>(QFileInfo(saida).size()),
                    consultasMs > 0 ? double(geracaoMs) / double(consultasMs) : 0.0);
    }

    melhores.print("Sintegra");

    if (argc > 1) {
        const QDir destino(QString::fromLocal8Bit(argv[1]));
        for (const QString &nome : {QStringLiteral("efd.txt"), QStringLiteral("sintegra.txt")}) {
            QFile::remove(destino.filePath(nome));
            if (!QFile::copy(pasta.filePath(nome), destino.filePath(nome)))
                std::fprintf(stderr, "could not copy %s to %s\n", qPrintable(nome), argv[1]);
        }
    }
    return 0;
}
