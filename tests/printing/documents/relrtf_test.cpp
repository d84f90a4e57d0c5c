// The RTF template engine over RTF text: widths, escapes and paragraph
// marks of the values, conditional blocks, the cleaning of placeholders an
// editor formatted, and list sections over an in-memory dataset.
#include "platform/db/memdataset.h"
#include "platform/rtl/formatting.h"
#include "platform/ui/modal.h"
#include "rtf_documento.h"
#include "testutil.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"
#include "vx_relrtf.h"
#include "vx_string.h"
#include "vx_textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The first blank stands before the block, so it remains when the block is removed. The blanks
// after the opening marker and before the closing one belong to the block and go or stay with its
// text.
const QString kTips = QStringLiteral(" #=SE-NULO[#NOME#]# NOME: #NOME#, ENDEREÇO: #ENDERECO# #=FIM-SE-NULO[#NOME#]#");

// Prepares the engine's global state for one test: working folder, program path and placeholder
// list. Error dialogs are answered and their messages collected in erros, but TearDown does not
// check them, so each test that cares about errors has to do so itself.
class RelRtfTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = testutil::tempDir();
        // The working file lives in the user's temporary folder: each test its own.
        tmpAntigo = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir->path().toUtf8());
        // The last part of this path gives the working file its name: "tervalo" becomes
        // "tervalotmp.rtf".
        vxinifile::setProgramPath(dir->filePath(QStringLiteral("tervalo")));
        rtf_flags.Clear();
        respostas = std::make_unique<ui::ModalAnswers>();
        respostas->add(QStringLiteral("Erro"), [this](QDialog &d) {
            erros << static_cast<TFrmDialog &>(d).LblMens->text();
            return 1;
        });
    }
    void TearDown() override
    {
        respostas.reset();
        rtf_flags.Clear();
        vxinifile::setProgramPath(QString());
        qputenv("TMPDIR", tmpAntigo);
    }

    // Entries are appended without a check for duplicates, so the order of the calls decides the
    // indexes used with GetItem() and which of two equal names wins.
    void flag(const QString &nome, const QString &valor)
    {
        TReplaceFlag *f = rtf_flags.Add();
        f->FlagName = nome;
        f->FlagValue = valor;
    }
    // The merge of a document whose text is texto, as one line.
    QString gerar(const QString &texto)
    {
        // The template is written anew on each call, so a test can change a value and merge again
        // without meeting the result of the previous merge. The line end removed below is CR LF,
        // hence two characters.
        WriteFileAll(rtf_getfilename(), texto);
        QString r = rtf_generatedocument();
        r.chop(2); // the line end every line gets
        return r;
    }
    QString arquivo() const { return ReadStrFile(rtf_getfilename()); }

    std::unique_ptr<QTemporaryDir> dir;
    QByteArray tmpAntigo;
    std::unique_ptr<ui::ModalAnswers> respostas;
    QStringList erros;
};

TEST_F(RelRtfTest, WorkingFileIsTheProgramsNameInTheUsersTemporaryFolder)
{
    const QFileInfo f(rtf_getfilename());
    EXPECT_EQ(f.fileName(), QStringLiteral("tervalotmp.rtf"));
    // Just the beginning of the path is compared, so a folder between the temporary one and the
    // file is accepted.
    EXPECT_TRUE(f.absolutePath().startsWith(QFileInfo(dir->path()).absoluteFilePath())) << f.absolutePath().toStdString();
}

TEST_F(RelRtfTest, WordReplaceValuesWidthsAndEscapes)
{
    // WordReplace changes doc in place; muda is the result it returns. In the suffixes D aligns
    // right, E left and C centres, followed by three digits from 001 to 100. When centring leaves
    // an odd number of blanks the extra one goes left: "AB" in 5 has three, two before and one
    // after.
    struct Caso
    {
        const char *doc, *valor, *esperado;
        bool muda;
    } casos[] = {
        // A line break is a paragraph mark, and the mark's six characters count in a width.
        {"[#N#]", "AB\r\nCD", "[AB \\par CD]", true},
        {"[#N#]", "AB\n\rCD\rEF\nGH", "[AB \\par CD \\par EF\nGH]", true},
        {"[#N#D012]", "AB\r\nCD", "[  AB \\par CD]", true},
        {"[#N#D005]", "ABCDEFG", "[ABCDE]", true},
        {"[#N#D005]", "AB", "[   AB]", true},
        {"[#N#E005]", "AB", "[AB   ]", true},
        {"[#N#C005]", "AB", "[  AB ]", true},
        {"[#N#C006]", "AB", "[  AB  ]", true},
        {"[#N#C003]", "ABCDEFG", "[ABC]", true},
        {"[#N#E100]", "A", "[A                                                                                                   ]",
         true},
        // Not widths: the placeholder goes, the suffix stays as text.
        {"[#N#D000]", "AB", "[ABD000]", true},
        {"[#N#D101]", "AB", "[ABD101]", true},
        {"[#N#X005]", "AB", "[ABX005]", true},
        // Every occurrence, the variants beside the plain one.
        {"#N#/#N#E003/#N#", "A", "A/A  /A", true},
        // RTF syntax in a value is escaped; a width counts the value's own characters.
        {"[#N#]", "{\\field{\\*\\fldinst HYPERLINK x}}", "[\\{\\\\field\\{\\\\*\\\\fldinst HYPERLINK x\\}\\}]", true},
        {"[#N#D006]", "{a}", "[   \\{a\\}]", true},
        // The breaks are replaced CR LF first, then LF CR, then a lone CR.
        {"[#N#]", "A\n\r\nB", "[A\n \\par B]", true},
        {"[#N#]", "", "[]", true},
        {"[#M#]", "AB", "[#M#]", false},
        {"[#N#]", "#N#", "[#N#]", false},
    };
    for (const Caso &c : casos) {
        // A fresh copy for each case, since the call changes it. The result tells whether the text
        // changed, not whether the name was found: a value equal to its own placeholder gives
        // false, as the last case shows.
        QString doc = QString::fromUtf8(c.doc);
        EXPECT_EQ(WordReplace(doc, QStringLiteral("#N#"), QString::fromUtf8(c.valor)), c.muda) << c.doc;
        EXPECT_EQ(doc, QString::fromUtf8(c.esperado)) << c.doc << " / " << c.valor;
    }
    QString doc = QStringLiteral("abc");
    // An empty name is refused and the text left alone, since an empty search text would match at
    // every position.
    EXPECT_FALSE(WordReplace(doc, QString(), QStringLiteral("x")));
    EXPECT_EQ(doc, QStringLiteral("abc"));
}

TEST_F(RelRtfTest, WidthsCutTheValueBeforeItIsEscapedSoTheDocumentStillOpens)
{
    // lido is what a reader shows for esperado. In the first case the value is cut to "C:\" and
    // its backslash then doubled. Cutting after the escaping would leave a single backslash before
    // the closing brace, turning it into text, and the group would never end.
    struct Caso
    {
        const char *marcador, *valor, *esperado, *lido;
    } casos[] = {
        {"#N#D003", "C:\\DADOS", "{\\rtf1 C:\\\\}", "C:\\"},
        {"#N#E002", "{a}", "{\\rtf1 \\{a}", "{a"},
        {"#N#E004", "{a}b", "{\\rtf1 \\{a\\}b}", "{a}b"},
        {"#N#C005", "a\\b", "{\\rtf1  a\\\\b }", " a\\b "},
        {"#N#D001", "}", "{\\rtf1 \\}}", "}"},
        // A paragraph mark the cut splits becomes blanks of the same width.
        {"#N#E004", "AB\r\nCD", "{\\rtf1 AB  }", "AB  "},
        {"#N#E007", "AB\r\nCD", "{\\rtf1 AB     }", "AB     "},
        {"#N#E009", "AB\r\nCD", "{\\rtf1 AB \\par C}", "AB \nC"},
    };
    for (const Caso &c : casos) {
        // The blank after \rtf1 ends the control word and is not text. That is why the centred
        // case has two blanks there and reads back with one.
        QString doc = QStringLiteral("{\\rtf1 ") + QString::fromUtf8(c.marcador) + QLatin1Char('}');
        EXPECT_TRUE(WordReplace(doc, QStringLiteral("#N#"), QString::fromUtf8(c.valor)));
        EXPECT_EQ(doc, QString::fromUtf8(c.esperado)) << c.marcador << " / " << c.valor;
        QTextDocument lido;
        // A reader error is turned into a failure that names the document, so the remaining cases
        // still run.
        try {
            rtfdoc::Ler(doc.toLatin1(), lido);
            EXPECT_EQ(lido.toPlainText(), QString::fromUtf8(c.lido)) << c.marcador << " / " << c.valor;
        } catch (const rtfdoc::ERtfError &e) {
            ADD_FAILURE() << doc.toStdString() << ": " << e.message().toStdString();
        }
    }
}

TEST_F(RelRtfTest, PlaceholdersByNameAndUnregisteredOnesStay)
{
    // The same name twice, then in lower case: the search takes the first exact match and respects
    // case. The unused duplicate still holds index 1, so "#n#" is found at 2.
    flag(QStringLiteral("#N#"), QStringLiteral("JOSE"));
    flag(QStringLiteral("#N#"), QStringLiteral("OUTRO"));
    flag(QStringLiteral("#n#"), QStringLiteral("minusculo"));
    EXPECT_EQ(rtf_getflagbyname(QStringLiteral("#N#")), 0);
    EXPECT_EQ(rtf_getflagbyname(QStringLiteral("#n#")), 2);
    EXPECT_EQ(rtf_getflagbyname(QStringLiteral("#X#")), -1);
    // The suffix form uses the same value as the plain one: E006 pads the four letters of "JOSE"
    // with two blanks. "#X#" has no entry and passes through unchanged.
    EXPECT_EQ(gerar(QStringLiteral("{\\rtf1 #N# #n# #X# #N#E006}")), QStringLiteral("{\\rtf1 JOSE minusculo #X# JOSE  }"));
}

TEST_F(RelRtfTest, ConditionalBlocks)
{
    flag(QStringLiteral("#NOME#"), QString());
    flag(QStringLiteral("#ENDERECO#"), QStringLiteral("RUA A"));
    // The tips example vanishes but for its leading blank when the name is empty...
    EXPECT_EQ(gerar(QLatin1Char('X') + kTips + QLatin1Char('Y')), QStringLiteral("X Y"));
    // ... and keeps its text, placeholders filled, otherwise (a blank value counts as empty).
    rtf_flags.GetItem(0)->FlagValue = QStringLiteral("   ");
    EXPECT_EQ(gerar(QLatin1Char('X') + kTips + QLatin1Char('Y')), QStringLiteral("X Y"));
    rtf_flags.GetItem(0)->FlagValue = QStringLiteral("MARIA");
    // Two blanks follow the X: the one before the block and the first one inside it. Only the
    // markers are removed, and the placeholders between them are filled by the replacement that
    // follows.
    EXPECT_EQ(gerar(QLatin1Char('X') + kTips + QLatin1Char('Y')),
              QStringLiteral("X  NOME: MARIA, ENDEREÇO: RUA A Y"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(RelRtfTest, UnregisteredConditionalStopsTheLaterBlocksSilently)
{
    flag(QStringLiteral("#N#"), QString());
    // The bars lie outside the blocks and show where each one was. Block 1 has an empty value and
    // goes; block 2 names an unknown placeholder and ends the search; block 3 is never examined,
    // so its markers stay and their "#N#" is replaced by the empty value.
    const QString texto = QStringLiteral("#=SE-NULO[#N#]#a#=FIM-SE-NULO[#N#]#|"
                                         "#=SE-NULO[#Z#]#b#=FIM-SE-NULO[#Z#]#|"
                                         "#=SE-NULO[#N#]#c#=FIM-SE-NULO[#N#]#");
    // The first block goes; the unknown one stays, and so does the one after it
    // (whose placeholder is then replaced like any other).
    EXPECT_EQ(gerar(texto), QStringLiteral("|#=SE-NULO[#Z#]#b#=FIM-SE-NULO[#Z#]#|#=SE-NULO[]#c#=FIM-SE-NULO[]#"));
    // For a merge an unknown name is no error. The list conversion differs: there a block naming a
    // missing field shows a message for each record.
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(RelRtfTest, AtMostOneHundredAndOneBlocks)
{
    QString texto, esperado;
    // The values are not empty, so a handled block loses its markers and keeps its text. Blocks 1
    // to 101 become "k1;" to "k101;". Block 102 is past the limit and keeps its markers, with the
    // placeholder inside them replaced by "v".
    for (int i = 1; i <= 102; ++i) {
        flag(QStringLiteral("#N%1#").arg(i), QStringLiteral("v"));
        texto += QStringLiteral("#=SE-NULO[#N%1#]#k%1;#=FIM-SE-NULO[#N%1#]#").arg(i);
        if (i <= 101)
            esperado += QStringLiteral("k%1;").arg(i);
    }
    esperado += QStringLiteral("#=SE-NULO[v]#k102;#=FIM-SE-NULO[v]#");
    EXPECT_EQ(gerar(texto), esperado);
}

TEST_F(RelRtfTest, BrokenBlocksShowTheirError)
{
    flag(QStringLiteral("#N#"), QString());
    // No end marker for the name: nothing to remove.
    EXPECT_EQ(gerar(QStringLiteral("#=SE-NULO[#N#]#a#=FIM-SE-NULO[#M#]#")),
              QStringLiteral("#=SE-NULO[]#a#=FIM-SE-NULO[#M#]#"));
    ASSERT_EQ(erros.size(), 1);
    // The quoted structure has empty brackets in the message itself, whatever the name was; the
    // name is given at the end. The count is asserted first because an index into an empty list
    // would stop the run.
    EXPECT_TRUE(erros[0].startsWith(QStringLiteral("Provável erro na estrutura \"#=SE-NULO[]#\" !"))) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].endsWith(QStringLiteral("Marcador encontrado: #N#"))) << erros[0].toStdString();
}

TEST_F(RelRtfTest, ControlWordsInsidePlaceholdersAreCleaned)
{
    struct Caso
    {
        const char *texto, *limpo;
    } casos[] = {
        // A bold control word with its blank, inside a placeholder.
        {"x #CONTATO\\b NOME# y", "x #CONTATONOME# y"},
        {"x #CONTATO{\\b NOME}# \\b y", "x #CONTATONOME}# \\b y"},
        // Outside placeholders nothing changes.
        {"{\\rtf1 \\b negrito\\b0  #A#}", "{\\rtf1 \\b negrito\\b0  #A#}"},
    };
    for (const Caso &c : casos) {
        // Both functions are held to the same result for these cases, so a change in one must keep
        // the other in step.
        EXPECT_EQ(LimparModelo(QString::fromUtf8(c.texto)), QString::fromUtf8(c.limpo)) << c.texto;
        EXPECT_EQ(ScanDocFlags(QString::fromUtf8(c.texto)), QString::fromUtf8(c.limpo)) << c.texto;
    }
    // A control word without a blank after it inside the token stays.
    EXPECT_EQ(LimparModelo(QStringLiteral("#A\\bB#")), QStringLiteral("#A\\bB#"));
    // Line breaks inside a placeholder go; a control word ended by one goes with it.
    EXPECT_EQ(LimparModelo(QStringLiteral("#CON\r\nNOME#\r\n")), QStringLiteral("#CONNOME#\r\n"));
    EXPECT_EQ(ScanDocFlags(QStringLiteral("#CON\\b\r\nNOME# fim")), QStringLiteral("#CONNOME# fim"));
    EXPECT_EQ(ReScanDocFlags(QStringLiteral("#CON\r\nNOME# fim\r\n")), QStringLiteral("#CONNOME# fim\r\n"));
    EXPECT_EQ(ReScanDocFlags(QStringLiteral("#A\rB#")), QStringLiteral("#AB#"));

    // The merge cleans the placeholders before it replaces them.
    flag(QStringLiteral("#CONTATONOME#"), QStringLiteral("ANA"));
    // The name is registered without formatting. Without the cleaning step the search for
    // "#CONTATONOME#" would not find the text broken by "\b ", and the placeholder would remain in
    // the result.
    EXPECT_EQ(gerar(QStringLiteral("{\\rtf1 #CONTATO\\b NOME#}")), QStringLiteral("{\\rtf1 ANA}"));
}

TEST_F(RelRtfTest, EmptyTemplateAndTemplateEditing)
{
    const QStringList linhas = vxtextfile::splitLines(QString::fromLatin1(RTF_MODELO_VAZIO));
    EXPECT_EQ(linhas.size(), 12);
    EXPECT_TRUE(linhas.first().startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang1046")));
    // The exact last line matters beyond this test: MergedDocumentReadsBackWithItsValuesAsText
    // replaces it to put its own text into the empty template.
    EXPECT_EQ(linhas.last(), QStringLiteral("{\\par }}"));

    vxdb::MemDataSet ds;
    ds.AddFieldDef(QStringLiteral("CORPO"), vxdb::FieldType::Memo);
    ds.CreateDataSet();
    ds.Append();
    // The dataset is left in its new record after Append(), so the editing can write to the field.
    // This global refers to a local dataset and is reset at the end of the test, before the
    // dataset goes away.
    rtf_memofield = {&ds, QStringLiteral("CORPO")};
    QString mostrado;
    // Stands in for the editor window: it gets the path of the working file, notes what it was
    // given and writes a template with a control word and a line break inside the placeholders.
    rtf_seteditor([&mostrado](const QString &arquivo) {
        mostrado = ReadStrFile(arquivo);
        WriteFileAll(arquivo, QStringLiteral("{\\rtf1 #CON_\\b NOME# #VEN_\r\nTOTAL#}"));
    });
    // Covers the whole round: the empty field starts from the empty template, the edited text is
    // cleaned and gets a final CR LF on its way into the field, and the working file is deleted.
    rtf_edit();
    rtf_seteditor(nullptr);
    EXPECT_EQ(mostrado, QString::fromLatin1(RTF_MODELO_VAZIO));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CORPO")).AsString(), QStringLiteral("{\\rtf1 #CON_NOME# #VEN_TOTAL#}\r\n"));
    EXPECT_FALSE(QFileInfo::exists(rtf_getfilename()));

    // A template that cannot be loaded back (the record is no longer being
    // edited) keeps the field's text and the file.
    ds.Post();
    // The two halves of the editing are called separately so that the file can be changed between
    // them as an editor would. After Post() the record accepts no new value, so the second half
    // fails and must not lose the user's text: unlike above, the file remains.
    rtf_edittextstart();
    EXPECT_EQ(arquivo(), QStringLiteral("{\\rtf1 #CON_NOME# #VEN_TOTAL#}\r\n"));
    WriteFileAll(rtf_getfilename(), QStringLiteral("{\\rtf1 OUTRO}"));
    rtf_edittextend();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CORPO")).AsString(), QStringLiteral("{\\rtf1 #CON_NOME# #VEN_TOTAL#}\r\n"));
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].startsWith(QStringLiteral("Não foi possível ler o modelo"))) << erros[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(rtf_getfilename()));
    rtf_memofield = {};
}

// Adds an open dataset to the engine's fixture. Its columns differ in type because the type
// decides which extra word forms a placeholder gets. The dataset's name matters too, as it appears
// in the error message for an unknown field.
class RelRtfListaTest : public RelRtfTest
{
  protected:
    void SetUp() override
    {
        RelRtfTest::SetUp();
        ds.setName(QStringLiteral("ITENS"));
        ds.AddFieldDef(QStringLiteral("NOME"), vxdb::FieldType::String, 50);
        ds.AddFieldDef(QStringLiteral("QTDE"), vxdb::FieldType::Integer);
        ds.AddFieldDef(QStringLiteral("PESO"), vxdb::FieldType::SmallInt);
        ds.AddFieldDef(QStringLiteral("DATA"), vxdb::FieldType::Date);
        ds.AddFieldDef(QStringLiteral("OBS"), vxdb::FieldType::Memo);
        ds.CreateDataSet();
    }
    // qtde goes into both the 32-bit QTDE and the 16-bit PESO, so the same number can be compared
    // in both types. An invalid date or a null obs is not written, which leaves the field null.
    void linha(const QString &nome, int qtde, const QDate &data, const QVariant &obs = QVariant())
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("NOME")).setAsString(nome);
        ds.FieldByName(QStringLiteral("QTDE")).setAsInteger(qtde);
        ds.FieldByName(QStringLiteral("PESO")).setAsInteger(qtde);
        if (data.isValid())
            ds.FieldByName(QStringLiteral("DATA")).setAsDate(data);
        if (!obs.isNull())
            ds.FieldByName(QStringLiteral("OBS")).setAsString(obs.toString());
        ds.Post();
    }
    // Runs the list conversion alone, without the merge, so placeholders it does not fill are
    // visible in the result. The conversion rewrites the working file in place, and the text is
    // read back from there.
    QString lista(const QString &texto)
    {
        WriteFileAll(rtf_getfilename(), texto);
        rtf_convertdatasettolist(QStringLiteral("#INI#"), QStringLiteral("#FIM#"), ds);
        QString r = arquivo();
        r.chop(2);
        return r;
    }
    vxdb::MemDataSet ds;
};

TEST_F(RelRtfListaTest, EmptyDatasetRemovesTheSectionAndMissingMarkersLeaveTheFile)
{
    // Must come before a record is added. An open dataset without records removes the markers and
    // everything between them, whereas the closed one at the end leaves the file untouched.
    EXPECT_EQ(lista(QStringLiteral("A#INI#[#NOME#]#FIM#B")), QStringLiteral("AB"));
    linha(QStringLiteral("X"), 1, QDate());
    EXPECT_EQ(lista(QStringLiteral("A#INI#[#NOME#]B")), QStringLiteral("A#INI#[#NOME#]B"));
    EXPECT_EQ(lista(QStringLiteral("A#FIM#[#NOME#]#INI#B")), QStringLiteral("A#FIM#[#NOME#]#INI#B"));
    ds.Close();
    EXPECT_EQ(lista(QStringLiteral("A#INI#[#NOME#]#FIM#B")), QStringLiteral("A#INI#[#NOME#]#FIM#B"));
}

TEST_F(RelRtfListaTest, OneCopyPerRecordWithWordsByFieldKind)
{
    const QDate data(2026, 3, 5);
    linha(QStringLiteral("MOUSE {USB}"), 5, data, QStringLiteral("linha1\r\nlinha2"));
    linha(QStringLiteral("TECLADO"), 2, QDate());
    // The signs outside the markers must appear once in the result, while the bracketed part is
    // repeated for each record in dataset order.
    const QString r = lista(QStringLiteral("<#INI#[#NOME#|#QTDE#|#QTDE_EXTENSO#|#PESO_EXTENSO#|#DATA#|"
                                           "#DATA_EXTENSO#|#DATA_EXTENSO2#|#OBS#]#FIM#>"));
    // A 32-bit integer has no words here; a 16-bit one has. The date's two
    // word forms differ. A null field is empty and its word forms stay for
    // the later merge.
    const QString primeiro = QStringLiteral("[MOUSE \\{USB\\}|5|#QTDE_EXTENSO#|cinco|") + rtl::DateToStr(data) +
                             QLatin1Char('|') +
                             DataExtenso(data, 2) + QLatin1Char('|') + DataExtenso(data, 1) +
                             QStringLiteral("|linha1 \\par linha2]");
    const QString segundo = QStringLiteral("[TECLADO|2|#QTDE_EXTENSO#|dois||#DATA_EXTENSO#|#DATA_EXTENSO2#|]");
    EXPECT_EQ(r, QLatin1Char('<') + primeiro + segundo + QLatin1Char('>'));
    // If both forms gave the same text, the comparison above could not tell whether they had been
    // swapped; if they were empty, it would prove little.
    EXPECT_NE(DataExtenso(data, 2), DataExtenso(data, 1));
    EXPECT_FALSE(DataExtenso(data, 1).isEmpty());
}

TEST_F(RelRtfListaTest, ConditionalBlocksPerRecordAndCleanedPlaceholders)
{
    linha(QStringLiteral("A"), 1, QDate(2026, 1, 2));
    linha(QStringLiteral("B"), 2, QDate());
    // The control word inside "#NO\b ME#" has to be cleaned before the fields are matched. In "##"
    // the first sign closes a placeholder and the second opens a marker. Record A has a date and
    // keeps the inner text; B has none and loses the block, giving "(B)".
    EXPECT_EQ(lista(QStringLiteral("#INI#(#NO\\b ME##=SE-NULO[#DATA#]# em #DATA##=FIM-SE-NULO[#DATA#]#)#FIM#")),
              QStringLiteral("(A em ") + rtl::DateToStr(QDate(2026, 1, 2)) + QStringLiteral(")(B)"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();

    // SUMIU is not a column, so the block stays as written in both copies while #NOME# is still
    // filled. The test is made for each record again, hence one message for each of the two.
    EXPECT_EQ(lista(QStringLiteral("#INI#(#NOME##=SE-NULO[#SUMIU#]#x#=FIM-SE-NULO[#SUMIU#]#)#FIM#")),
              QStringLiteral("(A#=SE-NULO[#SUMIU#]#x#=FIM-SE-NULO[#SUMIU#]#)(B#=SE-NULO[#SUMIU#]#x#=FIM-SE-NULO[#SUMIU#]#)"));
    ASSERT_EQ(erros.size(), 2); // once per record
    EXPECT_EQ(erros[0], QStringLiteral("Campo SUMIU definido em \"#=SE-NULO[]#\" não foi encontrado no dataset ITENS!"));
}

TEST_F(RelRtfTest, MergedDocumentReadsBackWithItsValuesAsText)
{
    // This value is itself RTF syntax. Unescaped, it would become a field in the document;
    // escaped, a reader shows it letter for letter.
    flag(QStringLiteral("#NOME#"), QStringLiteral("{\\field{\\*\\fldinst HYPERLINK x}}"));
    flag(QStringLiteral("#CIDADE#"), QStringLiteral("CAMPINAS\r\nSP"));
    QString modelo = QString::fromLatin1(RTF_MODELO_VAZIO);
    // The text goes into the group that closes the template, so the result keeps the full header
    // and remains a complete document.
    modelo.replace(QStringLiteral("{\\par }}"), QStringLiteral("{NOME: #NOME# CIDADE: #CIDADE#\\par }}"));
    WriteFileAll(rtf_getfilename(), modelo);
    // Leaves the merged document in the working file, where the external reader picks it up.
    // Reading with another program checks the escapes independently of this project's own reader.
    rtf_convertdocument();
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), rtf_getfilename()});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromLatin1(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("NOME: {\\field{\\*\\fldinst HYPERLINK x}} CIDADE: CAMPINAS")))
        << texto.toStdString();
    // The line break in the value has become a paragraph, so "SP" starts a new line in the plain
    // text.
    EXPECT_TRUE(texto.contains(QStringLiteral("\nSP"))) << texto.toStdString();
}

} // namespace
