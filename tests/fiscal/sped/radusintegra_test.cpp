// The Sintegra writer: order of the records, the 60 group under both validator
// versions, the totals records 90 recounted by a parser of the test's own, and
// what a failed run leaves behind.
#include "esperados.h"
#include "radusintegra.h"
#include "sintegra_teste.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace {

using sintegrateste::ArquivoLido;
using sintegrateste::conferirTotais;
using sintegrateste::ler;

// The hour is there so that a case can make two different moments of the same day; it defaults to
// midnight.
QDateTime dia(int d, int h = 0)
{
    return QDateTime(QDate(2026, 11, d), QTime(h, 0));
}

// Sets the declarant's records 10 and 11, which alone are enough for a run to succeed. The CNPJ,
// state registration and postcode are given with punctuation and come out as bare digits:
// "12.345.678/0001-95" is written 12345678000195.
void informante(TRADuSintegra &s)
{
    s.Registro10.CNPJ = "12.345.678/0001-95";
    s.Registro10.Inscricao = "110.042.490.114";
    s.Registro10.RazaoSocial = "Loja de Informática Ltda";
    s.Registro10.Cidade = "São Paulo";
    s.Registro10.Estado = "SP";
    s.Registro10.Telefone = "(11) 3333-4444";
    s.Registro10.DataInicial = dia(1);
    s.Registro10.DataFinal = dia(30);
    s.Registro10.CodigoConvenio = "3";
    s.Registro10.NaturezaInformacoes = "3";
    s.Registro10.FinalidadeArquivo = "1";
    s.Registro11.Endereco = "Rua das Flores";
    s.Registro11.Numero = "120";
    s.Registro11.Bairro = "Centro";
    s.Registro11.Cep = "01001-000";
    s.Registro11.Responsavel = "João";
    s.Registro11.Telefone = "(11) 3333-4444";
}

// Builds a 54 on the heap; the tests do not delete a record once it has been passed to Add. The
// parameters include the fields the writer sorts by, and the product code follows the item number,
// so item 2 gets "P2".
TRegistro54 *item54(const QString &cnpj, const QString &serie, const QString &numero, int item,
                    const QString &cfop = "5102")
{
    auto *r = new TRegistro54;
    r->CPFCNPJ = cnpj;
    r->Modelo = "55";
    r->Serie = serie;
    r->Numero = numero;
    r->Cfop = cfop;
    r->NumeroItem = item;
    r->Codigo = QStringLiteral("P%1").arg(item);
    r->Quantidade = 1;
    r->Valor = 10.5;
    return r;
}

// Copies the document key and item number of a 54, so that the 56 refers to that item. The CFOP is
// passed separately: the item's own value makes a pair, another value makes a 56 that belongs to
// no 54.
TRegistro56 *veiculo(const TRegistro54 &r54, const QString &cfop)
{
    auto *r = new TRegistro56;
    r->Cnpj = r54.CPFCNPJ;
    r->Modelo = r54.Modelo;
    r->Serie = r54.Serie;
    r->Numero = r54.Numero;
    r->Cfop = cfop;
    r->NumeroItem = r54.NumeroItem;
    r->Chassi = "9BWZZZ377VT004251";
    return r;
}

// One record or more of every list, in an order the writer must rearrange.
void preencherTudo(TRADuSintegra &s)
{
    informante(s);
    // Day 5 goes in before day 3, so a file kept in insertion order fails the check that expects
    // 20261103 ahead of 20261105.
    for (int d : {5, 3}) {
        auto *r = new TRegistro50;
        r->CPFCNPJ = "98.765.432/0001-98";
        r->Inscricao = "ISENTO";
        r->DataDocumento = dia(d);
        r->UF = "SP";
        r->Modelo = "55";
        r->Serie = "1";
        r->Numero = QString::number(d);
        r->Cfop = "5.102";
        r->EmissorDocumento = "P";
        r->ValorContabil = 1234.5;
        r->Aliquota = 18;
        r->Situacao = "N";
        s.Registros50.Add(r);
        auto *r51 = new TRegistro51;
        r51->DataDocumento = dia(d);
        r51->Numero = QString::number(d);
        r51->ValorIpi = 1.005;
        s.Registros51.Add(r51);
    }
    auto *r53 = new TRegistro53;
    r53->Serie = " 1 ";
    r53->BaseST = 100;
    s.Registros53.Add(r53);
    // The pointer is read again after Add, so the record must still be alive then. Document 100
    // goes in ahead of 99, yet the file must give 99, then 100 followed by its 56.
    TRegistro54 *vendido = item54("98765432000198", "1", "100", 2, "5405");
    s.Registros54.Add(vendido);
    s.Registros56.Add(veiculo(*vendido, "5405"));
    s.Registros54.Add(item54("98765432000198", "1", "99", 1));
    auto *r55 = new TRegistro55;
    r55->BancoGNRE = 1;
    r55->Valor = 50;
    s.Registros55.Add(r55);
    // Two printers on the same day, the later one added first.
    for (const char *serie : {"BE02", "BE01"}) {
        auto *m = new TRegistro60M;
        m->Emissao = dia(10);
        m->NumSerie = serie;
        // The last digit of the serial picks the numbers: BE01 gets order 1 and CRZ 40, BE02 gets
        // 2 and 41. BE02 is added first, so sorting by CRZ has to swap them.
        m->NumOrdem = QByteArray(serie).endsWith('1') ? 1 : 2;
        m->ModeloDoc = "2D";
        m->CRZ = QByteArray(serie).endsWith('1') ? 40 : 41;
        m->VendaBruta = 300;
        s.Registros60M.Add(m);
    }
    // The two BE01 records are split by one of BE02. With the 60D given to BE02 and the 60I to
    // BE01, a group arranged by printer reads differently from one arranged by type.
    for (const char *serie : {"BE01", "BE02", "BE01"}) {
        auto *a = new TRegistro60A;
        a->Emissao = dia(10);
        a->NumSerie = serie;
        a->StAliquota = "1800";
        a->Valor = 100;
        s.Registros60A.Add(a);
    }
    auto *d = new TRegistro60D;
    d->Emissao = dia(10);
    d->NumSerie = "BE02";
    d->Codigo = "P1";
    s.Registros60D.Add(d);
    auto *i = new TRegistro60I;
    i->Emissao = dia(10);
    i->NumSerie = "BE01";
    i->ModeloDoc = "2D";
    i->Cupom = "123";
    i->Item = 1;
    s.Registros60I.Add(i);
    auto *r60r = new TRegistro60R;
    r60r->MesAno = "112026";
    s.Registros60R.Add(r60r);
    auto *r61 = new TRegistro61;
    r61->Emissao = dia(12);
    r61->Modelo = "2";
    r61->NumOrdemInicial = 1;
    r61->NumOrdemFinal = 20;
    s.Registros61.Add(r61);
    auto *r61r = new TRegistro61R;
    r61r->MesAno = "112026";
    s.Registros61R.Add(r61r);
    for (int d70 : {20, 15}) {
        auto *r70 = new TRegistro70;
        r70->DataDocumento = dia(d70);
        r70->Modelo = "8";
        s.Registros70.Add(r70);
    }
    auto *r71 = new TRegistro71;
    r71->DataDocumento = dia(15);
    s.Registros71.Add(r71);
    for (const char *codigo : {"P2", "P1"}) {
        auto *r74 = new TRegistro74;
        r74->Data = dia(30);
        r74->Codigo = codigo;
        r74->Quantidade = 3;
        // This code is written as held, without padding, so it must have exactly one character for
        // the line to reach 126.
        r74->CodigoPosse = "1";
        s.Registros74.Add(r74);
    }
    for (const char *codigo : {"P3", "P1", "P2"}) {
        auto *r75 = new TRegistro75;
        r75->DataInicial = dia(1);
        r75->DataFinal = dia(30);
        r75->Codigo = codigo;
        r75->Descricao = QStringLiteral("  Teclado ABNT2 %1  ").arg(codigo);
        s.Registros75.Add(r75);
    }
    s.Registros76.Add(new TRegistro76);
    s.Registros77.Add(new TRegistro77);
    s.Registros85.Add(new TRegistro85);
    auto *r86 = new TRegistro86;
    r86->DataRegistro = dia(2);
    s.Registros86.Add(r86);
    auto *ean = new TRegistro88Ean;
    ean->Codigo = 1;
    ean->BarCode = "7891234567895";
    s.Registros88Ean.Add(ean);
    s.Registro88EC.Nome = "Escritório Contábil";
    s.Registro88SF.Nome = "Fornecedor do Programa";
    // With these switches off, soDocumentos can leave lists such as 88EAN, 88C and 88SP02 filled
    // and still get a file of eight types.
    s.Informa88EAN = s.Informa88SME = s.Informa88SMS = s.Informa88C = s.InformaSapiMG = true;
    s.Registros88C.Add(new TRegistro88C);
    s.Registros88D.Add(new TRegistro88D);
    s.Registros88E.Add(new TRegistro88E);
    s.Registros88T.Add(new TRegistro88T);
    s.Registros88SP02.Add(new TRegistro88SP02);
    s.Registros88SP03.Add(new TRegistro88SP03);
    s.Registros88STES.Add(new TRegistro88STES);
    s.Registros88STITNF.Add(new TRegistro88STITNF);
}

// Names the record type of a line so that the order of the file can be compared as text. The
// prefixes are tried in sequence: 88EAN and 88EC must stand before 88E, which would otherwise
// claim both.
QString tipoDaLinha(const QString &l)
{
    for (const char *t : {"88STITNF", "88STES", "88SP02", "88SP03", "88SME", "88SMS", "88EAN", "88EC", "88SF",
                          "88C", "88D", "88E", "88T"})
        if (l.startsWith(QLatin1String(t)))
            return QLatin1String(t);
    // The 60 and 61 lines need a third character to tell 60M from 60A, or 61R from 61. On a plain
    // 61 that character is blank and the trim removes it.
    return l.startsWith('6') ? l.left(3).trimmed() : l.left(2);
}

// The tables of these four types are 157, 144, 79 and 237 characters long, so the check for 126
// has to pass over them.
bool naoVerificado(const QString &linha)
{
    return linha.startsWith("88SP02") || linha.startsWith("88SP03") || linha.startsWith("88STES") ||
           linha.startsWith("88STITNF");
}

// A 74 with the possession code chosen by the caller, whose length moves that of the line: "1"
// gives 126 characters, "12" gives 127 and an empty code 125.
TRegistro74 *posse(const QString &codigo)
{
    auto *r = new TRegistro74;
    r->Data = dia(30);
    r->Codigo = "P1";
    r->CodigoPosse = codigo;
    return r;
}

// Formats the line with the library's own function so that an expected error message can quote it.
// The cases using it therefore check the message and the length, not the layout. The record enters
// no list and is released here.
QString linha74(const QString &codigo)
{
    const std::unique_ptr<TRegistro74> r(posse(codigo));
    return sintegra::Linha(*r);
}

// Gives a test its own writer and temporary folder. The order of the members matters: caminho is
// initialised from pasta, so pasta must be declared before it.
struct Escritor : ::testing::Test
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    QString caminho = pasta->filePath("sintegra.txt");
    TRADuSintegra s;
    Escritor() { s.setFileName(caminho); }
    // Turns the outcome of a run into text: empty on success, the message on ERADuSintegraErro. An
    // exception of another type is not caught here and fails the test.
    QString erroAoGerar()
    {
        try {
            s.GerarArquivo();
        } catch (const ERADuSintegraErro &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    // Adds up ten of the lists, so zero means that these ten are empty. Others, such as 51, 53 and
    // 70, are not looked at.
    int registrosNasListas() const
    {
        return s.Registros50.Count() + s.Registros54.Count() + s.Registros56.Count() +
               s.Registros60M.Count() + s.Registros60A.Count() + s.Registros60D.Count() +
               s.Registros60I.Count() + s.Registros74.Count() + s.Registros75.Count() +
               s.Registros88STITNF.Count();
    }
};

// Every list filled, the file then kept to the documents and printers (50 to
// 61R: eight types) or to the records from 70 on (nine types), since one
// file holds at most nine types in its 90 line.
void soDocumentos(TRADuSintegra &s)
{
    // Must run after preencherTudo, since it removes part of what that puts in. What stays counts
    // as 50, 51, 53, 54, 55, 56, 60 and 61: the 60M to 60R share one type, and so do 61 and 61R.
    s.Registros70.Clear();
    s.Registros71.Clear();
    s.Registros74.Clear();
    s.Registros75.Clear();
    s.Registros76.Clear();
    s.Registros77.Clear();
    s.Registros85.Clear();
    s.Registros86.Clear();
    s.Registro88EC.Nome.clear();
    s.Registro88SF.Nome.clear();
    s.Informa88EAN = s.Informa88SME = s.Informa88SMS = s.Informa88C = s.InformaSapiMG = false;
    s.Registros88STES.Clear();
    s.Registros88STITNF.Clear();
}

// The other half: 70, 71, 74, 75, 76, 77, 85, 86 and 88 stay, with the whole 88 family counting as
// one type.
void soDe70Em(TRADuSintegra &s)
{
    s.Registros50.Clear();
    s.Registros51.Clear();
    s.Registros53.Clear();
    s.Registros54.Clear();
    s.Registros55.Clear();
    s.Registros56.Clear();
    s.Registros60M.Clear();
    s.Registros60A.Clear();
    s.Registros60D.Clear();
    s.Registros60I.Clear();
    s.Registros60R.Clear();
    s.Registros61.Clear();
    s.Registros61R.Clear();
}

// One writer makes three files in a row, so a record left over from one run would turn up in the
// next. The stored file catches a difference anywhere; the checks after it show which rule of
// width, totals or order was broken.
TEST_F(Escritor, ArquivoCompletoNasDuasVersoesDoValidador)
{
    EXPECT_EQ(s.Versao(), "0.9.0a");
    EXPECT_EQ(s.VersaoValidador(), TVersaoValidador::vv524);
    struct Caso
    {
        TVersaoValidador versao;
        void (*manter)(TRADuSintegra &);
        const char *esperado;
    };
    for (const Caso &c : {Caso{TVersaoValidador::vv524, &soDocumentos, "sped/sintegra_vv524.txt"},
                          Caso{TVersaoValidador::vv523, &soDocumentos, "sped/sintegra_vv523.txt"},
                          Caso{TVersaoValidador::vv524, &soDe70Em, "sped/sintegra_70a88.txt"}}) {
        SCOPED_TRACE(c.esperado);
        s.setVersaoValidador(c.versao);
        preencherTudo(s);
        c.manter(s);
        s.GerarArquivo();
        const ArquivoLido a = ler(caminho);
        EXPECT_EQ(teste::ConferirEsperado(c.esperado, a.bytes), QString());
        // A successful run empties the lists but keeps Registro10, so a further file needs its
        // records added again.
        EXPECT_EQ(registrosNasListas(), 0);
        EXPECT_EQ(s.Registro10.RazaoSocial, "Loja de Informática Ltda");

        // Windows-1252: one byte per character, accents included.
        if (c.manter == &soDe70Em) {
            // The literal is cut in two because d and a are hexadecimal digits and would be read
            // as part of the \xED escape.
            EXPECT_TRUE(a.bytes.contains("Sa\xED"
                                         "das"));
        }
        // In UTF-8 the accented letters used here, such as ã and ó, begin with the byte C3.
        EXPECT_FALSE(a.bytes.contains("\xC3"));
        for (const QString &l : a.linhas) {
            if (!naoVerificado(l)) {
                EXPECT_EQ(l.size(), 126) << qPrintable(l);
            }
        }
        conferirTotais(a);
        // One line of counts and the total.
        EXPECT_EQ(a.linhas90, 2);

        QStringList tipos;
        for (const QString &l : a.linhas)
            tipos << tipoDaLinha(l);
        const QString ordem = tipos.join(' ');
        // The offsets below start at 0. The code of a 75 follows the type and two dates (2 + 8 + 8
        // = 18), the date of a 51 follows the type, CNPJ and state registration (2 + 14 + 14 =
        // 30), and the serial of a 60M follows a type of three characters and a date (3 + 8 = 11).
        QStringList codigos75, datas51, series60M;
        for (const QString &l : a.linhas) {
            if (l.startsWith("75"))
                codigos75 << l.mid(18, 14).trimmed();
            if (l.startsWith("51"))
                datas51 << l.mid(30, 8);
            if (l.startsWith("60M"))
                series60M << l.mid(11, 20).trimmed();
        }
        if (c.manter == &soDocumentos) {
            // The validator version decides how the 60 group is arranged. Under vv524 each 60M is
            // followed by its printer's records: BE01 with two 60A and a 60I, then BE02 with a 60A
            // and a 60D. Under vv523 the records go by type, whatever the printer. The 60R closes
            // the group in both.
            const char *grupo60 = c.versao == TVersaoValidador::vv524 ? "60M 60A 60A 60I 60M 60A 60D 60R"
                                                                      : "60M 60M 60A 60A 60A 60D 60I 60R";
            EXPECT_TRUE(ordem.contains(QLatin1String(grupo60))) << qPrintable(ordem);
            EXPECT_TRUE(ordem.startsWith("10 11 50 50 51 51 53 54 54 56 55")) << qPrintable(ordem);
            // 51 by date; the 60M of the same day by CRZ.
            EXPECT_EQ(datas51, QStringList({"20261103", "20261105"}));
            EXPECT_EQ(series60M, QStringList({"BE01", "BE02"}));
        } else {
            EXPECT_TRUE(ordem.startsWith("10 11 70 70 71 74")) << qPrintable(ordem);
            // The text stops at 88STI because contains accepts a partial match; the line's type is
            // 88STITNF.
            EXPECT_TRUE(
                ordem.contains("86 88EAN 88EC 88SF 88SME 88SMS 88C 88D 88E 88T 88SP02 88SP03 88STES 88STI"))
                << qPrintable(ordem);
            // 75 sorted by code.
            EXPECT_EQ(codigos75, QStringList({"P1", "P2", "P3"}));
        }
    }
}

TEST_F(Escritor, SoOsRegistros10e11DaoTresLinhas)
{
    informante(s);
    s.GerarArquivo();
    const ArquivoLido a = ler(caminho);
    ASSERT_EQ(a.linhas.size(), 3);
    EXPECT_TRUE(a.linhas[0].startsWith("1012345678000195110042490114  Loja de Informática Ltda"));
    EXPECT_TRUE(a.linhas[1].startsWith("11Rua das Flores"));
    // With nothing besides 10 and 11 there are no types to count, so a single 90 carries the total
    // of 3 lines, itself included. Its width is 30 for type, CNPJ and registration, 10 for the
    // total, 85 blanks and 1 for the number of 90 lines: 126.
    EXPECT_EQ(a.linhas[2], "9012345678000195110042490114  9900000003" + QString(85, ' ') + "1");
}

TEST_F(Escritor, NoveTiposCabemNaLinhaDeContagemEODecimoNao)
{
    // Adds one record of each of nine types, plus a 76 when asked. The second call relies on the
    // first run having emptied the lists; otherwise the counts would double.
    auto preencher = [this](bool decimo) {
        informante(s);
        s.Registros50.Add(new TRegistro50);
        s.Registros51.Add(new TRegistro51);
        s.Registros53.Add(new TRegistro53);
        s.Registros54.Add(item54("1", "1", "1", 1));
        s.Registros55.Add(new TRegistro55);
        s.Registros61.Add(new TRegistro61);
        s.Registros70.Add(new TRegistro70);
        s.Registros74.Add(new TRegistro74);
        s.Registros74[0]->CodigoPosse = "1";
        s.Registros75.Add(new TRegistro75);
        if (decimo)
            s.Registros76.Add(new TRegistro76);
    };
    preencher(false);
    s.GerarArquivo();
    const ArquivoLido a = ler(caminho);
    conferirTotais(a);
    ASSERT_EQ(a.linhas.size(), 13);
    // Each type takes ten characters, two for the type and eight for the count. Nine of them take
    // 90, and with the 30 in front, five blanks and the final digit the line has 126.
    EXPECT_EQ(a.linhas[11].mid(30), "500000000151000000015300000001540000000155000000016100000001700000000174"
                                    "000000017500000001" +
                                        QString(5, ' ') + "2");
    EXPECT_EQ(a.linhas[12].mid(30), "9900000013" + QString(85, ' ') + "2");

    // A tenth type makes the line of counts 131 characters: the length check
    // refuses it and the file is not written.
    preencher(true);
    const QString erro = erroAoGerar();
    EXPECT_TRUE(erro.startsWith("Registro inválido!\rDeve conter 126 posições. \rRegistro: 90"))
        << qPrintable(erro);
    // Ten types leave no room for blanks: 30 + 100 + 1 = 131. The last 2 is the number of 90
    // lines, not part of the count of the 76.
    EXPECT_TRUE(erro.endsWith("76000000012\rpossui 131 posições.")) << qPrintable(erro);
    EXPECT_EQ(registrosNasListas(), 0);
}

// The 54 are sorted by CNPJ, series, number and item. The series compares as text, so "10"
// precedes "2", while document 99 precedes 100 and item 3 precedes item 10.
TEST_F(Escritor, OrdemDos54ESeus56)
{
    informante(s);
    s.Registros54.Add(item54("22222222000100", "1", "100", 1));
    s.Registros54.Add(item54("11111111000100", "2", "5", 1));
    s.Registros54.Add(item54("11111111000100", "1", "100", 10));
    s.Registros54.Add(item54("11111111000100", "1", "100", 3));
    s.Registros54.Add(item54("11111111000100", "1", "99", 7));
    s.Registros54.Add(item54("11111111000100", "10", "1", 1));
    // Until the run the list keeps insertion order, so index 3 is item 3 of document 100. With its
    // CFOP of 5102 this 56 finds its 54 and is written right after it.
    s.Registros56.Add(veiculo(*s.Registros54[3], "5102"));
    s.Registros56.Add(veiculo(*s.Registros54[3], "6102")); // CFOP of no 54
    s.GerarArquivo();
    const ArquivoLido a = ler(caminho);
    QStringList ordem;
    for (const QString &l : a.linhas)
        if (l.startsWith("54") || l.startsWith("56"))
            ordem << l.left(2) + " " + l.mid(2, 14) + " " + l.mid(18, 3).trimmed() + " " + l.mid(21, 6) +
                         " " + l.mid(34, 3);
    EXPECT_EQ(ordem, QStringList({"54 11111111000100 1 000099 007", "54 11111111000100 1 000100 003",
                                  "56 11111111000100 1 000100 003", "54 11111111000100 1 000100 010",
                                  "54 11111111000100 10 000001 001", "54 11111111000100 2 000005 001",
                                  "54 22222222000100 1 000100 001"}));
    // The 56 left out of the file is left out of the totals.
    conferirTotais(a);
    EXPECT_EQ(a.tipos90.value("56"), 1);
}

// Add returns the index where the code is held. A repeated code gives the index of the earlier one
// and the list does not grow. Case matters, so "a" is a new code, and the empty code is treated
// like the others.
TEST_F(Escritor, Registros74e75GuardamUmPorCodigo)
{
    auto novo74 = [](const QString &codigo) {
        auto *r = new TRegistro74;
        r->Codigo = codigo;
        return r;
    };
    EXPECT_EQ(s.Registros74.Add(novo74("A")), 0);
    EXPECT_EQ(s.Registros74.Add(novo74("B")), 1);
    EXPECT_EQ(s.Registros74.Add(novo74("A")), 0);
    EXPECT_EQ(s.Registros74.Add(novo74("a")), 2);
    EXPECT_EQ(s.Registros74.Add(novo74("")), 3);
    EXPECT_EQ(s.Registros74.Add(novo74("")), 3);
    EXPECT_EQ(s.Registros74.Count(), 4);
    EXPECT_EQ(s.Registros74.Localizar("B"), 1);
    EXPECT_EQ(s.Registros74.Localizar("C"), -1);
    auto *r75 = new TRegistro75;
    r75->Codigo = "X";
    EXPECT_EQ(s.Registros75.Add(r75), 0);
    r75 = new TRegistro75;
    r75->Codigo = "X";
    EXPECT_EQ(s.Registros75.Add(r75), 0);
    EXPECT_EQ(s.Registros75.Count(), 1);
    EXPECT_EQ(s.Registros75.Localizar("X"), 0);
}

TEST_F(Escritor, ErrosNaoDeixamArquivoEEsvaziamAsListas)
{
    // Without a name nothing is opened and the lists keep their records.
    informante(s);
    s.Registros50.Add(new TRegistro50);
    s.setFileName("   ");
    EXPECT_EQ(erroAoGerar(), "Informe um nome de arquivo!");
    EXPECT_EQ(s.Registros50.Count(), 1);
    // The folder does not exist, so the output cannot be created. This failure also keeps the
    // records, unlike the ones below, which happen once the writing is under way and empty the
    // lists.
    s.setFileName(pasta->filePath("sem/pasta.txt"));
    EXPECT_FALSE(erroAoGerar().isEmpty());
    EXPECT_EQ(s.Registros50.Count(), 1);
    s.setFileName(caminho);

    struct Caso
    {
        const char *nome;
        std::function<void(TRADuSintegra &)> preparar;
        QString mensagem;
    };
    // In the first case the telephone of the 11 is not cut to its 12 positions, so 13 digits make
    // 2 + 34 + 5 + 22 + 15 + 8 + 28 + 13 = 127 characters.
    const Caso casos[] = {
        {"linha de 127", [](TRADuSintegra &s) { s.Registro11.Telefone = "5511912345678"; },
         "Registro inválido!\rDeve conter 126 posições. \rRegistro: 11Rua das Flores" + QString(20, ' ') +
             "00120" + QString(22, ' ') + "Centro         01001000João" + QString(24, ' ') +
             "5511912345678\rpossui 127 posições."},
        {"60A sem o seu 60M",
         [](TRADuSintegra &s) {
             auto *m = new TRegistro60M;
             m->Emissao = dia(10);
             m->NumSerie = "BE01";
             m->ModeloDoc = "2D";
             s.Registros60M.Add(m);
             auto *a = new TRegistro60A;
             // The match with the 60M takes the time into account: 09:00 against midnight finds
             // none, although the message prints the day alone.
             a->Emissao = dia(10, 9); // another time of the same day
             a->NumSerie = "BE01";
             s.Registros60A.Add(a);
             s.Registros60A.Add(new TRegistro60A);
         },
         "Registro 60A sem registro 60M correspondente!\r10/11/2026 - BE01"},
        {"60D sem o seu 60M",
         [](TRADuSintegra &s) {
             auto *d = new TRegistro60D;
             d->Emissao = dia(10);
             d->NumSerie = "BE09";
             s.Registros60D.Add(d);
         },
         "Registro 60D sem registro 60M correspondente!\r10/11/2026 - BE09"},
        {"74 com código de posse de dois", [](TRADuSintegra &s) { s.Registros74.Add(posse("12")); },
         "Registro inválido!\rDeve conter 126 posições. \rRegistro: " + linha74("12") +
             "\rpossui 127 posições."},
        {"74 sem código de posse", [](TRADuSintegra &s) { s.Registros74.Add(posse("")); },
         "Registro inválido!\rDeve conter 126 posições. \rRegistro: " + linha74("") +
             "\rpossui 125 posições."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each failure is tried with the path free and with a file already on it, as a failed run
        // must neither create one nor change the one that is there.
        for (bool existia : {false, true}) {
            QFile::remove(caminho);
            if (existia) {
                QFile f(caminho);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("arquivo anterior\r\n");
            }
            // Comes before preparar, so that a case can overwrite these values; on the next pass
            // it puts back the telephone changed by the first case.
            informante(s);
            s.Registros54.Add(item54("1", "1", "1", 1));
            c.preparar(s);
            EXPECT_EQ(erroAoGerar(), c.mensagem);
            EXPECT_EQ(registrosNasListas(), 0);
            EXPECT_EQ(s.Registro10.CNPJ, "12.345.678/0001-95");
            // No partial file: the earlier one as it was, and nothing else in the folder.
            EXPECT_EQ(QFile::exists(caminho), existia);
            if (existia) {
                EXPECT_EQ(testutil::readFile(caminho), "arquivo anterior\r\n");
            }
            EXPECT_EQ(QDir(pasta->path()).entryList(QDir::Files).size(), existia ? 1 : 0);
        }
    }
}

TEST_F(Escritor, GravarRegistroSemVerificarAceitaOutraLargura)
{
    // Both calls are made with no run in progress and expect the same exception type; this one is
    // also a character short of 126.
    EXPECT_THROW(s.GravarRegistro(QString(125, 'x')), ERADuSintegraErro);
    // Outside a run there is no file to write to.
    EXPECT_THROW(s.GravarRegistro(QString(126, 'x')), ERADuSintegraErro);
}

} // namespace
