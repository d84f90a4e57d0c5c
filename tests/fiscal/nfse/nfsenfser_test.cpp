// The document reader core: RPS or NFS-e by its markers, the provider from
// Cidades.ini, the elements every NFS-e carries, cancellation and
// substitution, the item code forms, and the conversions of outside text.
#include "dfeutil.h"
#include "formatsettings.h"
#include "nfsecodigos.h"
#include "nfseservicos.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "radudfeexception.h"
#include "radudfexslibxml2.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Expectations are compared as std::string so that gtest prints them as text.
std::string s(const QString &t)
{
    return t.toStdString();
}

// The time defaults to midnight, which is also what the reader is expected to give for a date
// without a time.
QDateTime dh(int a, int m, int d, int h = 0, int n = 0, int sg = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, n, sg));
}

// Any earlier content is replaced, and the file is closed when f goes out of scope, so the text is
// on disk once this returns. A failed ASSERT leaves only this helper; the calling test goes on
// with a failure recorded.
void gravar(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

QString fixtureNfse(const char *nome)
{
    return QString::fromUtf8(testutil::readFile(testutil::fixture(QStringLiteral("nfse/nfse/abrasfv1/") +
                                                                  QString::fromLatin1(nome))));
}

TEST(NFSeR, MarcadoresDecidemEntreNfseERps)
{
    struct Caso
    {
        const char *texto;
        const char *caminho; // "nfse", "rps" or "nenhum"
    };
    // The NFS-e markers win when both kinds are present: an Rps inside CompNfse or next to Nota
    // does not make the document an RPS. The RPS marker is found in any case and also in the
    // self-closing "<RPS/>".
    for (const Caso &c : {Caso{"<CompNfse><Nfse><InfNfse><Numero>1</Numero></InfNfse></Nfse><Rps></Rps></CompNfse>", "nfse"},
                          Caso{"<Rps><InfRps><Status>1</Status></InfRps></Rps>", "rps"},
                          Caso{"<rps><x/></rps>", "rps"},
                          Caso{"<RPS/>", "rps"},
                          Caso{"<Lote><Nota>1</Nota><Rps/></Lote>", "nfse"},
                          Caso{"<root><x>1</x></root>", "nenhum"}}) {
        TNFSe n; // Producao starts snSim; only the NFS-e path copies the reader's
        TNFSeR r(n);
        r.Provedor = proGINFES;
        r.Producao = snNao;
        r.Leitor.Arquivo = QString::fromLatin1(c.texto);
        const bool lido = r.InterpretarDocumento();
        // The path is inferred from its effects. The result is looked at first, because a document
        // of neither kind leaves Producao at its start value just as an RPS does.
        const char *caminho = !lido ? "nenhum" : n.Producao == snNao ? "nfse" : "rps";
        EXPECT_STREQ(caminho, c.caminho) << c.texto;
    }

    // "<nfs" alone: an NFS-e, and without a provider, Equiplano's, read as
    // its long form (nothing of it found).
    TNFSe n;
    TNFSeR r(n);
    r.Leitor.Arquivo = QStringLiteral("<nfs><nr>5</nr></nfs>");
    EXPECT_TRUE(r.InterpretarDocumento());
    EXPECT_TRUE(n.Numero.isEmpty());
    // What was detected is stored in the reader itself, provider and layout both, and callers can
    // ask for it after reading.
    EXPECT_EQ(r.Provedor, proEquiplano);
    EXPECT_EQ(r.LayoutXML, loEquiplano);
    EXPECT_EQ(n.Status, srNormal);
}

class NFSeRCidades : public ::testing::Test
{
  protected:
    // Three municipalities cover the three outcomes: two with known providers, and one whose
    // provider name matches none. The folder is new for each test, so a test may rewrite the table
    // without disturbing the others.
    void SetUp() override
    {
        m_dir = testutil::tempDir();
        gravar(m_dir->path() + QStringLiteral("/Cidades.ini"),
               "[3550308]\r\nProvedor=Ginfes\r\n[3304557]\r\nProvedor=Abaco\r\n[4106902]\r\nProvedor=Nenhum Assim\r\n");
    }
    QString pasta() const { return m_dir->path(); }

    // Owned by the fixture, so the folder and the table in it last until the test body has ended.
    std::unique_ptr<QTemporaryDir> m_dir;
};

TEST_F(NFSeRCidades, ProvedorDetectadoPeloMunicipio)
{
    // An RPS without OrgaoGerador: the service's municipality decides.
    TNFSe n;
    TNFSeR r(n);
    r.PathIniCidades = pasta();
    r.Leitor.Arquivo = QStringLiteral(
        "<Rps><InfRps><IdentificacaoRps><Numero>9</Numero><Serie>S</Serie><Tipo>1</Tipo></IdentificacaoRps>"
        "<Servico><Valores><ValorServicos>1.00</ValorServicos></Valores><CodigoMunicipio>3550308</CodigoMunicipio>"
        "</Servico></InfRps></Rps>");
    EXPECT_TRUE(r.InterpretarDocumento());
    EXPECT_EQ(r.Provedor, proGINFES);
    // Finding the provider also settles the layout and the version, which the caller did not set.
    EXPECT_EQ(r.LayoutXML, loABRASFv1);
    EXPECT_EQ(r.VersaoNFSe, TVersaoNFSe::ve100);
    // Without an Id in the document, the identifier is made of number 9 and series S.
    EXPECT_EQ(n.InfID.ID, QStringLiteral("9S"));

    // A municipality whose provider name is unknown falls through to ProvedorConf.
    TNFSe n2;
    TNFSeR r2(n2);
    // The same folder, this time with its separator at the end; both spellings must lead to the
    // table.
    r2.PathIniCidades = pasta() + QLatin1Char('/');
    // The provider to fall back on. It matters only because "Nenhum Assim" in the table names no
    // known provider.
    r2.ProvedorConf = proBetha;
    r2.Leitor.Arquivo = QStringLiteral("<Rps><InfRps><Servico><CodigoMunicipio>4106902</CodigoMunicipio></Servico>"
                                       "</InfRps></Rps>");
    r2.InterpretarDocumento();
    EXPECT_EQ(r2.Provedor, proBetha);

    // An NFS-e: OrgaoGerador first.
    TNFSe n3;
    TNFSeR r3(n3);
    r3.PathIniCidades = pasta();
    r3.Leitor.Arquivo = fixtureNfse("nfse_substituida.xml");
    EXPECT_TRUE(r3.InterpretarDocumento());
    // In this table Abaco stands only under 3304557, so this result shows which municipality was
    // used for the lookup.
    EXPECT_EQ(r3.Provedor, proAbaco);
}

TEST_F(NFSeRCidades, TabelaGravadaComOutraCaixaEncontrada)
{
    // A table copied from a system whose file names ignore case.
    const auto outra = testutil::tempDir();
    gravar(outra->path() + QStringLiteral("/cidades.ini"), "[3550308]\r\nProvedor=Abaco\r\n");
    TNFSe n;
    TNFSeR r(n);
    r.PathIniCidades = outra->path();
    // The lookup can be asked directly, with no document loaded; it needs only the folder.
    EXPECT_EQ(r.ProvedorPorMunicipio(QStringLiteral("3550308")), proAbaco);
}

TEST_F(NFSeRCidades, ArquivoAusenteLidoUmaVezENuncaAbertoComProvedor)
{
    TNFSe n;
    TNFSeR r(n);
    r.PathIniCidades = pasta() + QStringLiteral("/falta");
    // The municipality would be found in the real table, so the failure can only come from the
    // missing file.
    r.Leitor.Arquivo = QStringLiteral("<Rps><InfRps><Servico><CodigoMunicipio>3550308</CodigoMunicipio></Servico>"
                                      "</InfRps></Rps>");
    // The folder as configured, then a separator and the file name.
    for (const char *falta : {"/falta", "/falta/"}) {
        // The configured folder goes into the message as it was given. With "/falta/" the expected
        // path therefore has two separators before Cidades.ini.
        r.PathIniCidades = pasta() + QLatin1String(falta);
        try {
            r.InterpretarDocumento();
            ADD_FAILURE() << "sem Cidades.ini a detecção deveria falhar";
        } catch (const VOVUrURaZazerurar &e) {
            EXPECT_EQ(s(e.message()), s(QStringLiteral("Arquivo de Parâmetro não encontrado: ") + pasta() +
                                        QLatin1String(falta) + QStringLiteral("/Cidades.ini")));
        }
    }

    // With the provider configured the file is not even looked for.
    const int leituras = nfsenfser::LeiturasCidadesIni();
    // The path still points to the missing folder. If the table were looked for in spite of the
    // configured provider, this call would throw as the ones above did.
    r.Provedor = proGINFES;
    EXPECT_TRUE(r.InterpretarDocumento());
    EXPECT_EQ(nfsenfser::LeiturasCidadesIni(), leituras);

    // Read once per path and modification time.
    TNFSeR outro(n);
    outro.PathIniCidades = pasta();
    EXPECT_EQ(outro.ProvedorPorMunicipio(QStringLiteral("3550308")), proGINFES);
    EXPECT_EQ(outro.ProvedorPorMunicipio(QStringLiteral("3304557")), proAbaco);
    // A municipality that is not in the table gives proNenhum and no exception, unlike a missing
    // table.
    EXPECT_EQ(outro.ProvedorPorMunicipio(QStringLiteral("1100015")), proNenhum);
    // Three lookups have cost a single read, the one not found included.
    EXPECT_EQ(nfsenfser::LeiturasCidadesIni(), leituras + 1);
    const QString arquivo = pasta() + QStringLiteral("/Cidades.ini");
    gravar(arquivo, "[3550308]\r\nProvedor=Betha\r\n");
    // Opened for reading and writing so that the new content is kept; the time can only be set on
    // an open file.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The rewrite may come so soon after the first one that both get the same modification time.
    // Moving it a minute ahead makes sure the change is seen and the table is read again.
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_EQ(outro.ProvedorPorMunicipio(QStringLiteral("3550308")), proBetha);
    EXPECT_EQ(nfsenfser::LeiturasCidadesIni(), leituras + 2);
}

TEST(NFSeR, CodigoDoItemNaFormaDoProvedor)
{
    struct Caso
    {
        TnfseProvedor provedor;
        const char *servico;
        const char *esperado;
    };
    // With the same "7", GINFES gives "07.01", BHISS "7.01" without padding, and RJ "0701" without
    // the point: a missing subitem counts as 01. "14.01.01" loses its third part. CodigoServico is
    // used when there is no ItemListaServico, and MegaSoft takes the municipal code, 0107, even
    // though an item 14.01 is present.
    for (const Caso &c : {
             Caso{proGINFES, "<ItemListaServico>14.01</ItemListaServico>", "14.01"},
             Caso{proGINFES, "<ItemListaServico>1401</ItemListaServico>", "14.01"},
             Caso{proGINFES, "<ItemListaServico>7</ItemListaServico>", "07.01"},
             Caso{proBHISS, "<ItemListaServico>7</ItemListaServico>", "7.01"},
             Caso{ProTecnos, "<ItemListaServico>0107</ItemListaServico>", "1.07"},
             Caso{proGINFES, "<ItemListaServico>0107</ItemListaServico>", "01.07"},
             Caso{proGINFES, "<ItemListaServico>14.01.01</ItemListaServico>", "14.01"},
             Caso{proGINFES, "<ItemListaServico></ItemListaServico>", "00.01"},
             Caso{proGINFES, "<CodigoServico>1401</CodigoServico>", "14.01"},
             Caso{proAbaco, "<ItemListaServico>7.01</ItemListaServico>", "701"},
             Caso{proRJ, "<ItemListaServico>7</ItemListaServico>", "0701"},
             Caso{proSisPMJP, "<ItemListaServico>1.05</ItemListaServico>", "0105"},
             Caso{proMegaSoft,
                  "<ItemListaServico>14.01</ItemListaServico><CodigoTributacaoMunicipio>0107</CodigoTributacaoMunicipio>",
                  "01.07"},
         }) {
        TNFSe n;
        TNFSeR r(n);
        r.Provedor = c.provedor;
        // LerItemListaServico works on the current group alone, so the service element is enough
        // and no document has to be interpreted.
        r.Leitor.Grupo = QStringLiteral("<Servico>") + QString::fromLatin1(c.servico) + QStringLiteral("</Servico>");
        r.LerItemListaServico();
        EXPECT_EQ(s(n.Servico.ItemListaServico), c.esperado) << c.servico;
        // The description is looked up by digits only, so the point or its absence in the
        // provider's form makes no difference to the key.
        EXPECT_EQ(n.Servico.DescricaoItemListaServico(),
                  DescricaoItemListaServico(dfeutil::SomenteDigitos(n.Servico.ItemListaServico)));
    }
    TNFSe n;
    TNFSeR r(n);
    // No provider is set here. The fixed text ties the description to a known entry, as the
    // comparison in the loop would also hold if both sides were empty.
    r.Leitor.Grupo = QStringLiteral("<Servico><ItemListaServico>1.01</ItemListaServico></Servico>");
    r.LerItemListaServico();
    EXPECT_EQ(s(n.Servico.DescricaoItemListaServico()), "Analise e desenvolvimento de sistemas.");
}

TEST(NFSeR, NfseComunsECancelamentoDoDocumento)
{
    TNFSe n;
    TNFSeR r(n);
    r.Provedor = proGINFES;
    // A value other than the model's initial snSim, so that the copy checked further down can be
    // seen.
    r.Producao = snNao;
    r.Leitor.Arquivo = fixtureNfse("nfse_cancelada.xml");
    EXPECT_TRUE(r.InterpretarDocumento());
    EXPECT_EQ(r.NivelNfse, 1);
    // The document's own Id is used; number and series are joined only when there is none.
    EXPECT_EQ(s(n.InfID.ID), "NFS201");
    EXPECT_EQ(s(n.Numero), "201");
    EXPECT_EQ(s(n.CodigoVerificacao), "AB12CD34");
    EXPECT_EQ(n.DataEmissao, dh(2026, 3, 11, 9, 15));
    EXPECT_EQ(n.DataEmissaoRps, dh(2026, 3, 10));
    EXPECT_EQ(n.NaturezaOperacao, no51);
    EXPECT_EQ(n.RegimeEspecialTributacao, retMicroempresaMunicipal);
    EXPECT_EQ(n.OptanteSimplesNacional, snNao);
    // The period is kept as the text of the document, not turned into a date.
    EXPECT_EQ(s(n.Competencia), "2026-03-01T00:00:00");
    EXPECT_EQ(s(n.OutrasInformacoes), "Emitida a partir do RPS 00123");
    EXPECT_EQ(n.ValorCredito, rtl::Currency(3.5));
    // The RPS number is text, and its leading zeros must survive.
    EXPECT_EQ(s(n.IdentificacaoRps.Numero + n.IdentificacaoRps.Serie), "00123A");
    EXPECT_EQ(n.Producao, snNao);

    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(s(n.Servico.ItemListaServico), "14.01");
    // The ampersand is escaped in the XML and must come out as a plain character.
    EXPECT_EQ(s(n.Servico.Discriminacao), "Manutencao de computadores & limpeza");
    // The rate is expected as 0.05 here, while the Abaco document in the next test gives 2. Code
    // that uses Aliquota must not assume the same scale for every provider.
    EXPECT_DOUBLE_EQ(v.Aliquota, 0.05);
    EXPECT_EQ(v.IssRetido, irRetencao);
    EXPECT_EQ(v.ValorLiquidoNfse, rtl::Currency(1345.25)); // computed: services less withholdings
    EXPECT_EQ(v.BaseCalculo, rtl::Currency(1400.0));       // computed: services less deductions

    const TDadosPrestador &p = n.PrestadorServico;
    EXPECT_EQ(s(p.IdentificacaoPrestador.Cnpj + '/' + p.IdentificacaoPrestador.InscricaoMunicipal),
              "11222333000181/12345");
    EXPECT_EQ(s(p.RazaoSocial + '|' + p.NomeFantasia), "Loja de Informatica Exemplo Ltda|Exemplo Informatica");
    EXPECT_EQ(s(p.Endereco.Endereco), "Avenida Paulista");
    // Six digits: the first two, then characters 3 to 7 padded to five digits,
    // a code no municipality has, so no name.
    EXPECT_EQ(s(p.Endereco.CodigoMunicipio), "3505030");
    EXPECT_EQ(s(p.Endereco.xMunicipio), "");
    EXPECT_EQ(s(p.Contato.Email), "fiscal@exemplo.com.br");

    const TDadosTomador &t = n.Tomador;
    EXPECT_EQ(s(t.IdentificacaoTomador.CpfCnpj), "12345678909");
    EXPECT_EQ(s(t.Endereco.Endereco + '|' + t.Endereco.Numero), "Rua Sem Estado|7");
    EXPECT_EQ(s(t.Endereco.UF), "SP"); // the provider's, the taker has none
    EXPECT_EQ(s(n.OrgaoGerador.CodigoMunicipio + '/' + n.OrgaoGerador.Uf), "3550308/SP");

    EXPECT_EQ(n.Cancelada, snSim);
    // Cancelada and Status are two records of the same fact and must agree.
    EXPECT_EQ(n.Status, srCancelado);
    EXPECT_EQ(n.NfseCancelamento.DataHora, dh(2026, 3, 12, 16, 45));
    EXPECT_EQ(s(n.NfseCancelamento.Pedido.CodigoCancelamento), "2");
}

TEST(NFSeR, NfseSubstituidaComItemEAliquotaDoProvedor)
{
    TNFSe n;
    TNFSeR r(n);
    r.Provedor = proAbaco;
    r.Leitor.Arquivo = fixtureNfse("nfse_substituida.xml");
    EXPECT_TRUE(r.InterpretarDocumento());
    EXPECT_EQ(s(n.InfID.ID), "77B"); // no Id: the RPS number and series
    EXPECT_EQ(s(n.NfseSubstituida), "80");
    EXPECT_EQ(s(n.NfseSubstituidora), "95");
    // Being replaced by note 95 does not cancel this one: the two numbers are kept, one for the
    // note it replaced and one for the note that replaced it, and Cancelada stays snNao.
    EXPECT_EQ(n.Cancelada, snNao);
    // This provider's form of the item has neither the point nor a leading zero.
    EXPECT_EQ(s(n.Servico.ItemListaServico), "701");
    EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 2);
    EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, rtl::Currency(200.0));
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj + '/' + n.Tomador.IdentificacaoTomador.InscricaoMunicipal),
              "04252011000110/998877");
    EXPECT_EQ(s(n.Tomador.RazaoSocial), "Escritorio Contabil Silva & Filhos Ltda");
    EXPECT_EQ(s(n.Tomador.Contato.Telefone), "2133334444");
    EXPECT_EQ(s(n.IntermediarioServico.CpfCnpj), "12345678000195");
    EXPECT_EQ(s(n.Servico.CodigoMunicipio), "3304557");
}

// The fixtures are written by hand, so they are checked against the schema: a test that passes on
// an invalid document would prove little about real ones.
TEST(NFSeR, DocumentosFeitosAMaoValidamNoEsquema)
{
    const QString esquema = testutil::sourcePath(QStringLiteral("schemas/nfse/abrasf-1.00/nfse.xsd"));
    for (const char *nome : {"nfse_cancelada.xml", "nfse_substituida.xml"}) {
        dfexml::FalhaSchema falha = dfexml::FalhaSchema::Nenhuma;
        dfexml::ErroXml erro;
        QString texto = fixtureNfse(nome);
        // Drops everything up to the first line break, so the declaration has to stand on a line
        // of its own. If there were no break, indexOf would give -1 and remove(0, 0) would change
        // nothing.
        texto.remove(0, texto.indexOf(QLatin1Char('\n')) + 1); // the declaration
        EXPECT_TRUE(dfexml::ValidarComSchema(texto, esquema, falha, erro)) << nome << ": " << s(erro.mensagem);
    }
}

TEST(NFSeR, CancelamentoComESemData)
{
    struct Caso
    {
        TnfseProvedor provedor;
        const char *bloco;
        TnfseSimNao cancelada;
    };
    // The two blocks also differ in form: this one is NfseCancelamento with the code inside
    // InfPedidoCancelamento, the other is CancelamentoNfse with the code directly in Pedido. Both
    // must be understood.
    const char *semData = "<NfseCancelamento><Confirmacao><Pedido><InfPedidoCancelamento><CodigoCancelamento>1"
                          "</CodigoCancelamento></InfPedidoCancelamento></Pedido></Confirmacao></NfseCancelamento>";
    const char *comData = "<CancelamentoNfse><Confirmacao><Pedido><CodigoCancelamento>1</CodigoCancelamento></Pedido>"
                          "<DataHora>2026-03-12T10:00:00</DataHora></Confirmacao></CancelamentoNfse>";
    // For GINFES the block alone cancels the note. Betha and ISSIntel need the date as well, so
    // the same undated block leaves their notes normal. Without any block the note is not
    // cancelled.
    for (const Caso &c : {Caso{proGINFES, semData, snSim}, Caso{proBetha, semData, snNao},
                          Caso{proISSIntel, semData, snNao}, Caso{proBetha, comData, snSim},
                          Caso{proISSIntel, comData, snSim}, Caso{proGINFES, "", snNao}}) {
        TNFSe n;
        TNFSeR r(n);
        r.Provedor = c.provedor;
        r.Leitor.Arquivo = QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>7</Numero></InfNfse></Nfse>") +
                           QString::fromLatin1(c.bloco) + QStringLiteral("</CompNfse>");
        EXPECT_TRUE(r.InterpretarDocumento());
        EXPECT_EQ(n.Cancelada, c.cancelada) << NomeEnumeradoNFSe(c.provedor).toStdString() << " " << c.bloco;
        EXPECT_EQ(n.Status, c.cancelada == snSim ? srCancelado : srNormal);
        // The cancellation code is checked only for cancelled notes; for the others this test
        // makes no promise about it.
        if (c.cancelada == snSim) {
            EXPECT_EQ(s(n.NfseCancelamento.Pedido.CodigoCancelamento), "1");
        }
    }
}

TEST(NFSeR, DataEmissaoRpsZeradaMantemOValor)
{
    TNFSe n;
    // An earlier value to recognise. A date of zeros counts as not informed, so it must neither
    // replace this value nor raise the error that a malformed date does.
    n.DataEmissaoRps = dh(2025, 1, 2);
    TNFSeR r(n);
    r.Provedor = proGINFES;
    r.Leitor.Arquivo = QStringLiteral("<Nfse><InfNfse><Numero>3</Numero><DataEmissaoRps>0000-00-00</DataEmissaoRps>"
                                      "</InfNfse></Nfse>");
    r.InterpretarDocumento();
    EXPECT_EQ(n.DataEmissaoRps, dh(2025, 1, 2));
}

TEST(NFSeR, DatasNaFormaDoProvedor)
{
    struct Caso
    {
        TnfseProvedor provedor;
        const char *texto;
        QDateTime esperado;
    };
    // The short date form is the regional one: pinned to pt-BR here.
    const rtl::TFormatSettings anterior = rtl::FormatSettings();
    rtl::FormatSettings() = rtl::TFormatSettings::ptBR();
    // DBSeller keeps only the date, and "0" from NFSeBrasil means no date at all. ELv2 depends on
    // the text: with a time, "03/10/2026 02:30:05 PM" has the month first and becomes 14:30:05 on
    // 10 March, while the bare "10/03/2026" has the day first and is the same day.
    for (const Caso &c : {Caso{proGINFES, "2026-03-10T14:30:05", dh(2026, 3, 10, 14, 30, 5)},
                          Caso{proDBSeller, "2026-03-10T14:30:05", dh(2026, 3, 10)},
                          Caso{proNFSeBrasil, "10/03/2026 14:30:05", dh(2026, 3, 10, 14, 30, 5)},
                          Caso{proNFSeBrasil, "0", QDateTime()},
                          Caso{proAdm, "2026-03-10 - 14:30:05", dh(2026, 3, 10, 14, 30, 5)},
                          Caso{proELv2, "03/10/2026 02:30:05 PM", dh(2026, 3, 10, 14, 30, 5)},
                          Caso{proELv2, "2026-03-10", dh(2026, 3, 10)},
                          Caso{proELv2, "10/03/2026", dh(2026, 3, 10)}}) {
        TNFSe n;
        TNFSeR r(n);
        r.Provedor = c.provedor;
        r.Leitor.Arquivo = QStringLiteral("<Nfse><InfNfse><DataEmissao>%1</DataEmissao></InfNfse></Nfse>")
                               .arg(QString::fromLatin1(c.texto));
        r.InterpretarDocumento();
        EXPECT_EQ(n.DataEmissao, c.esperado) << c.texto;
    }
    rtl::FormatSettings() = anterior;
}

TEST(NFSeR, TextoMalFormadoNomeiaTagETexto)
{
    struct Caso
    {
        TnfseProvedor provedor;
        const char *documento;
        const char *mensagem;
    };
    // The message gives the tag in capitals, however the document spells it, and the text
    // untouched. The cases cover a month 13, the well-formed but impossible 31 February, a plain
    // word in an RPS and a cancellation date cut short. The last has no provider, so the city code
    // is needed to find one and "SP" fails there.
    for (const Caso &c : {
             Caso{proGINFES, "<Nfse><InfNfse><DataEmissao>2026-13-45T10:00:00</DataEmissao></InfNfse></Nfse>",
                  "Tag <DATAEMISSAO> com conteúdo inválido. 2026-13-45T10:00:00"},
             Caso{proNFSeBrasil, "<Nfse><InfNfse><DataEmissao>31/02/2026 10:00:00</DataEmissao></InfNfse></Nfse>",
                  "Tag <DATAEMISSAO> com conteúdo inválido. 31/02/2026 10:00:00"},
             Caso{proGINFES, "<Rps><InfRps><DataEmissao>ontem</DataEmissao></InfRps></Rps>",
                  "Tag <DATAEMISSAO> com conteúdo inválido. ontem"},
             Caso{proGINFES,
                  "<Nfse><InfNfse><Numero>1</Numero></InfNfse></Nfse><NfseCancelamento><DataHoraCancelamento>"
                  "12/2026</DataHoraCancelamento></NfseCancelamento>",
                  "Tag <DATAHORACANCELAMENTO> com conteúdo inválido. 12/2026"},
             Caso{proNenhum, "<Rps><Cabecalho><CodCidade>SP</CodCidade></Cabecalho></Rps>",
                  "Tag <CODCIDADE> com conteúdo inválido. SP"},
         }) {
        TNFSe n;
        TNFSeR r(n);
        r.Provedor = c.provedor;
        r.Leitor.Arquivo = QString::fromLatin1(c.documento);
        try {
            r.InterpretarDocumento();
            // Reached only if nothing was thrown. An exception of a type other than ERADuException
            // is not caught below and fails the test by itself.
            ADD_FAILURE() << "deveria falhar: " << c.documento;
        } catch (const ERADuException &e) {
            EXPECT_EQ(s(e.message()), c.mensagem);
        }
    }
}

TEST(NFSeR, CodigoDeMunicipioDeSeisDigitos)
{
    // Six digits are a code without its check digit, so 355030 is completed to 3550308. What
    // cannot be completed is returned as it came: 999999, codes of another length, an empty text
    // or one with a letter.
    for (const auto &[codigo, esperado] :
         {std::pair{"355030", "3550308"}, std::pair{"330455", "3304557"}, std::pair{"3550308", "3550308"},
          std::pair{"999999", "999999"}, std::pair{"12345", "12345"}, std::pair{"", ""}, std::pair{"35503A", "35503A"}})
        EXPECT_EQ(s(nfsenfser::CompletarCodigoMunicipio(QString::fromLatin1(codigo))), esperado) << codigo;
}

TEST(NFSeR, CodigoDeMunicipioReparadoNasCamadasABRASF)
{
    // Codes shorter than seven characters are rebuilt from the first two and the rest padded to
    // five digits: "35123" gives "35" and "00123". Text that is not a number counts as zero, so
    // "35ABC" gives "3500000", and an empty code gives only the five zeros. This is not the
    // completion tested above: 355030 becomes 3505030 here, not 3550308.
    for (const auto &[codigo, esperado] :
         {std::pair{"35123", "3500123"}, std::pair{"355030", "3505030"}, std::pair{"", "00000"},
          std::pair{"35ABC", "3500000"}, std::pair{"3550308", "3550308"}, std::pair{"35503080", "35503080"},
          std::pair{"3", "300000"}})
        EXPECT_EQ(s(nfsenfser::RepararCodigoMunicipioABRASF(QString::fromLatin1(codigo))), esperado) << codigo;
}

TEST(NFSeR, DataNoPadrao)
{
    // The pattern fixes the order of the parts, not the separator: dashes are accepted where it
    // has slashes.
    EXPECT_EQ(nfsenfser::DataNoPadrao(QStringLiteral("10-03-2026"), QStringLiteral("DD/MM/YYYY")), dh(2026, 3, 10));
    // An empty text is a null date, not an error.
    EXPECT_EQ(nfsenfser::DataNoPadrao(QStringLiteral(""), QStringLiteral("DD/MM/YYYY")), QDateTime());
    // The AM mark is honoured although the pattern does not mention it: 12:05 AM is five minutes
    // past midnight.
    EXPECT_EQ(nfsenfser::DataNoPadrao(QStringLiteral("12/31/2026 12:05:00 AM"), QStringLiteral("MM/DD/YYYY hh:nn:ss")),
              dh(2026, 12, 31, 0, 5));
    // A day the month does not have, a missing year, letters in place of numbers and an hour 25
    // must all be refused, not adjusted to a nearby date.
    for (const char *ruim : {"31/02/2026", "10/03", "a/b/c", "10/03/2026 25:00:00"})
        EXPECT_THROW(nfsenfser::DataNoPadrao(QString::fromLatin1(ruim), QStringLiteral("DD/MM/YYYY hh:nn:ss")),
                     rtl::EConvertError)
            << ruim;
}

TEST(NFSeR, ParcelasDaNfseSubstituemAsDoModelo)
{
    TNFSe n;
    // An instalment already in the model. If the reader only added to the list, there would be
    // three at the end, with number 9 first.
    n.CondicaoPagamento.Parcelas.New()->Parcela = 9;
    TNFSeR r(n);
    r.Provedor = proBetha;
    // Each Parcelas element is one instalment. The first due date has the day first and the second
    // is in ISO form, and both must be read for the same provider.
    r.Leitor.Arquivo = QStringLiteral(
        "<Nfse><InfNfse><Numero>4</Numero><CondicaoPagamento><Condicao>A_PRAZO</Condicao><QtdParcela>2</QtdParcela>"
        "<Parcelas><Parcela>1</Parcela><DataVencimento>10/04/2026 00:00:00</DataVencimento><Valor>10.50</Valor></Parcelas>"
        "<Parcelas><Parcela>2</Parcela><DataVencimento>2026-05-10T00:00:00</DataVencimento><Valor>10.50</Valor>"
        "</Parcelas></CondicaoPagamento></InfNfse></Nfse>");
    r.InterpretarDocumento();
    const TCondicaoPagamento &c = n.CondicaoPagamento;
    EXPECT_EQ(c.Condicao, cpAPrazo);
    EXPECT_EQ(c.QtdParcela, 2);
    // ASSERT and not EXPECT, because the lines below take items 0 and 1 and could not go on with a
    // shorter list.
    ASSERT_EQ(c.Parcelas.Count(), 2);
    EXPECT_EQ(c.Parcelas.GetItem(0)->Parcela, 1);
    EXPECT_EQ(c.Parcelas.GetItem(0)->DataVencimento, dh(2026, 4, 10));
    EXPECT_EQ(c.Parcelas.GetItem(1)->DataVencimento, dh(2026, 5, 10));
    EXPECT_EQ(c.Parcelas.GetItem(1)->Valor, rtl::Currency(10.5));
}

} // namespace
