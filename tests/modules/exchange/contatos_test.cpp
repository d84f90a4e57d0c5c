// The contact exports on the store fixture: the name-and-e-mail list, and
// vCards read back by an address-book library (python3-vobject) so that
// what the card means, not only how it looks, is checked.
#include "appfixture.h"
#include "exportacontatos.h"
#include "testutil.h"
#include "troca_suporte.h"
#include "vx_datacase.h"
#include "vx_dialog_form.h"
#include "vx_fieldmetrics.h"

#include "platform/ui/modal.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// What the library reads from each card of the file.
const char *const kLerVCards = R"(
import json, sys, vobject
saida = []
with open(sys.argv[1], encoding='utf-8', newline='') as f:
    for c in vobject.readComponents(f.read()):
        def um(nome):
            l = c.contents.get(nome)
            return l[0].value if l else None
        adr = c.contents['adr'][0].value
        saida.append({'fn': c.fn.value, 'family': c.n.value.family, 'given': c.n.value.given,
                      'org': c.org.value, 'email': um('email'), 'note': um('note'), 'url': um('url'),
                      'bday': um('bday'), 'tel': len(c.contents.get('tel', [])),
                      'adr': [adr.box, adr.extended, adr.street, adr.city, adr.region, adr.code, adr.country],
                      'adrs': len(c.contents['adr'])})
print(json.dumps(saida, ensure_ascii=False))
)";

// Fixture with two contacts at opposite ends: 10 fills most fields and puts vCard separators
// inside its values, 11 has a one-word name and no e-mail, phone, address or birth date.
class ExportaContatos : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The awkward characters are the point: ";" in the street, "," in the company, and a line
        // break, ";", "," and a backslash in the note. Exported raw, they would split or end a
        // vCard field. The "\\" here is C++ escaping, so a single backslash is stored.
        exec(QStringLiteral(
            "INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_UF, CON_MAIL, CON_FONE1, CON_FONE3, "
            "CON_ENDERECO, "
            "CON_ENDNUMERO, CON_BAIRRO, CON_CIDADE, CON_CEP, CON_PAIS, CON_NASCIMENTO, CON_TRABALHOLOCAL, "
            "CON_SITE, CON_OBS, CON_TIPO, CON_ATIVO) VALUES (10, 'MARIA DA SILVA', 'SP', "
            "'maria@exemplo.com.br', "
            "'(19)3333-4444', '(19)99999-8888', 'RUA A; BLOCO B', '10', 'CENTRO', 'CAMPINAS', '13010-000', "
            "1058, '1980-03-05', 'ACME, LTDA', 'http://exemplo.com.br', 'linha 1' || ASCII_CHAR(13) || "
            "ASCII_CHAR(10) || 'linha; 2, fim \\ barra', 1, 0)"));
        // A note with accents, longer than the 75 octets where vCard lines are often folded.
        // The accents by their code-page numbers: the statement's own
        // connection sends its text as it is.
        exec(
            QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_UF, CON_PAIS, CON_OBS, CON_TIPO, "
                           "CON_ATIVO) VALUES (11, 'PEL' || ASCII_CHAR(201), 'SP', 639, "
                           "LPAD('', 60, ASCII_CHAR(199)) || 'FIM', 1, 0)"));
        TFieldMetric *pais = dm->DataCase.FindFieldMetric(QStringLiteral("CON"), QStringLiteral("CON_PAIS"));
        // A fatal failure in SetUp makes gtest skip the test body, and the pointer is not
        // dereferenced below.
        ASSERT_NE(pais, nullptr);
        // Items and values pair up by position: 639 is Argentina and 1058 is Brasil. Contacts
        // store the number, while the card is expected to carry the name.
        pais->setListItems({QStringLiteral("Argentina"), QStringLiteral("Brasil")});
        pais->setListValues({QStringLiteral("639"), QStringLiteral("1058")});
    }

    // Opens the CON dataset that the exports work from. Until it has been called, both commands
    // answer "Nenhum cliente selecionado!", which each test checks first.
    void pesquisar()
    {
        dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO IN (10, 11)"), 0);
    }

    // Runs the command, saving into the path; the messages shown.
    QStringList rodar(void (*comando)(), const QString &caminho)
    {
        // Both stay empty unless their dialog opens, so an empty entry in the result means that
        // message was not shown. Index 0 is the error, index 1 the closing message.
        QString erro, fim;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), trocatest::escolherArquivos({caminho}));
        answers.add(QStringLiteral("Erro"), trocatest::lerMensagem(erro));
        answers.add(QStringLiteral("Concluído"), trocatest::lerMensagem(fim));
        comando();
        return {erro, fim};
    }
};

} // namespace

// Checks the text helpers alone, without the store fixture.
TEST(VCardTexto, NamesEscapesAndLongLines)
{
    // The first word is the given name and all the rest is the family name; a single word serves
    // as both.
    const struct
    {
        const char *nome, *familia, *dado;
    } nomes[] = {
        {"MARIA DA SILVA", "DA SILVA", "MARIA"}, {"PELE", "PELE", "PELE"}, {"ANA PAULA", "PAULA", "ANA"}};
    for (const auto &n : nomes) {
        EXPECT_EQ(vxcontatos::SobrenomeVCard(QLatin1String(n.nome)), QLatin1String(n.familia)) << n.nome;
        EXPECT_EQ(vxcontatos::NomeVCard(QLatin1String(n.nome)), QLatin1String(n.dado)) << n.nome;
    }
    // CR LF counts as one break and gives one "\n" escape, the same as a lone LF; the backslash is
    // doubled.
    EXPECT_EQ(vxcontatos::EscaparVCard(QStringLiteral("a;b,c\\d\r\ne\nf")),
              QStringLiteral("a\\;b\\,c\\\\d\\ne\\nf"));
    // A long line stays one line: nothing is folded.
    EXPECT_EQ(
        vxcontatos::LinhaVCard(QString(74, QLatin1Char('x')) + QChar(0x00C7) + QString(10, QLatin1Char('y'))),
        QByteArray(74, 'x') + QByteArray("\xC3\x87") + QByteArray(10, 'y') + "\r\n");
}

// Checks the file twice: first its raw bytes, for details a reader would hide, then the values the
// Python library gets back from it.
TEST_F(ExportaContatos, VCardsReadBackByAnAddressBook)
{
    const QString arquivo = dir->filePath(QStringLiteral("contatos.vcf"));
    EXPECT_EQ(rodar(vxcontatos::ExportarVCards, arquivo)[0], QStringLiteral("Nenhum cliente selecionado!"));
    EXPECT_FALSE(QFileInfo::exists(arquivo));

    pesquisar();
    // Unlike the name list, a successful vCard export shows no closing message, so both entries
    // are empty.
    EXPECT_EQ(rodar(vxcontatos::ExportarVCards, arquivo), (QStringList{QString(), QString()}));
    const QByteArray bytes = testutil::readFile(arquivo);
    // The long note is written on one line.
    EXPECT_TRUE(bytes.contains("NOTE:" + QString(60, QChar(0x00C7)).toUtf8() + "FIM\r\n"));
    EXPECT_TRUE(bytes.contains("BDAY:1980-03-05\r\n"));
    // Two cards but one BDAY: a contact without a birth date gets no such line at all.
    EXPECT_EQ(bytes.count("BDAY"), 1);
    // An empty e-mail, by contrast, still gets its line.
    EXPECT_TRUE(bytes.contains("EMAIL;TYPE=internet:\r\n"));
    EXPECT_TRUE(bytes.contains("N:DA SILVA;MARIA\r\n"));
    EXPECT_TRUE(bytes.contains("N:PELÉ;PELÉ\r\n"));
    EXPECT_TRUE(bytes.endsWith("END:VCARD\r\n\r\n"));

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kLerVCards), arquivo});
    // Also false when python3 cannot be started; the exit code below is only meaningful once the
    // process has finished.
    ASSERT_TRUE(python.waitForFinished(30000));
    // A missing vobject module or a card it cannot parse ends the script with an error, whose
    // traceback is printed here.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    const QJsonArray cartoes = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(cartoes.size(), 2);

    const QJsonObject maria = cartoes[0].toObject();
    EXPECT_EQ(maria[QStringLiteral("fn")].toString(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(maria[QStringLiteral("family")].toString(), QStringLiteral("DA SILVA"));
    EXPECT_EQ(maria[QStringLiteral("given")].toString(), QStringLiteral("MARIA"));
    // The library gives the organisation as a list; one element shows that the escaped comma did
    // not split the name.
    EXPECT_EQ(maria[QStringLiteral("org")].toArray(), QJsonArray{QStringLiteral("ACME, LTDA")});
    EXPECT_EQ(maria[QStringLiteral("email")].toString(), QStringLiteral("maria@exemplo.com.br"));
    // The stored CR LF comes back as a single LF, since the card holds one "\n" escape for it.
    EXPECT_EQ(maria[QStringLiteral("note")].toString(), QStringLiteral("linha 1\nlinha; 2, fim \\ barra"));
    EXPECT_EQ(maria[QStringLiteral("url")].toString(), QStringLiteral("http://exemplo.com.br"));
    EXPECT_EQ(maria[QStringLiteral("bday")].toString(), QStringLiteral("1980-03-05"));
    // The contact fills only two phone columns, yet four TEL entries are expected, so this is not
    // a count of filled numbers.
    EXPECT_EQ(maria[QStringLiteral("tel")].toInt(), 4);
    // Counts the ADR entries; the script passes on the parts of the first one only, compared
    // below.
    EXPECT_EQ(maria[QStringLiteral("adrs")].toInt(), 2);
    // The district in the extended address; the street keeps its ";" and ",".
    EXPECT_EQ(maria[QStringLiteral("adr")].toArray(),
              (QJsonArray{"", "CENTRO", "RUA A; BLOCO B, 10", "CAMPINAS", "SP", "13010-000", "Brasil"}));

    const QJsonObject pele = cartoes[1].toObject();
    EXPECT_EQ(pele[QStringLiteral("family")].toString(), QStringLiteral("PELÉ"));
    EXPECT_EQ(pele[QStringLiteral("given")].toString(), QStringLiteral("PELÉ"));
    // toString() gives an empty string for a JSON null too, so this alone does not prove the line
    // exists; the byte check on EMAIL above does.
    EXPECT_EQ(pele[QStringLiteral("email")].toString(), QString());
    // Python's None arrives as JSON null, whereas a key absent from the object would be undefined
    // and fail here.
    EXPECT_TRUE(pele[QStringLiteral("bday")].isNull());
    // Each Ç takes two bytes in UTF-8, so the note is 60 * 2 + 3 = 123 octets, well past 75, and
    // must come back without a break.
    EXPECT_EQ(pele[QStringLiteral("note")].toString(), QString(60, QChar(0x00C7)) + QStringLiteral("FIM"));
    EXPECT_EQ(pele[QStringLiteral("adr")].toArray().at(6).toString(), QStringLiteral("Argentina"));
}

// Covers the refusal without a dataset, then a list of one "name;e-mail" line per contact that has
// an address.
TEST_F(ExportaContatos, NameAndEMailList)
{
    const QString arquivo = dir->filePath(QStringLiteral("lista.txt"));
    EXPECT_EQ(rodar(vxcontatos::ExportarListaNomesEmails, arquivo)[0],
              QStringLiteral("Nenhum cliente selecionado!"));
    EXPECT_FALSE(QFileInfo::exists(arquivo));

    // Spaces instead of NULL check that a blank address counts as none. The update runs before the
    // dataset is opened, so the export sees it.
    exec(QStringLiteral("UPDATE CONTATOS SET CON_MAIL = '   ' WHERE CON_CODIGO = 11"));
    pesquisar();
    EXPECT_EQ(rodar(vxcontatos::ExportarListaNomesEmails, arquivo),
              (QStringList{QString(), QStringLiteral("Processo concluído com sucesso!")}));
    // The contact with a blank address is left out.
    EXPECT_EQ(testutil::readFile(arquivo), QByteArray("MARIA DA SILVA;maria@exemplo.com.br\r\n"));
}
