// The EFD writer component: block order, blocks without data, blocks that do
// not exist yet for a period, and the block 9 summary. Every total is counted
// again from the written file by the reader below, never taken from the
// writer's own counters.
#include "efdblocos_teste.h"
#include "raduspedfiscal.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using efdteste::conferirTotais;
using efdteste::EfdLido;
using efdteste::lerEfd;
using efdteste::valor;

// The files of a folder, hidden ones included.
QStringList arquivosDaPasta(const QString &pasta)
{
    // Hidden entries matter because a draft's name starts with a dot, as in ".efd.txt.Ab12Cd";
    // without QDir::Hidden a forgotten draft would go unnoticed by the tests that compare the
    // whole folder.
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// One writer with its own temporary folder and the list of messages it reported. The error handler
// holds this object's address, so a Gerador has to stay where it was built.
struct Gerador
{
    // Declared before the writer so that it is destroyed after it: the folder is still there while
    // the writer is being torn down.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuSPEDFiscal efd;
    QStringList erros;

    explicit Gerador(QDate inicio = QDate(2020, 1, 1))
    {
        efd.setOnError([this](const QString &m) { erros << m; });
        efd.setArquivo(pasta->path() + QStringLiteral("/efd.txt"));
        // The last day comes from going one month ahead and one day back, which follows the length
        // of the month: 1 January 2020 gives 31 January, 1 February 2020 would give the 29th. It
        // yields a whole month only when the start is a first day.
        setPeriodo(inicio, inicio.addMonths(1).addDays(-1));
    }
    void setPeriodo(QDate inicio, QDate fim)
    {
        efd.setDT_INI(inicio);
        efd.setDT_FIN(fim);
    }
    QString caminho() const { return pasta->path() + QStringLiteral("/efd.txt"); }
    EfdLido ler() const { return lerEfd(caminho()); }
};

TEST(TRADuSPEDFiscal, EmptyFileOfJanuary2020AddsUp)
{
    Gerador g;
    g.efd.GerarArquivoTXT();

    const EfdLido a = g.ler();
    // Four lines of block 0, two for each of the eight blocks from B to 1 (16), and 27 of block 9
    // make 47.
    EXPECT_EQ(a.linhas.size(), 47);
    EXPECT_EQ(a.blocos, QStringLiteral("0BCDEGHK19"));
    EXPECT_EQ(a.ordem.mid(0, 4), (QStringList{"0000", "0001", "0002", "0990"}));
    // One 9900 line per register code in the file: 4 of block 0, 16 openings and closings, and
    // 9001, 9900, 9990 and 9999.
    EXPECT_EQ(a.porRegistro.value("9900"), 24);
    // The summary counts its own lines too, so the entry for 9900 must include itself.
    EXPECT_TRUE(a.linhas.contains(QStringList{"9900", "9900", "24"}));
    // Block 9 counts 9001, the 24 lines of 9900, 9990 itself and also 9999, although that last one
    // closes the whole file.
    EXPECT_EQ(valor(a, "9990"), QStringLiteral("27"));
    EXPECT_EQ(valor(a, "9999"), QStringLiteral("47"));
    for (const char *bloco : {"B", "C", "D", "E", "G", "H", "K", "1"}) {
        // An opening of 1 says the block has no data; its closing then counts just the opening and
        // itself, hence 2 below.
        EXPECT_EQ(valor(a, QString(bloco) + "001"), QStringLiteral("1")) << bloco;
        EXPECT_EQ(valor(a, QString(bloco) + "990"), QStringLiteral("2")) << bloco;
    }
    conferirTotais(a);
    efdteste::conferirCampos(a.brutas, vlVersao001, QDate(2020, 1, 1));

    // The same counts from the shell's tools, against the file's own 9900 list.
    QProcess sh;
    // The path goes in as $1 (the extra "sh" fills $0), so the shell never parses it as part of
    // the command. Lines begin with the delimiter, which leaves cut's first field empty and puts
    // the register code in the second.
    sh.start("/bin/sh", {"-c", "cut -d'|' -f2 \"$1\" | sort | uniq -c", "sh", g.caminho()});
    ASSERT_TRUE(sh.waitForFinished(30000));
    QMap<QString, int> contados;
    for (const QString &l : QString::fromLatin1(sh.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        // uniq -c pads its counts with blanks, so they are collapsed before splitting: "     24
        // 9900" becomes the parts "24" and "9900".
        const QStringList partes = l.simplified().split(' ');
        contados[partes.value(1)] = partes.value(0).toInt();
    }
    QMap<QString, int> declarados;
    for (const QStringList &l : a.linhas)
        if (l.value(0) == QLatin1String("9900"))
            declarados[l.value(1)] = l.value(2).toInt();
    // Comparing whole maps catches both a wrong count and a code present on one side only.
    EXPECT_EQ(contados, declarados);
    EXPECT_EQ(contados.size(), 24);

    // Nothing is left started, filled or lying about in the folder.
    EXPECT_FALSE(g.efd.ArquivoIniciado());
    // The registers are emptied once the file is written, so the same component can start another
    // period without carrying over old data.
    EXPECT_FALSE(g.efd.Bloco_0()->GetRegistro0000()->DT_INI.isValid());
    EXPECT_EQ(g.efd.Bloco_9()->Registro9900()->Count(), 0);
    EXPECT_EQ(arquivosDaPasta(g.pasta->path()), QStringList{"efd.txt"});
    // The empty register 0000 is reported by block 0; the period is sound.
    EXPECT_TRUE(g.erros.filter(QStringLiteral("CHECAGEM")).isEmpty()) << g.erros.join('\n').toStdString();
}

TEST(TRADuSPEDFiscal, BlocksBeforeTheirFirstPeriodAreLeftOut)
{
    // The dates sit on both sides of each change: G enters in January 2011, K in January 2016 and
    // B in January 2019. The text lists the blocks in file order, where block 1 comes after K and
    // just before 9.
    const struct
    {
        QDate inicio;
        const char *blocos;
    } casos[] = {
        {QDate(2010, 12, 1), "0CDEH19"}, // no B, G or K
        {QDate(2011, 1, 1), "0CDEGH19"},   {QDate(2015, 12, 1), "0CDEGH19"},
        {QDate(2016, 1, 1), "0CDEGHK19"},  {QDate(2018, 12, 1), "0CDEGHK19"},
        {QDate(2019, 1, 1), "0BCDEGHK19"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString());
        Gerador g(c.inicio);
        g.efd.GerarArquivoTXT();
        const EfdLido a = g.ler();
        EXPECT_EQ(a.blocos, QString::fromLatin1(c.blocos));
        // Leaving a block out must also take its lines out of the summary and of the totals, so
        // they are counted again for each period.
        conferirTotais(a);
    }
}

// Blocks marked with data but holding no register: the summary lists only
// what each block wrote (0100 whenever 0001 shows data, K010 from version
// 017), and the settlement of block E (E100 and E110) with 0.
TEST(TRADuSPEDFiscal, BlocksShowingDataListOnlyTheLinesTheyWrote)
{
    // The two versions lie on either side of 017, where K010 begins. The period stays January 2020
    // in both runs, so it is the layout version and not the date that decides whether K010 is
    // written.
    for (const auto &[versao, k010] : {std::pair{vlVersao013, 0}, std::pair{vlVersao018, 1}}) {
        SCOPED_TRACE(TextoVersaoLeiaute(versao).toStdString());
        Gerador g;
        TRADuSPEDFiscal &e = g.efd;
        e.Bloco_0()->GetRegistro0000()->COD_VER = versao;
        // Block B has data only for an informant of the Federal District.
        e.Bloco_0()->GetRegistro0000()->UF = QStringLiteral("DF");
        // The opening registers have different types but share TOpenBlocos, so a list of base
        // pointers lets one loop mark them all. Block 9 is not in it: its opening is left to the
        // writer.
        for (TOpenBlocos *abertura : std::initializer_list<TOpenBlocos *>{
                 e.Bloco_0()->GetRegistro0001(), e.Bloco_B()->GetRegistroB001(),
                 e.Bloco_C()->GetRegistroC001(), e.Bloco_D()->GetRegistroD001(),
                 e.Bloco_E()->GetRegistroE001(), e.Bloco_G()->GetRegistroG001(),
                 e.Bloco_H()->GetRegistroH001(), e.Bloco_K()->GetRegistroK001(),
                 e.Bloco_1()->GetRegistro1001()})
            abertura->IND_MOV = imComDados;
        e.GerarArquivoTXT();

        const EfdLido a = g.ler();
        EXPECT_EQ(a.porRegistro.value("0100"), 1);
        EXPECT_EQ(a.porRegistro.value("K010"), k010);
        EXPECT_EQ(a.porRegistro.value("E100"), 0);
        // E100 and E110 are the exception: the summary names them with 0 although no such line is
        // in the file.
        for (const char *reg : {"E100", "E110"})
            EXPECT_TRUE(a.linhas.contains(QStringList{"9900", reg, "0"})) << reg;
        // This counts summary lines, not codes found in the file, so E100 and E110 are part of it
        // despite their zero. K010 adds one line of its own from version 017.
        EXPECT_EQ(a.porRegistro.value("9900"), 28 + k010);
        for (const char *reg : {"B001", "C001", "D001", "E001", "G001", "H001", "K001", "1001"})
            EXPECT_EQ(valor(a, reg), QStringLiteral("0")) << reg;
        conferirTotais(a);
        efdteste::conferirCampos(a.brutas, versao, QDate(2020, 1, 1));
    }
}

TEST(TRADuSPEDFiscal, PeriodThatIsNotAWholeMonthIsReportedAndWritten)
{
    // Each case breaks a single rule. 2020 is a leap year, so 28 February is not the end of the
    // month; in the last case both dates are proper first and last days and only their order is
    // wrong.
    const struct
    {
        QDate inicio, fim;
        const char *mensagem;
    } casos[] = {
        {QDate(2020, 1, 2), QDate(2020, 1, 31),
         "CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!"},
        {QDate(2020, 2, 1), QDate(2020, 2, 28),
         "CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"},
        {QDate(2020, 2, 1), QDate(2020, 1, 31),
         "CHECAGEM INICIAL: A data final deve se maior que a data inicial!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        Gerador g;
        g.setPeriodo(c.inicio, c.fim);
        g.efd.GerarArquivoTXT();
        // The list must hold exactly one message, so a second check complaining about the same
        // period would fail here.
        EXPECT_EQ(g.erros.filter(QStringLiteral("CHECAGEM")), QStringList{QString::fromUtf8(c.mensagem)});
        // A bad period is only reported, not raised: the file is still written and its totals
        // still have to add up.
        conferirTotais(g.ler());
    }
}

TEST(TRADuSPEDFiscal, MissingPeriodOrNameRaisesBeforeTouchingAnything)
{
    // Each function spoils one setting of a generator that is otherwise ready, so the message can
    // only come from that setting. The name made of blanks is accepted by the setter and refused
    // when generation starts.
    const struct
    {
        const char *caso;
        std::function<void(Gerador &)> estragar;
        const char *mensagem;
    } casos[] = {
        {"no start", [](Gerador &g) { g.efd.setDT_INI(QDate()); },
         "Informe a data inicial das informações contidas no arquivo!"},
        {"no end", [](Gerador &g) { g.efd.setDT_FIN(QDate()); },
         "Informe a data final das informações contidas no arquivo!"},
        {"no name", [](Gerador &g) { g.efd.setArquivo(QStringLiteral("  ")); },
         "Caminho ou nome do arquivo não informado!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Gerador g;
        // An earlier file stands under the target name, so any truncation or replacement before
        // the checks would show.
        QFile anterior(g.caminho());
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior\r\n");
        anterior.close();
        c.estragar(g);
        try {
            g.efd.GerarArquivoTXT();
            ADD_FAILURE() << "no exception";
        } catch (const ERADuSPEDFiscalException &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
        EXPECT_EQ(testutil::readFile(g.caminho()), QByteArray("anterior\r\n"));
        // No draft may be left either: the checks run before anything is created in the folder.
        EXPECT_EQ(arquivosDaPasta(g.pasta->path()), QStringList{"efd.txt"});
        EXPECT_FALSE(g.efd.ArquivoIniciado());
    }
}

TEST(TRADuSPEDFiscal, PropertiesRefuseEmptyValuesAndSplitTheFolder)
{
    TRADuSPEDFiscal efd;
    // A new component already has a folder, and it ends with a slash so a file name can be
    // appended directly.
    EXPECT_TRUE(efd.Path().endsWith('/'));
    EXPECT_EQ(efd.LinhasBuffer(), 1000);
    EXPECT_EQ(efd.Delimitador(), QStringLiteral("|"));
    EXPECT_EQ(efd.CurMascara(), QStringLiteral("#0.00"));
    EXPECT_TRUE(efd.TrimString());
    EXPECT_EQ(efd.EventsBloco_E()->Name(), QStringLiteral("EventsBloco_E"));
    EXPECT_EQ(efd.ChecksBloco_C()->Owner(), &efd);

    // A full path given as the file name is split: the part up to the last slash replaces Path and
    // the rest becomes Arquivo.
    efd.setArquivo(QStringLiteral("/tmp/sped/efd.txt"));
    EXPECT_EQ(efd.Arquivo(), QStringLiteral("efd.txt"));
    EXPECT_EQ(efd.Path(), QStringLiteral("/tmp/sped/"));
    // Surrounding blanks are trimmed and the closing slash is added when absent.
    efd.setPath(QStringLiteral(" /var/efd "));
    EXPECT_EQ(efd.Path(), QStringLiteral("/var/efd/"));

    const QString vazio = QStringLiteral("Campo não pode ser vazio!");
    for (const auto &[caso, setter, mensagem] :
         std::initializer_list<std::tuple<const char *, std::function<void()>, QString>>{
             {"Path", [&] { efd.setPath(QString()); }, vazio},
             {"Delimitador", [&] { efd.setDelimitador(QString()); }, vazio},
             {"CurMascara", [&] { efd.setCurMascara(QString()); },
              QStringLiteral("Campo não pode ser vazio! Para deixar sem mascara digite #")}}) {
        try {
            setter();
            ADD_FAILURE() << caso;
        } catch (const ERADuSPEDFiscalException &e) {
            EXPECT_EQ(e.message(), mensagem) << caso;
        }
    }
    // The refused value left the earlier folder in place, so the check comes before the
    // assignment.
    EXPECT_EQ(efd.Path(), QStringLiteral("/var/efd/"));
}

TEST(TRADuSPEDFiscal, BlockWriterWritesTheBlocksBeforeItAndNeedsAStartedFile)
{
    Gerador g;
    // The first, a middle and the last block are tried, since each writer has to make this check
    // before it looks at the blocks ahead of it.
    for (const auto &escrever : std::initializer_list<std::function<void()>>{
             [&] { g.efd.GravarBloco_0(); }, [&] { g.efd.GravarBloco_H(); },
             [&] { g.efd.GravarBloco_9(); }}) {
        try {
            escrever();
            ADD_FAILURE() << "no exception";
        } catch (const ERADuSPEDFiscalException &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Métodos \"IniciaGeracao\" não foi executado"));
        }
    }

    // Writing by hand goes in this order: IniciaGeracao, then block writers, then LimparBlocos. A
    // block writer first writes the blocks before it that are still missing, so asking for H alone
    // brings 0, B, C, D, E and G.
    g.efd.IniciaGeracao();
    g.efd.GravarBloco_H();
    for (TRADuSPED *b : std::initializer_list<TRADuSPED *>{g.efd.Bloco_0(), g.efd.Bloco_B(), g.efd.Bloco_C(),
                                                           g.efd.Bloco_D(), g.efd.Bloco_E(), g.efd.Bloco_G(),
                                                           g.efd.Bloco_H()})
        EXPECT_TRUE(b->BlocoGravado());
    for (TRADuSPED *b : std::initializer_list<TRADuSPED *>{g.efd.Bloco_K(), g.efd.Bloco_1(), g.efd.Bloco_9()})
        EXPECT_FALSE(b->BlocoGravado());
    EXPECT_FALSE(QFile::exists(g.caminho())) << "the file takes its name only when complete";

    // K and 1 were never asked for; the writer of block 9 has to add them before it can sum up the
    // file.
    g.efd.GravarBloco_9();
    g.efd.LimparBlocos();
    EXPECT_FALSE(g.efd.ArquivoIniciado());
    const EfdLido a = g.ler();
    EXPECT_EQ(a.blocos, QStringLiteral("0BCDEGHK19"));
    conferirTotais(a);
    EXPECT_EQ(arquivosDaPasta(g.pasta->path()), QStringList{"efd.txt"});
}

TEST(TRADuSPEDFiscal, BlockCLeftOpenIsClosedByTheNextCall)
{
    Gerador g;
    g.efd.IniciaGeracao();
    g.efd.Bloco_C()->GetRegistroC001()->IND_MOV = imComDados;
    // With false the block stays open for more data: it does not count as written, and its
    // registers are not yet in the summary, whose counts would otherwise be taken too early.
    g.efd.GravarBloco_C(false);
    EXPECT_FALSE(g.efd.Bloco_C()->BlocoGravado());
    for (const TRegistro9900 &e : *g.efd.Bloco_9()->Registro9900())
        EXPECT_FALSE(e.REG_BLC.startsWith('C')) << e.REG_BLC.toStdString();
    g.efd.GravarBloco_C(false);
    EXPECT_FALSE(g.efd.Bloco_C()->BlocoGravado());

    g.efd.GravarBloco_C(true);
    EXPECT_TRUE(g.efd.Bloco_C()->BlocoGravado());
    g.efd.GravarBloco_9();
    g.efd.LimparBlocos();

    const EfdLido a = g.ler();
    EXPECT_EQ(valor(a, "C001"), QStringLiteral("0"));
    // Three calls gave one C001 and one C990, so repeating a call on an open block does not write
    // its opening again.
    EXPECT_EQ(valor(a, "C990"), QStringLiteral("2"));
    conferirTotais(a);
}

TEST(TRADuSPEDFiscal, BlockThatRaisesMidFileLeavesNoPartialFile)
{
    // Fills block K with one K100 ending on 31 January 2020. Its start decides the outcome: 31
    // December 2019 falls outside the generator's period and makes the block raise, 1 January
    // fits.
    auto encher = [](Gerador &g, QDate inicioK100) {
        TBloco_K *k = g.efd.Bloco_K();
        k->GetRegistroK001()->IND_MOV = imComDados;
        TRegistroK100 *r = k->RegistroK100New();
        r->DT_INI = QDateTime(inicioK100, QTime());
        r->DT_FIN = QDateTime(QDate(2020, 1, 31), QTime());
    };
    for (const bool haviaArquivo : {false, true}) {
        SCOPED_TRACE(haviaArquivo ? "over an earlier file" : "no earlier file");
        Gerador g;
        if (haviaArquivo) {
            QFile anterior(g.caminho());
            ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
            // The QFile closes at the end of this scope, so the bytes are on disk before the
            // generation below runs.
            anterior.write("|0000|anterior|\r\n");
        }
        // Small flushes, so blocks before K are already on disk when K fails.
        g.efd.setLinhasBuffer(2);
        encher(g, QDate(2019, 12, 31));
        EXPECT_THROW(g.efd.GerarArquivoTXT(), rtl::Exception);
        EXPECT_FALSE(g.efd.ArquivoIniciado());
        // The failed run must undo itself in both situations: an earlier file keeps its exact
        // bytes, and without one the folder ends up empty, hidden drafts included.
        if (haviaArquivo) {
            EXPECT_EQ(testutil::readFile(g.caminho()), QByteArray("|0000|anterior|\r\n"));
            EXPECT_EQ(arquivosDaPasta(g.pasta->path()), QStringList{"efd.txt"});
        } else {
            EXPECT_TRUE(arquivosDaPasta(g.pasta->path()).isEmpty());
        }

        // The same component is used again after the failure. The single K100 found below shows
        // that the rejected register was discarded and did not stay for the second run.
        encher(g, QDate(2020, 1, 1));
        g.efd.GerarArquivoTXT();
        const EfdLido a = g.ler();
        EXPECT_EQ(a.porRegistro.value("K100"), 1);
        conferirTotais(a);
        EXPECT_EQ(arquivosDaPasta(g.pasta->path()), QStringList{"efd.txt"});
    }
}

TEST(TRADuSPEDFiscal, LargeBlockIsFlushedEveryThousandLines)
{
    Gerador g;
    TBloco_0 *b0 = g.efd.Bloco_0();
    b0->GetRegistro0001()->IND_MOV = imComDados;
    for (int i = 0; i < 5000; ++i) {
        TRegistro0200 *item = b0->GetRegistro0001()->Registro0200.New();
        item->COD_ITEM = QString::number(i + 1);
        item->DESCR_ITEM = QStringLiteral("ITEM %1").arg(i + 1);
        item->UNID_INV = QStringLiteral("UN");
    }
    // The handler below holds these two by reference, so they must live until GerarArquivoTXT
    // returns. They record the fullest buffer and the distinct file sizes seen while the items are
    // written.
    qsizetype maiorBuffer = 0;
    QSet<qint64> tamanhos;
    g.efd.EventsBloco_0()->setOnWriteRegistro0200([&](QString &) {
        maiorBuffer = std::max(maiorBuffer, b0->Linhas().size());
        // The folder is listed afresh at each item, with hidden files, because the file being
        // written is a draft until it is complete. Equal sizes collapse in the set, so its count
        // tells how many stages of growth were seen.
        for (const QFileInfo &f : QDir(g.pasta->path()).entryInfoList(QDir::Files | QDir::Hidden))
            tamanhos.insert(f.size());
    });
    g.efd.GerarArquivoTXT();

    // The 5000 items far exceed the default of 1000 buffered lines, so a writer that kept the
    // whole block in memory would fail here.
    EXPECT_LE(maiorBuffer, 1000);
    EXPECT_GE(tamanhos.size(), 5) << "the file grows in flushes while the block is written";
    const EfdLido a = g.ler();
    EXPECT_EQ(a.porRegistro.value("0200"), 5000);
    EXPECT_EQ(a.porRegistro.value("0100"), 1);
    conferirTotais(a);
}

} // namespace

TEST(TRADuSPEDFiscal, DraftsLeftByAnEarlierRunAreRemovedAndOneBeingWrittenIsKept)
{
    Gerador g;
    // A run killed while writing left its draft; another workstation is
    // writing the same file into the same folder now (it holds its draft).
    auto rascunho = [&](const char *nome) {
        // Creates an unfinished draft and returns its path. The QFile closes on return, so the
        // draft is left unlocked unless the test locks it.
        const QString caminho = g.pasta->filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("|0000|pela metade");
        return caminho;
    };
    rascunho(".efd.txt.Ab12Cd");
    const QString emUso = rascunho(".efd.txt.Zz98Yy");
    rascunho(".outro.txt.Ab12Cd"); // a draft of another file
    // The lock belongs to this open file description, so it conflicts with a lock tried through
    // any other open of the same file, even within this process. That lets the test stand in for
    // the other workstation.
    const int trava = ::open(QFile::encodeName(emUso).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(trava, 0);
    ASSERT_EQ(::flock(trava, LOCK_EX | LOCK_NB), 0);
    g.efd.GerarArquivoTXT();
    ::close(trava);
    // Of the three drafts only the unlocked one of efd.txt is gone. The locked one is kept because
    // its writer is alive, and the one of outro.txt because it belongs to another file, locked or
    // not.
    EXPECT_EQ(arquivosDaPasta(g.pasta->path()),
              (QStringList{".efd.txt.Zz98Yy", ".outro.txt.Ab12Cd", "efd.txt"}));
    conferirTotais(g.ler());
}
