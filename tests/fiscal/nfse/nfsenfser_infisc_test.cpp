// The NFS-e readers of the Infisc layout: the providers' notes of both
// versions, the writer's documents read back, the version taken from the
// provider, and the texts that cannot be read.
#include "dfeutil.h"
#include "escrita_rps.h"
#include "nfseconversao.h"
#include "nfselerlistanfse.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "radudfeexception.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Reads Infisc notes of both versions into TNFSe models and checks what was filled, kept or
// refused. The provider passed to ler selects the version as well as the layout, so a note and its
// provider must be paired. The texts come from fixtures, from fixtures with one fragment swapped,
// or from the writer, whose output is read back. The last test goes through TRetornoNFSe instead,
// which finds the note inside a provider's answer and stores it in its list.
std::string s(const QString &t)
{
    return t.toStdString();
}

// This one returns a QString, so the checks wrap it in s to compare it with a literal.
QString dinheiro(rtl::Currency c)
{
    return dfeutil::FormatarDecimal(c, 2);
}

// An unreadable file gives a null string with no failure raised, which leaves it to the caller's
// checks to notice.
QString fixtura(const char *nome)
{
    QFile f(testutil::fixture(QStringLiteral("nfse/nfse/infisc/") + QLatin1String(nome)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The reader fills the caller's model in place and may throw midway, in which case the fields
// already read stay in it. Provider and text have to be set before InterpretarDocumento.
bool ler(TNFSe &n, TnfseProvedor provedor, const QString &xml)
{
    TNFSeR r(n);
    r.Provedor = provedor;
    r.Leitor.Arquivo = xml;
    return r.InterpretarDocumento();
}

TEST(NFSeRInfisc, Versao10)
{
    TNFSe n;
    ASSERT_TRUE(ler(n, proInfisc, fixtura("nfse_v10.xml")));
    // The verification code keeps its letters and punctuation, while the identifier expected with
    // it is its digits alone: "ABC-123.45" and "12345".
    EXPECT_EQ(s(n.CodigoVerificacao), "ABC-123.45");
    EXPECT_EQ(s(n.InfID.ID), "12345");
    EXPECT_EQ(s(n.Numero), "318");
    EXPECT_EQ(s(n.SeriePrestacao), "1");
    EXPECT_EQ(n.NaturezaOperacao, no2);
    // Day and time stand in two elements, dEmi and hEmi, and are joined into one moment; the
    // competence keeps the day as it was written.
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2023, 7, 5), QTime(14, 30)));
    EXPECT_EQ(s(n.Competencia), "2023-07-05");
    EXPECT_EQ(n.Status, srCancelado);
    EXPECT_EQ(s(n.ChaveNFSe), "431234567890123456789012345678000000318");
    EXPECT_EQ(s(n.Prestador.Cnpj), "11222333000181");
    EXPECT_EQ(s(n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal), "12345");
    EXPECT_EQ(s(n.PrestadorServico.NomeFantasia), "Loja Exemplo");
    EXPECT_EQ(s(n.PrestadorServico.Endereco.Complemento), "Sala 1");
    // The expected name comes from the same table of IBGE codes, so this checks that the
    // provider's code was looked up, not how the town is spelt.
    EXPECT_EQ(s(n.PrestadorServico.Endereco.xMunicipio), s(NomeMunicipioPorIbge(4303905)));
    EXPECT_EQ(s(n.PrestadorServico.Contato.Telefone), "5135980000");
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj), "12345678909");
    // The taker's e-mail is read inside the address only: this one stands after it.
    EXPECT_TRUE(n.Tomador.Contato.Email.isEmpty());
    EXPECT_EQ(s(n.Tomador.Contato.Telefone), "5133334444");
    EXPECT_EQ(s(n.Tomador.Endereco.xMunicipio), s(NomeMunicipioPorIbge(4314902)));
    ASSERT_EQ(n.Servico.ItemServico.Count(), 1);
    const TItemServicoCollectionItem &i = *n.Servico.ItemServico.GetItem(0);
    EXPECT_EQ(s(i.Discriminacao), "0107 - Consultoria");
    EXPECT_EQ(s(dinheiro(i.ValorUnitario)), "100.00");
    EXPECT_EQ(s(dinheiro(i.ValorIr)), "3.00");
    EXPECT_DOUBLE_EQ(i.Aliquota, 5);
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(s(dinheiro(v.ValorLiquidoNfse)), "197.00");
    EXPECT_EQ(s(dinheiro(v.ValorIssRetido)), "10.00");
    // ISS withheld: the place of incidence is the taker's.
    EXPECT_EQ(v.IssRetido, irRetencao);
    // 4314902 is the code whose name the taker's town had above; the provider's town is 4303905.
    EXPECT_EQ(n.Servico.MunicipioIncidencia, 4314902);
    EXPECT_EQ(s(n.OutrasInformacoes), "Servico prestado no cliente");

    // The note as it stands has S and is cancelled. N, an empty text and an unknown letter must
    // all leave it normal, so an unexpected value does not cancel a note.
    for (const auto &[anulada, status] :
         {std::pair{"N", srNormal}, std::pair{"", srNormal}, std::pair{"X", srNormal}}) {
        TNFSe a;
        QString xml = fixtura("nfse_v10.xml");
        xml.replace(QLatin1String("<anulada>S</anulada>"),
                    QStringLiteral("<anulada>%1</anulada>").arg(QLatin1String(anulada)));
        ASSERT_TRUE(ler(a, proInfisc, xml));
        EXPECT_EQ(a.Status, status) << anulada;
    }

    // Inside the address, the taker's e-mail is read.
    TNFSe dentro;
    QString xml = fixtura("nfse_v10.xml");
    // The telephone belongs to the taker's address, so an element put right after it falls inside.
    // The note's own e-mail still follows the address, and the check also shows that it does not
    // replace the inner one.
    xml.replace(QLatin1String("<fone>5133334444</fone>"),
                QLatin1String("<fone>5133334444</fone><xEmail>ana@exemplo.com.br</xEmail>"));
    ASSERT_TRUE(ler(dentro, proInfisc, xml));
    EXPECT_EQ(s(dentro.Tomador.Contato.Email), "ana@exemplo.com.br");
}

TEST(NFSeRInfisc, Versao11)
{
    TNFSe n;
    // Set beforehand so that the check below can tell a regime left alone from one reset to a
    // default.
    n.RegimeEspecialTributacao = retLucroPresumido;
    ASSERT_TRUE(ler(n, proInfiscv11, fixtura("nfse_v11.xml")));
    EXPECT_EQ(s(n.Numero), "77");
    EXPECT_EQ(s(n.InfID.ID), "000000077");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2024, 2, 29), QTime(9, 5)));
    // Cancellation in version 1.1 shows in Cancelada and in the reason, and Status stays normal.
    // In version 1.0 it is Status that changes, so code that asks whether a note is cancelled has
    // to look at both.
    EXPECT_EQ(n.Status, srNormal);
    EXPECT_EQ(n.Cancelada, snSim);
    EXPECT_EQ(s(n.MotivoCancelamento), "Emitida em duplicidade");
    EXPECT_EQ(n.Producao, snNao);
    // regimeTrib 4 is none of the layout's codes: the regime stays.
    EXPECT_EQ(n.RegimeEspecialTributacao, retLucroPresumido);
    EXPECT_EQ(s(n.Prestador.InscricaoEstadual), "1234567890");
    EXPECT_EQ(s(n.PrestadorServico.IdentificacaoPrestador.InscricaoEstadual), "1234567890");
    EXPECT_EQ(s(n.PrestadorServico.Contato.Email), "loja@exemplo.com.br");
    EXPECT_EQ(n.PrestadorServico.Endereco.CodigoPais, 1058);
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj), "04252011000110");
    EXPECT_EQ(s(n.Tomador.Endereco.Complemento), "Sala 7");
    EXPECT_EQ(s(n.Tomador.Contato.Telefone), "5132221111");
    EXPECT_EQ(s(n.Servico.CodigoMunicipio), "4314902");
    // The first item with a place of taxation gives it.
    EXPECT_EQ(n.Servico.MunicipioIncidencia, 4314902);
    ASSERT_EQ(n.Servico.ItemServico.Count(), 2);
    const TItemServicoCollectionItem &i = *n.Servico.ItemServico.GetItem(0);
    EXPECT_EQ(s(i.Discriminacao), "0107 - Consultoria");
    EXPECT_EQ(s(n.Servico.ItemServico.GetItem(1)->CodigoServico116()), "1401");
    EXPECT_EQ(s(dinheiro(n.Servico.ItemServico.GetItem(1)->ValorTotal)), "50.50");
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(s(dinheiro(v.BaseCalculo)), "150.50");
    EXPECT_EQ(s(dinheiro(v.ValorIss)), "7.53");
    EXPECT_EQ(s(dinheiro(v.ValorIr)), "0.76");
    EXPECT_EQ(v.IssRetido, irNormal);
    ASSERT_EQ(n.CondicaoPagamento.Parcelas.Count(), 1);
    EXPECT_EQ(n.CondicaoPagamento.Parcelas.GetItem(0)->Parcela, 1);
    // The single instalment is the base of 150.50 less the 0.76 of income tax.
    EXPECT_EQ(s(dinheiro(n.CondicaoPagamento.Parcelas.GetItem(0)->Valor)), "149.74");
    // No carrier: its numbers read as 0.
    EXPECT_EQ(n.Transportadora.cMunTrans, 0);
    EXPECT_EQ(s(n.OutrasInformacoes), "abcdefg");

    // Read with the 1.00 provider's version, the 1.1 note loses its provider.
    TNFSe v10;
    // The mismatch does not make the reading fail: it still returns true and the number is read,
    // so an empty provider is the only sign checked here.
    ASSERT_TRUE(ler(v10, proInfisc, fixtura("nfse_v11.xml")));
    EXPECT_TRUE(v10.Prestador.Cnpj.isEmpty());
    EXPECT_EQ(s(v10.Numero), "77");

    // A freight type the layout does not list is kept as its number.
    TNFSe frete;
    QString xml = fixtura("nfse_v11.xml");
    // The carrier goes in just before the invoices. All three of its numbers are given, because
    // once the group is present a missing or empty number stops the reading.
    xml.replace(QLatin1String("<faturas>"),
                QLatin1String("<transportadora><cMunTrans>4314902</cMunTrans><cPaisTrans>1058</cPaisTrans>"
                              "<vTipoFreteTrans>2</vTipoFreteTrans></transportadora><faturas>"));
    ASSERT_TRUE(ler(frete, proInfiscv11, xml));
    EXPECT_EQ(frete.Transportadora.cMunTrans, 4314902);
    // The cast compares the bare number, which has to pass through the enumeration unchanged.
    EXPECT_EQ(static_cast<int>(frete.Transportadora.vTipoFreteTrans), 2);
}

TEST(NFSeRInfisc, DocumentosDoEscritorLidosDeVolta)
{
    rpsreferencia::RelogioReferencia relogio;
    // The writer is told its version, whereas the reader derives it from the provider, so each
    // pair must name the version that belongs to its provider.
    for (const auto &[provedor, versao] :
         {std::pair{proInfisc, TVersaoNFSe::ve100}, std::pair{proInfiscv11, TVersaoNFSe::ve110}}) {
        SCOPED_TRACE(s(NomeEnumeradoNFSe(provedor)));
        // The reference case is filled in first and the fields the note needs are set on top; in
        // the other order the case could overwrite them.
        const auto preencher = [](TNFSe &n) {
            rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
            n.Numero = QStringLiteral("15");
            n.ChaveNFSe = QStringLiteral("431234567890123456789012345678000000015");
            n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("4303905");
            n.Servico.MunicipioIncidencia = 4303905;
            n.Transportadora.xCpfCnpjTrans = QStringLiteral("04252011000110");
            n.Transportadora.cMunTrans = 4303905;
            n.Transportadora.vTipoFreteTrans = tfCodigo1;
        };
        // The version is captured through a new name because C++17 does not let a lambda capture a
        // structured binding directly.
        const QString xml = escritarps::Escrever(loInfisc, provedor, preencher, [v = versao](TNFSeWClass &c) {
                                c.VersaoNFSe = v;
                            }).xml;
        TNFSe n;
        ASSERT_TRUE(ler(n, provedor, xml));
        EXPECT_EQ(s(n.Numero), "15");
        // The code and the identifier both match the last nine digits of the key set above,
        // 000000015, while the number itself is read back as "15", without the zeros.
        EXPECT_EQ(s(n.CodigoVerificacao), "000000015");
        EXPECT_EQ(s(n.InfID.ID), "000000015");
        EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 10), QTime(14, 30)));
        // The CNPJ comes back with its punctuation, so the digits alone seen in the fixtures'
        // tests are those notes' own form and not something the reader enforces.
        EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj), "04.252.011/0001-10");
        EXPECT_EQ(s(n.Tomador.Endereco.Complemento), "Sala 3");
        EXPECT_EQ(n.Servico.ItemServico.Count(), 3);
        EXPECT_EQ(s(dinheiro(n.Servico.Valores.ValorServicos)), "1500.00");
        EXPECT_EQ(s(dinheiro(n.Servico.Valores.ValorLiquidoNfse)), "1345.25");
        EXPECT_EQ(s(n.OutrasInformacoes), "Pedido 77 - entrega na obra");
        // Carrier, instalments and place of incidence are compared for version 1.1 only; nothing
        // is asserted about them for 1.0.
        if (versao == TVersaoNFSe::ve110) {
            EXPECT_EQ(n.Transportadora.cMunTrans, 4303905);
            EXPECT_EQ(n.Transportadora.vTipoFreteTrans, tfCodigo1);
            EXPECT_EQ(n.CondicaoPagamento.Parcelas.Count(), 2);
            EXPECT_EQ(n.Servico.MunicipioIncidencia, 4303905);
        }
    }
}

TEST(NFSeRInfisc, TextosQueNaoSeLeem)
{
    // Each case swaps one fragment of a good note and gives the whole message expected. The
    // message has the tag in capitals and then the text as found, so for an absent or an empty
    // element it ends in the space after the full stop. The cases cover a month with one digit,
    // hour 25, letters in a number, and required elements left out or empty.
    const struct
    {
        TnfseProvedor provedor;
        const char *arquivo, *de, *para, *mensagem;
    } casos[] = {
        {proInfisc, "nfse_v10.xml", "<dEmi>2023-07-05</dEmi>", "<dEmi>2023-7-05</dEmi>",
         "Tag <DEMI> com conteúdo inválido. 2023-7-05"},
        {proInfisc, "nfse_v10.xml", "<hEmi>14:30</hEmi>", "<hEmi>25:30</hEmi>",
         "Tag <HEMI> com conteúdo inválido. 25:30"},
        {proInfisc, "nfse_v10.xml", "<dEmi>2023-07-05</dEmi>", "", "Tag <DEMI> com conteúdo inválido. "},
        {proInfiscv11, "nfse_v11.xml", "<localTributacao>0</localTributacao>",
         "<localTributacao>Porto Alegre</localTributacao>",
         "Tag <LOCALTRIBUTACAO> com conteúdo inválido. Porto Alegre"},
        {proInfiscv11, "nfse_v11.xml", "<nFat>1</nFat>", "<nFat>1a</nFat>",
         "Tag <NFAT> com conteúdo inválido. 1a"},
        {proInfiscv11, "nfse_v11.xml", "<faturas>",
         "<transportadora><cMunTrans>X1</cMunTrans></transportadora><faturas>",
         "Tag <CMUNTRANS> com conteúdo inválido. X1"},
        // The numbers of the 1.1 note are required where their group stands.
        {proInfiscv11, "nfse_v11.xml", "<localTributacao>0</localTributacao>", "<localTributacao/>",
         "Tag <LOCALTRIBUTACAO> com conteúdo inválido. "},
        {proInfiscv11, "nfse_v11.xml", "<nFat>1</nFat>", "", "Tag <NFAT> com conteúdo inválido. "},
        {proInfiscv11, "nfse_v11.xml", "<faturas>",
         "<transportadora><cMunTrans>4314902</cMunTrans><cPaisTrans>1058</cPaisTrans>"
         "<vTipoFreteTrans></vTipoFreteTrans></transportadora><faturas>",
         "Tag <VTIPOFRETETRANS> com conteúdo inválido. "},
    };
    for (const auto &c : casos) {
        QString xml = fixtura(c.arquivo);
        // The fragments are decoded as Latin-1, which is right only while they are plain ASCII; an
        // accented letter in the table would not match the fixture.
        xml.replace(QString::fromLatin1(c.de), QString::fromLatin1(c.para));
        TNFSe n;
        try {
            ler(n, c.provedor, xml);
            ADD_FAILURE() << "deveria falhar: " << c.mensagem;
        } catch (const ERADuException &e) {
            // The comparison is of UTF-8 bytes, since that is what s returns, so the accented
            // letter in the expected messages relies on this source being in UTF-8 too.
            EXPECT_EQ(s(e.message()), c.mensagem);
        }
    }

    // What was read before the error stays: the model, and the date's text
    // as the competence when the time cannot be read.
    {
        QString xml = fixtura("nfse_v11.xml");
        // The pattern takes any hour the fixture has, so this does not depend on its value. The
        // date before it is still good, and only the time fails.
        xml.replace(QRegularExpression(QStringLiteral("<hEmi>[^<]*</hEmi>")), QStringLiteral("<hEmi>9h</hEmi>"));
        TNFSe n;
        // The exception does not undo anything: a caller that catches it holds a partly filled
        // model.
        EXPECT_THROW(ler(n, proInfiscv11, xml), ERADuException);
        EXPECT_EQ(s(n.Competencia), "2024-02-29");
        EXPECT_FALSE(n.ModeloNFSe.isEmpty());
    }

    // A root with attributes and no infNFSe with attributes is refused.
    TNFSe n;
    // The layout's method is called directly to get its own refusal. The fragment does contain a
    // number, and the model must stay without it.
    TNFSeR r(n);
    r.Provedor = proInfisc;
    r.Leitor.Arquivo =
        QStringLiteral("<NFS-e xmlns=\"urn:x\"><infNFSe><Id><nNFS-e>1</nNFS-e></Id></infNFSe></NFS-e>");
    EXPECT_FALSE(r.LerNfseInfisc());
    EXPECT_TRUE(n.Numero.isEmpty());
    // The layout has no RPS reader.
    TNFSe rps;
    EXPECT_FALSE(ler(rps, proInfisc, QStringLiteral("<Rps><Numero>1</Numero></Rps>")));
}

TEST(NFSeRInfisc, NotasDaRespostaDoProvedor)
{
    // The provider's answer to a batch request carries each note whole; the
    // list reads it with the provider's version.
    for (const auto &[provedor, arquivo, numero] :
         {std::tuple{proInfisc, "nfse_v10.xml", "318"}, std::tuple{proInfiscv11, "nfse_v11.xml", "77"}}) {
        QString nota = fixtura(arquivo);
        // An XML declaration is allowed only at the very start of a document, so it has to go
        // before the note is placed inside the answer.
        nota.remove(QRegularExpression(QStringLiteral("<\\?xml[^>]*\\?>")));
        TRetornoNFSe r;
        r.Provedor = provedor;
        r.PathIniCidades = testutil::fixture(QStringLiteral("nfse/respostas/lerlistanfse"));
        r.Leitor.Arquivo = QStringLiteral("<resPedidoLoteNFSe><sit>100</sit>") + nota +
                           QStringLiteral("</resPedidoLoteNFSe>");
        EXPECT_TRUE(r.LerXml()) << arquivo;
        // This has to stop the test when the count differs, because the first item of the list is
        // used right after it.
        ASSERT_EQ(r.ListaNFSe.CompNfse.Count(), 1) << arquivo;
        // The reference points into the list owned by r, so it is good only while r lives, that
        // is, within this turn of the loop.
        const TNFSe &n = r.ListaNFSe.CompNfse.GetItem(0)->NFSe;
        EXPECT_EQ(s(n.Numero), numero);
        // Each version's provider group is read: the version is the provider's.
        EXPECT_FALSE(n.Prestador.Cnpj.isEmpty()) << arquivo;
        // Both notes are cancelled, the 1.0 one by its state only: its
        // reader does not set the flag that the answer's pre-read gave.
        EXPECT_EQ(n.Status, provedor == proInfiscv11 ? srNormal : srCancelado) << arquivo;
        EXPECT_EQ(n.Cancelada, provedor == proInfiscv11 ? snSim : snNao) << arquivo;
        // The item's XML is the note's content, without its root's tags.
        EXPECT_TRUE(n.XML.trimmed().startsWith(QLatin1String("<infNFSe versao="))) << arquivo;
        EXPECT_EQ(s(n.Protocolo), "0");
        // The note's situation is expected as "4" for both versions, and not as the 100 that the
        // answer has in sit.
        EXPECT_EQ(s(n.Situacao), "4");
    }
}

} // namespace
