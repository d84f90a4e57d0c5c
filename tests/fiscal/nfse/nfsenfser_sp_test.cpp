// The readers of the SP layout: the reference set written by the SP writer
// and read back through each provider (what the reader does not read left
// aside), the RPS's letters and rates in any case, and the providers' NFS-e
// documents in both forms.
#include "dfeutil.h"
#include "escrita_rps.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsenfsew.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

// Text goes to gtest as std::string, so a mismatch is printed as readable text instead of as the
// parts of a QString.
std::string s(const QString &t)
{
    return t.toStdString();
}

// Amounts are compared as text with two decimals and a point, 1000 as "1000.00", so expectations
// can be written just as they look in the document.
QString dinheiro(rtl::Currency c)
{
    return dfeutil::FormatarDecimal(c, 2);
}

// What the RPS reader reads, one "name=value" a line.
QString lidos(const TNFSe &n)
{
    // One line for each group of fields, its values joined by '|'. When a comparison fails, gtest
    // shows which line differs, and with it the group. A field the reader starts to read must be
    // added here, or no round trip will notice it.
    QStringList l;
    const auto add = [&](const char *nome, const QStringList &partes) {
        l << QString::fromLatin1(nome) + '=' + partes.join('|');
    };
    add("Rps", {n.IdentificacaoRps.Numero, n.IdentificacaoRps.Serie, QString::number(n.IdentificacaoRps.Tipo),
                n.InfID.ID, n.DataEmissaoRps.toString(Qt::ISODate), NomeEnumeradoNFSe(n.Status),
                NomeEnumeradoNFSe(n.TipoTributacaoRPS), n.Prestador.InscricaoMunicipal});
    const TDadosTomador &t = n.Tomador;
    const TEndereco &e = t.Endereco;
    add("Tomador", {t.IdentificacaoTomador.CpfCnpj, t.IdentificacaoTomador.InscricaoMunicipal,
                    t.IdentificacaoTomador.InscricaoEstadual, t.RazaoSocial, t.Contato.Email});
    add("Endereco", {e.Endereco, e.Numero, e.Complemento, e.Bairro, e.CodigoMunicipio, e.UF, e.CEP});
    const TDadosServico &sv = n.Servico;
    const TValores &v = sv.Valores;
    // Four fixed decimals hide the floating-point noise a rate may pick up between fraction and
    // percentage: 3.5 is always "3.5000" here, whichever way it was computed.
    add("Servico", {sv.Discriminacao, n.OutrasInformacoes, sv.CodigoTributacaoMunicipio, sv.ItemListaServico,
                    QString::number(v.Aliquota, 'f', 4), QString::number(v.IssRetido)});
    add("Valores",
        {dinheiro(v.ValorServicos), dinheiro(v.ValorDeducoes), dinheiro(v.ValorPis), dinheiro(v.ValorCofins),
         dinheiro(v.ValorInss), dinheiro(v.ValorIr), dinheiro(v.ValorCsll)});
    return l.join('\n');
}

// The reference case as the reader gives it back: the fields it reads, in
// the forms the writer wrote them.
void esperadoDoLido(TNFSe &n)
{
    // The model is rewritten in place, and some steps use the results of earlier ones. The
    // identifier of an RPS is the digits of its number alone, without the series.
    const auto dig = dfeutil::SomenteDigitos;
    // Accents do not survive the writing, so "São" must be expected back as "Sao" in each free
    // text field.
    const auto texto = [](const QString &t) { return dfeutil::RemoverAcentos(t); };
    n.InfID.ID = dig(n.IdentificacaoRps.Numero);
    // The RPS carries a date without a time of day, so what comes back is midnight of the issue
    // date.
    n.DataEmissaoRps = QDateTime(n.DataEmissao.date(), QTime(0, 0));
    TDadosTomador &t = n.Tomador;
    QString documento = dig(t.IdentificacaoTomador.CpfCnpj);
    // An absent document stays empty. Otherwise the length picks the width: up to 11 digits are
    // filled with zeros to 11, more than that to 14, so 13 digits gain one leading zero.
    if (!documento.isEmpty())
        documento = documento.rightJustified(documento.size() <= 11 ? 11 : 14, QLatin1Char('0'));
    t.IdentificacaoTomador.CpfCnpj = documento;
    t.IdentificacaoTomador.InscricaoMunicipal = dig(t.IdentificacaoTomador.InscricaoMunicipal);
    t.IdentificacaoTomador.InscricaoEstadual = dig(t.IdentificacaoTomador.InscricaoEstadual);
    t.RazaoSocial = texto(t.RazaoSocial);
    TEndereco &e = t.Endereco;
    e.Endereco = texto(e.Endereco);
    e.Complemento = texto(e.Complemento);
    e.Bairro = texto(e.Bairro);
    e.CEP = dig(e.CEP);
    TDadosServico &sv = n.Servico;
    sv.Discriminacao = texto(sv.Discriminacao);
    // Taken after the accents are removed from the description, because the reader gives the same
    // text back in both fields.
    n.OutrasInformacoes = sv.Discriminacao;
    // The item code goes through the document as digits only. "7.01" becomes "701" as the
    // municipal code, then "0701" after padding, and "07.01" once the point is put back between
    // the two pairs.
    sv.CodigoTributacaoMunicipio = dig(sv.ItemListaServico);
    const QString item = sv.CodigoTributacaoMunicipio.rightJustified(4, QLatin1Char('0'));
    sv.ItemListaServico = item.left(2) + '.' + item.right(2);
    // The document says only true or false about withholding, so substitution has no value of its
    // own and is expected back as not withheld.
    if (sv.Valores.IssRetido == irSubstituicao)
        sv.Valores.IssRetido = irNormal;
}

bool ler(TNFSe &n, TnfseProvedor provedor, const QString &xml)
{
    // The reader fills the model it is built on, so n must outlive it. With the provider set
    // beforehand, nothing has to be detected from the municipality. The result tells whether the
    // text was recognised as an RPS or an NFS-e.
    TNFSeR r(n);
    r.Provedor = provedor;
    r.Leitor.Arquivo = xml;
    return r.InterpretarDocumento();
}

QString fixtura(const char *nome)
{
    QFile f(testutil::fixture(QStringLiteral("nfse/nfse/sp/") + QLatin1String(nome)));
    // A file that cannot be opened gives an empty text and no failure here; the caller's own
    // checks have to notice it.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

constexpr TnfseProvedor kProvedores[] = {proSP, proNotaBlu};

TEST(NFSeRSP, CadaProvedorLeDeVoltaOQueEscreveu)
{
    // Kept in a local for the whole test, so the reference clock stays in force while all the
    // cases are written and read.
    rpsreferencia::RelogioReferencia relogio;
    for (TnfseProvedor p : kProvedores) {
        for (const auto &caso : rpsreferencia::Casos()) {
            SCOPED_TRACE(s(NomeEnumeradoNFSe(p) + ' ' + caso.nome));
            // Used twice, once by the writer and once for the expected model, so both start from
            // the same values. The signature is added on top of what the case fills in.
            const auto preencher = [&](TNFSe &n) {
                caso.preencher(n);
                n.Assinatura = QStringLiteral("QVNTSU5BVFVSQQ==");
            };
            const QString xml = escritarps::Escrever(loSP, p, preencher).xml;
            TNFSe original;
            preencher(original);

            // A fresh model for each case, so nothing read from the previous document can hide a
            // field missing from this one.
            TNFSe lido;
            ASSERT_TRUE(ler(lido, p, xml));
            // Only the expected side is adjusted. The model just read is compared as the reader
            // left it.
            esperadoDoLido(original);
            EXPECT_EQ(s(lidos(lido)), s(lidos(original)));
        }
    }
}

QString rps(const QString &miolo)
{
    // The smallest key the cases need, with number 9 and series A; each case supplies only the
    // elements it is about.
    return QStringLiteral("<RPS><ChaveRPS><InscricaoPrestador>1</InscricaoPrestador><SerieRPS>A</SerieRPS>"
                          "<NumeroRPS>9</NumeroRPS></ChaveRPS>") +
           miolo + QStringLiteral("</RPS>");
}

TEST(NFSeRSP, RpsAliquotasELetrasEmQualquerCaixa)
{
    // SP writes the rate as a fraction, so 0.035 is read as 3.5, while NotaBlu already writes a
    // percentage and 2.5 stays 2.5. Letters count in either case: "c" cancels and "TRUE"
    // withholds. Unknown letters such as X and Z, an empty ISSRetido and an absent StatusRPS fall
    // back to normal, not withheld and taxed in the municipality.
    const struct
    {
        TnfseProvedor provedor;
        const char *miolo;
        double aliquota;
        TnfseStatusRPS status;
        SituacaoIssRetido iss;
        TnfseTTributacaoRPS tributacao;
    } casos[] = {
        {proSP,
         "<AliquotaServicos>0.05</AliquotaServicos><StatusRPS>N</StatusRPS><ISSRetido>false</ISSRetido>"
         "<TributacaoRPS>T</TributacaoRPS>",
         5, srNormal, irNormal, ttTribnoMun},
        {proSP,
         "<AliquotaServicos>0.035</AliquotaServicos><StatusRPS>c</StatusRPS><ISSRetido>TRUE</ISSRetido>"
         "<TributacaoRPS>f</TributacaoRPS>",
         3.5, srCancelado, irRetencao, ttTribforaMun},
        {proNotaBlu,
         "<AliquotaServicos>2.5</AliquotaServicos><StatusRPS>X</StatusRPS><ISSRetido>FALSE</ISSRetido>"
         "<TributacaoRPS>Z</TributacaoRPS>",
         2.5, srNormal, irNormal, ttTribnoMun},
        {proNotaBlu, "<AliquotaServicos>0</AliquotaServicos><ISSRetido></ISSRetido>", 0, srNormal, irNormal,
         ttTribnoMun},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.miolo);
        TNFSe n;
        ASSERT_TRUE(ler(n, c.provedor, rps(QString::fromLatin1(c.miolo))));
        EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, c.aliquota);
        EXPECT_EQ(n.Status, c.status);
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.iss);
        EXPECT_EQ(n.TipoTributacaoRPS, c.tributacao);
        // The number alone, though the series is A; the NFS-e reader further down joins the two.
        EXPECT_EQ(s(n.InfID.ID), "9");
    }

    // A document without the RPS element reads as empty values, and true.
    TNFSe vazio;
    TNFSeR r(vazio);
    r.Provedor = proSP;
    r.Leitor.Arquivo = QStringLiteral("<Outro/>");
    // LerRpsSP is called directly, without InterpretarDocumento before it, so the group it reads
    // from has to be set by hand.
    r.Leitor.Grupo = r.Leitor.Arquivo;
    EXPECT_TRUE(r.LerRpsSP());
    EXPECT_TRUE(vazio.IdentificacaoRps.Numero.isEmpty());
    // Even without an item code the formatting runs: the group is padded to "00" and the missing
    // subitem becomes "01".
    EXPECT_EQ(s(vazio.Servico.ItemListaServico), "00.01");
}

TEST(NFSeRSP, NFSeNasDuasFormas)
{
    // The receipt time is compared with Momento() below, so the reference clock must be alive
    // while the document is read.
    rpsreferencia::RelogioReferencia relogio;
    TNFSe n;
    ASSERT_TRUE(ler(n, proSP, fixtura("nfse_nfe.xml")));
    EXPECT_EQ(s(n.Numero), "4105");
    EXPECT_EQ(s(n.CodigoVerificacao), "AB12CD34");
    EXPECT_EQ(s(n.Protocolo), "881");
    EXPECT_EQ(s(n.NumeroLote), "881");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 10), QTime(14, 35, 20)));
    // Only the date is compared; the time of day of the RPS is left unchecked.
    EXPECT_EQ(n.DataEmissaoRps.date(), QDate(2026, 3, 9));
    EXPECT_EQ(n.dhRecebimento, rpsreferencia::Momento());
    // The NFS-e's letters are compared as written: a lower-case "c" is not
    // cancelled, and "FALSE" is withheld.
    EXPECT_EQ(n.Status, srNormal);
    EXPECT_EQ(n.Cancelada, snNao);
    EXPECT_EQ(n.Servico.Valores.IssRetido, irRetencao);
    EXPECT_EQ(n.TipoTributacaoRPS, ttTribforaMun);
    EXPECT_EQ(n.OptanteSimplesNacional, snNao);
    EXPECT_DOUBLE_EQ(n.ValoresNfse.Aliquota, 5);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 5);
    // The two net values are separate: 1000.00 in ValoresNfse and 963.50 in the service's values,
    // 36.50 less. One must not be used in place of the other.
    EXPECT_EQ(s(dinheiro(n.ValoresNfse.ValorLiquidoNfse)), "1000.00");
    EXPECT_EQ(s(dinheiro(n.ValoresNfse.ValorIss)), "50.00");
    EXPECT_EQ(s(dinheiro(n.Servico.Valores.ValorLiquidoNfse)), "963.50");
    EXPECT_EQ(s(dinheiro(n.Servico.Valores.BaseCalculo)), "1000.00");
    EXPECT_EQ(s(n.Servico.ItemListaServico), "74.98");
    EXPECT_EQ(s(n.Servico.Discriminacao), "Manutencao de computadores");
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "77");
    EXPECT_EQ(s(n.IdentificacaoRps.Serie), "A");
    // Number and series together, 77 and A, unlike the identifier of an RPS.
    EXPECT_EQ(s(n.InfID.ID), "77A");
    const TDadosPrestador &p = n.PrestadorServico;
    EXPECT_EQ(s(p.IdentificacaoPrestador.InscricaoMunicipal), "12345");
    EXPECT_EQ(s(p.IdentificacaoPrestador.Cnpj), "11222333000181");
    EXPECT_EQ(s(p.RazaoSocial), "Loja de Informatica Exemplo Ltda");
    EXPECT_EQ(s(p.Contato.Email), "fiscal@lojaexemplo.com.br");
    // The municipality's name is expected from the IBGE table by its code, so the test follows the
    // table instead of repeating a name.
    EXPECT_EQ(s(QStringList({p.Endereco.TipoLogradouro, p.Endereco.Endereco, p.Endereco.Numero,
                             p.Endereco.Complemento, p.Endereco.Bairro, p.Endereco.CodigoMunicipio,
                             p.Endereco.xMunicipio, p.Endereco.UF, p.Endereco.CEP})
                    .join('|')),
              s(QStringLiteral("R|Rua do Comercio|10|Loja 2|Centro|3550308|") +
                NomeMunicipioPorIbge(3550308) + QStringLiteral("|SP|01001000")));
    const TDadosTomador &t = n.Tomador;
    EXPECT_EQ(s(t.IdentificacaoTomador.CpfCnpj), "12345678909");
    EXPECT_EQ(s(t.RazaoSocial), "Joao da Silva");
    EXPECT_EQ(s(t.Contato.Email), "joao@exemplo.com.br");
    EXPECT_TRUE(t.Endereco.TipoLogradouro.isEmpty());
    EXPECT_EQ(s(t.Endereco.Complemento), "Apto 12");
    EXPECT_EQ(s(t.Endereco.xMunicipio), s(NomeMunicipioPorIbge(3509502)));

    // The identifier the model already has stays.
    TNFSe comId;
    comId.InfID.ID = QStringLiteral("X1");
    ASSERT_TRUE(ler(comId, proSP, fixtura("nfse_nfe.xml")));
    EXPECT_EQ(s(comId.InfID.ID), "X1");

    TNFSe b;
    // The other provider's document in its other form. Here the rate is expected as the percentage
    // 2.5, and the leading zeros of the RPS number are kept in the identifier "0078B".
    ASSERT_TRUE(ler(b, proNotaBlu, fixtura("nfse_compnfse.xml")));
    EXPECT_EQ(s(b.Numero), "318");
    EXPECT_EQ(b.Status, srNormal);
    EXPECT_EQ(b.Cancelada, snNao);
    EXPECT_EQ(b.OptanteSimplesNacional, snSim);
    EXPECT_EQ(b.Servico.Valores.IssRetido, irRetencao);
    EXPECT_DOUBLE_EQ(b.Servico.Valores.Aliquota, 2.5);
    EXPECT_EQ(s(b.Servico.ItemListaServico), "01.07");
    EXPECT_EQ(s(b.InfID.ID), "0078B");
    EXPECT_EQ(s(b.Tomador.IdentificacaoTomador.CpfCnpj), "04252011000110");
    EXPECT_EQ(s(b.Tomador.Endereco.Complemento), "Sala 7");
    // The city may come as a name instead of a code. The text is kept as it is, and the name is
    // then the one the table gives for code 0.
    EXPECT_EQ(s(b.Tomador.Endereco.CodigoMunicipio), "Blumenau");
    EXPECT_EQ(s(b.Tomador.Endereco.xMunicipio), s(NomeMunicipioPorIbge(0)));
    EXPECT_TRUE(b.PrestadorServico.Endereco.Endereco.isEmpty());

    // Only "C" cancels and only "false" is not withheld.
    struct Letras
    {
        const char *status, *retido;
        TnfseStatusRPS esperado;
        TnfseSimNao cancelada;
        SituacaoIssRetido iss;
    };
    // The last case matters most: an empty ISSRetido counts as withheld in an NFS-e, whereas in an
    // RPS the same empty element is read as not withheld.
    for (const Letras &c : {Letras{"C", "false", srCancelado, snSim, irNormal},
                            Letras{"c", "FALSE", srNormal, snNao, irRetencao},
                            Letras{"N", "true", srNormal, snNao, irRetencao},
                            Letras{"", "", srNormal, snNao, irRetencao}}) {
        TNFSe l;
        // The replacements look for the exact text in the fixture. If its "c" or "FALSE" were
        // changed, nothing would be replaced and all four cases would read the same document.
        ASSERT_TRUE(ler(l, proSP,
                        fixtura("nfse_nfe.xml")
                            .replace(QLatin1String("<StatusNFe>c<"),
                                     QStringLiteral("<StatusNFe>%1<").arg(QLatin1String(c.status)))
                            .replace(QLatin1String("<ISSRetido>FALSE<"),
                                     QStringLiteral("<ISSRetido>%1<").arg(QLatin1String(c.retido)))));
        EXPECT_EQ(l.Status, c.esperado) << c.status;
        EXPECT_EQ(l.Cancelada, c.cancelada) << c.status;
        EXPECT_EQ(l.Servico.Valores.IssRetido, c.iss) << c.retido;
    }

    // Neither form: false, the model as it was.
    TNFSe nada;
    // A value to be kept: the document has a Numero of 2, and reading it in spite of the unknown
    // form would show as a changed number.
    nada.Numero = QStringLiteral("1");
    TNFSeR r(nada);
    r.Provedor = proSP;
    r.Leitor.Arquivo = QStringLiteral("<Outro><Numero>2</Numero></Outro>");
    EXPECT_FALSE(r.LerNfseSP());
    EXPECT_EQ(s(nada.Numero), "1");
}

} // namespace
